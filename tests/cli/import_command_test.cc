// quillmark import as a script meets it: the built program run on the
// companyfacts fixtures in tests/data/companyfacts, one by one and as a zip
// archive made here, with its files read back by `report`.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/company_file.h"
#include "support/command_run.h"
#include "support/program_pane.h"
#include "support/pty_terminal.h"
#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

const std::string kFixtures = std::string(QUILLMARK_TEST_DATA) + "/companyfacts/";
const std::vector<std::string> kFixtureNames = {
    "comparatives.json",  "missing_tag.json", "non_usd.json", "restatement.json",
    "share_classes.json", "tag_change.json",  "ten_q.json"};

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

void MakeArchive(const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& members) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, contents] : members) {
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

TEST(ImportCommand, WritesOneFilePerCompanyAndYear) {
  const ScratchDirectory dir;
  std::vector<std::string> arguments = {"import", "-d", dir.path(), "--tickers",
                                        kFixtures + "company_tickers.json"};
  for (const std::string& name : kFixtureNames) arguments.push_back(kFixtures + name);
  const Outcome run = Quillmark(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "7 companies: 10 written, 0 unchanged, 1 skipped, 0 refused\n");
  EXPECT_NE(run.err.find("missing_tag.json: year 2020 (ending 12/31/20) skipped"),
            std::string::npos);
  EXPECT_NE(run.err.find("non_usd.json: money in EUR"), std::string::npos);
  EXPECT_EQ(Files(dir.path()),
            (std::vector<std::string>{
                "CIK0000001002-2019.qmk", "CIK0000001002-2020.qmk", "CIK0000001002-2021.qmk",
                "CIK0000001003-2020.qmk", "CIK0000001004-2021.qmk", "CIK0000001005-2021.qmk",
                "CIK0000001006-2021.qmk", "EURO-2021.qmk", "TAG-2020.qmk", "TAG-2021.qmk"}));
  // Again: the same contents are left alone.
  const Outcome again = Quillmark(arguments);
  EXPECT_EQ(again.out, "7 companies: 0 written, 10 unchanged, 1 skipped, 0 refused\n");
}

TEST(ImportCommand, TtmAddsTheTwelveMonthsToTheLatest10Q) {
  const ScratchDirectory dir;
  const std::string document = kFixtures + "trailing_year.json";
  const Outcome years = Quillmark({"import", "-d", dir.path(), "-t", "QTR", document});
  ASSERT_EQ(years.exitCode, 0) << years.err;
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"QTR-2023.qmk"});
  const Outcome run = Quillmark({"import", "-d", dir.path(), "--ttm", "-t", "QTR", document});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("1 written, 1 unchanged"), std::string::npos) << run.out;
  // After the company's years, as a listing sorts it.
  EXPECT_EQ(Files(dir.path()),
            (std::vector<std::string>{"QTR-2023.qmk", "QTR-TTM-2024-09-30.qmk"}));
  const analysis::CompanyFileOutcome ttm =
      analysis::ReadCompanyFile(dir.File("QTR-TTM-2024-09-30.qmk"));
  ASSERT_TRUE(ttm.texts) << ttm.error;
  // The sums worked by hand in tests/sources/trailing_year_test.cc.
  EXPECT_EQ((*ttm.texts)[2], "09/30/24");
  EXPECT_EQ((*ttm.texts)[6], "12845678901234569");  // sales
  EXPECT_EQ((*ttm.texts)[7], "455000");             // net income
  EXPECT_EQ((*ttm.texts)[4], "0.990");              // dividend
  EXPECT_EQ((*ttm.texts)[5], "1010000");            // shares of the 10-Q's cover
}

TEST(ImportCommand, TtmWritesNoFileForAMissingQuarterAndVerboseSaysWhy) {
  const ScratchDirectory dir;
  const std::string document = kFixtures + "trailing_year_missing.json";
  const Outcome quiet = Quillmark({"import", "-d", dir.path(), "--ttm", document});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"CIK0000001011-2023.qmk"});
  const Outcome verbose = Quillmark({"import", "-d", dir.path(), "--ttm", "-v", document});
  EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ(verbose.err, "quillmark: " + document +
                             ": no trailing twelve months: no 10-Q of the same quarter a year "
                             "before (a year to date from 01/01/23)\n");
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"CIK0000001011-2023.qmk"});
}

TEST(ImportCommand, ItsFilesReportAsTheTypedTextsDo) {
  const ScratchDirectory dir;
  const Outcome run = Quillmark({"import", "-d", dir.path(), "--ticker", "TAG", "--price", "42.5",
                                 "--year", "2021", kFixtures + "tag_change.json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The texts a user would type on the input screens for that year.
  analysis::RecordTexts typed = {"Tag Change Corporati",
                                 "TAG",
                                 "12/31/21",
                                 "42.5",
                                 "0.123456",
                                 "5100",
                                 "1200000",
                                 "-15000",
                                 "2600000",
                                 "",
                                 "",
                                 "1100000",
                                 "",
                                 "",
                                 "",
                                 "1500000",
                                 "",
                                 "",
                                 ""};
  WriteWhole(dir.File("typed.qmk"), analysis::CompanyFileText(typed));
  const Outcome imported = Quillmark({"report", "--format", "csv", dir.File("TAG-2021.qmk")});
  const Outcome expected = Quillmark({"report", "--format", "csv", dir.File("typed.qmk")});
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  std::string expectedRows = expected.out;
  expectedRows.replace(expectedRows.find("typed.qmk"), 9, "TAG-2021.qmk");
  EXPECT_EQ(imported.out, expectedRows);
  EXPECT_FALSE(std::filesystem::exists(dir.File("TAG-2020.qmk")));
}

TEST(ImportCommand, ReadsAnArchiveInPlaceAndRefusesItsBadMembers) {
  constexpr mode_t kUmask = 027;
  const mode_t userMask = umask(kUmask);
  const ScratchDirectory dir, out;
  std::vector<std::pair<std::string, std::string>> members;
  members.reserve(kFixtureNames.size() + 3);
  for (const std::string& name : kFixtureNames)
    members.emplace_back(name, ReadWhole(kFixtures + name));
  members.emplace_back("not-json.json", "this is no document");
  members.emplace_back(
      "deep.json", R"({"cik": 1, "facts": )" + std::string(50, '[') + std::string(50, ']') + "}");
  members.emplace_back("wrong-type.json",
                       R"({"cik": 2, "facts": {"us-gaap": {"Assets": {"units": {"USD": [{"end":
                       "2021-12-31", "val": "1", "accn": "a", "form": "10-K", "filed": "2022-01-01"}]}}}}})");
  MakeArchive(dir.File("companyfacts.zip"), members);
  for (const char* jobs : {"1", "4"}) {
    const Outcome run = Quillmark(
        {"import", "-j", jobs, "-d", out.path(), "--force", dir.File("companyfacts.zip")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LastLine(run.out),
              std::string("7 companies: ") + (jobs[0] == '1' ? "10 written" : "0 written") +
                  (jobs[0] == '1' ? ", 0 unchanged" : ", 10 unchanged") + ", 1 skipped, 3 refused");
    const std::string zip = dir.File("companyfacts.zip");
    EXPECT_NE(run.err.find(zip + ":not-json.json: is not a companyfacts document"),
              std::string::npos);
    EXPECT_NE(run.err.find(zip + ":deep.json: is nested too deep"), std::string::npos);
    EXPECT_NE(run.err.find(zip + ":wrong-type.json: a value of us-gaap:Assets is not a number"),
              std::string::npos);
  }
  EXPECT_EQ(Files(out.path()).size(), 10U);  // nothing partial beside them
  for (const std::string& name : Files(out.path())) {
    EXPECT_TRUE(analysis::ReadCompanyFile(out.File(name)).texts) << name;
    // Written on several threads, each with the mode the umask gives.
    struct stat status {};
    ASSERT_EQ(stat(out.File(name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~kUmask) << name;
  }
  umask(userMask);
}

// With too little memory for the threads asked for, the import says so and
// ends with exit 1, its folder as it was, instead of the C++ runtime's abort.
TEST(ImportCommand, OutOfMemoryIsToldAndLeavesNothing) {
#ifdef QUILLMARK_SANITIZED_BUILD
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
  const ScratchDirectory dir, out;
  std::vector<std::pair<std::string, std::string>> members;
  members.reserve(kFixtureNames.size());
  for (const std::string& name : kFixtureNames)
    members.emplace_back(name, ReadWhole(kFixtures + name));
  MakeArchive(dir.File("companyfacts.zip"), members);
  const std::string command = "ulimit -v 60000 && exec " + ShellQuote(BuiltProgram()) +
                              " import -q -j 8 -d " + ShellQuote(out.path()) + " " +
                              ShellQuote(dir.File("companyfacts.zip")) + " 2>" +
                              ShellQuote(dir.File("err")) + " >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadWhole(dir.File("err")), "quillmark: out of memory\n");
  EXPECT_TRUE(Files(out.path()).empty());
}

// A filer's document with a fiscal year for each of `years` years from 1980.
std::string DocumentOfYears(int cik, int years) {
  std::string facts;
  for (int year = 1980; year < 1980 + years; ++year) {
    const std::string y = std::to_string(year);
    if (!facts.empty()) facts += ",";
    facts += R"({"start": ")";
    facts += y;
    facts += R"(-01-01", "end": ")";
    facts += y;
    facts += R"(-12-31", "val": 1000, "accn": "a)";
    facts += y;
    facts += R"(", "form": "10-K", "filed": ")";
    facts += std::to_string(year + 1);
    facts += R"(-02-01"})";
  }
  return R"({"cik": )" + std::to_string(cik) +
         R"(, "entityName": "Years", "facts": {"us-gaap": {"NetIncomeLoss": {"units": {"USD": [)" +
         facts + "]}}}}}";
}

// Few descriptors to open are no reason to refuse a file: a document of more
// years than may be open at once, and many documents read at once, are all
// written whole.
TEST(ImportCommand, FewDescriptorsStillWriteEveryFile) {
  const ScratchDirectory dir, out;
  std::vector<std::pair<std::string, std::string>> members = {
      {"long.json", DocumentOfYears(7, 40)}};
  for (int cik = 100; cik < 130; ++cik) {
    members.emplace_back(std::to_string(cik) + ".json", DocumentOfYears(cik, 3));
  }
  MakeArchive(dir.File("facts.zip"), members);
  const std::string command = "ulimit -n 24 && exec " + ShellQuote(BuiltProgram()) +
                              " import -q -j 2 -d " + ShellQuote(out.path()) + " " +
                              ShellQuote(dir.File("facts.zip")) + " 2>" +
                              ShellQuote(dir.File("err")) + " >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWhole(dir.File("err"));
  EXPECT_EQ(ReadWhole(dir.File("err")), "");
  const std::vector<std::string> files = Files(out.path());
  EXPECT_EQ(files.size(), 40U + 30U * 3U);
  for (const std::string& name : files) {
    EXPECT_TRUE(analysis::ReadCompanyFile(out.File(name)).texts) << name;
  }
}

TEST(ImportCommand, KeepsAFileWithOtherContentsUnlessForced) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("CIK0000001003-2020.qmk"), "mine\n");
  const std::vector<std::string> arguments = {"import", "-d", dir.path(),
                                              kFixtures + "restatement.json"};
  const Outcome kept = Quillmark(arguments);
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(kept.err, "quillmark: " + dir.File("CIK0000001003-2020.qmk") +
                          ": exists with other contents, not replaced (--force replaces it)\n");
  EXPECT_EQ(ReadWhole(dir.File("CIK0000001003-2020.qmk")), "mine\n");
  std::vector<std::string> forced = arguments;
  forced.push_back("--force");
  EXPECT_EQ(Quillmark(forced).exitCode, 0);
  EXPECT_TRUE(analysis::ReadCompanyFile(dir.File("CIK0000001003-2020.qmk")).texts);
}

TEST(ImportCommand, UsageErrorsNameTheCulprit) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const Case kCases[] = {
      {{"import"}, "quillmark: import: no file named"},
      {{"import", "--years", "2021-2019", "x"},
       "quillmark: option '--years' needs A-B, two years in order, not '2021-2019'"},
      {{"import", "--ticker", "TOOLONG", "x"},
       "quillmark: option '--ticker' needs 1 to 5 letters, digits, points or hyphens, not "
       "'TOOLONG'"},
      {{"import", "--price", "1e3", "x"},
       "quillmark: option '--price' needs a price such as 189.95, not '1e3'"},
      {{"import", "-j", "0", "x"},
       "quillmark: option '-j' needs a number of threads from 1 to 1024, not '0'"},
      {{"import", "--from", "xml", "x"}, "quillmark: unknown source 'xml' (companyfacts or csv)"},
      {{"import", "--ticker", "A", "x", "y"},
       "quillmark: '--ticker' and '--price' are one company's: name one file"},
  };
  for (const Case& c : kCases) {
    const Outcome run = Quillmark(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.line);
  }
  const Outcome noDir = Quillmark({"import", "-d", "/no/such/dir", kFixtures + "ten_q.json"});
  EXPECT_EQ(noDir.exitCode, 1);
  EXPECT_EQ(noDir.err, "quillmark: cannot import into /no/such/dir: No such file or directory\n");
  const Outcome help = Quillmark({"import", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("quillmark import [-d DIR]"), std::string::npos);
}

// What the program sends to standard error when that is a terminal.
std::string OnTerminal(const std::vector<std::string>& arguments, int columns = 80) {
  PtyTerminal terminal(25, columns);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(terminal.output()), STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv = {const_cast<char*>("quillmark")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(QUILLMARK_BUILD_DIR "/quillmark", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return terminal.Sync();
}

TEST(ImportCommand, ShowsItsStatusLineOnATerminalOnly) {
  const ScratchDirectory dir;
  const std::vector<std::string> arguments = {"import", "-d", dir.path(),
                                              kFixtures + "tag_change.json"};
  const std::string shown = OnTerminal(arguments);
  EXPECT_NE(shown.find("\r\033[K1/1 done, 1 companies, 2 years written"), std::string::npos)
      << shown;
  EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;  // taken away at the end
  std::vector<std::string> quiet = arguments;
  quiet.push_back("--quiet");
  EXPECT_EQ(OnTerminal(quiet), "");
  // In a narrow terminal the line is cut short of its last column, so it
  // never wraps onto a second row that would not be drawn over.
  const std::string narrow = OnTerminal(arguments, 20);
  EXPECT_NE(narrow.find("\r\033[K1/1 done, 1 compani\r"), std::string::npos) << narrow;
}

TEST(ImportCommand, TakesASpreadsheetByItsContent) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("sheet.csv"),
             "\xEF\xBB\xBFName of Company;Ticker;Data Date;Net Income;Sales\r\n"
             "Sheet Co;SHT;12/31/21;\"(1.234)\";\"1.250.000\"\r\n");
  const Outcome run = Quillmark({"import", "-d", dir.path(), dir.File("sheet.csv")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "1 companies: 1 written, 0 unchanged, 0 skipped, 0 refused");
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"SHT-2021.qmk", "sheet.csv"}));
}

}  // namespace
}  // namespace quillmark::testing
