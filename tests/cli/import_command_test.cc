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
  EXPECT_EQ(run.out, "7 companies: 11 written, 0 unchanged, 0 skipped, 0 refused\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Files(dir.path()),
            (std::vector<std::string>{"CIK0000001002-2019.qmk", "CIK0000001002-2020.qmk",
                                      "CIK0000001002-2021.qmk", "CIK0000001003-2020.qmk",
                                      "CIK0000001004-2021.qmk", "CIK0000001005-2021.qmk",
                                      "CIK0000001006-2020.qmk", "CIK0000001006-2021.qmk",
                                      "EURO-2021.qmk", "TAG-2020.qmk", "TAG-2021.qmk"}));
  // Again: the same contents are left alone.
  const Outcome again = Quillmark(arguments);
  EXPECT_EQ(again.out, "7 companies: 0 written, 11 unchanged, 0 skipped, 0 refused\n");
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
              std::string("7 companies: ") + (jobs[0] == '1' ? "11 written" : "0 written") +
                  (jobs[0] == '1' ? ", 0 unchanged" : ", 11 unchanged") + ", 0 skipped, 3 refused");
    const std::string zip = dir.File("companyfacts.zip");
    EXPECT_NE(run.err.find(zip + ":not-json.json: is not a companyfacts document"),
              std::string::npos);
    EXPECT_NE(run.err.find(zip + ":deep.json: is nested too deep"), std::string::npos);
    EXPECT_NE(run.err.find(zip + ":wrong-type.json: a value of us-gaap:Assets is not a number"),
              std::string::npos);
  }
  EXPECT_EQ(Files(out.path()).size(), 11U);  // nothing partial beside them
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
  EXPECT_NE(shown.find("\r\033[K1/1 done, 1 company, 2 years written"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;  // taken away at the end
  std::vector<std::string> quiet = arguments;
  quiet.push_back("--quiet");
  EXPECT_EQ(OnTerminal(quiet), "");
  // In a narrow terminal the line is cut short of its last column, so it
  // never wraps onto a second row that would not be drawn over.
  const std::string narrow = OnTerminal(arguments, 20);
  EXPECT_NE(narrow.find("\r\033[K1/1 done, 1 company\r"), std::string::npos) << narrow;
}

TEST(ImportCommand, TakesASpreadsheetByItsContent) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("sheet.csv"),
             "\xEF\xBB\xBFName of Company;Ticker;Data Date;Net Income;Sales\r\n"
             "Sheet Co;SHT;12/31/21;\"(1.234)\";\"1.250.000\"\r\n");
  const Outcome run = Quillmark({"import", "-d", dir.path(), dir.File("sheet.csv")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "1 company: 1 written, 0 unchanged, 0 skipped, 0 refused");
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"SHT-2021.qmk", "sheet.csv"}));
}

// One run never replaces what it wrote: quarterly rows of one ticker, and two
// filers given one ticker, are refused by the second source, --force or not.
TEST(ImportCommand, RefusesASecondSourceForAFileItWrote) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("quarters.csv"),
             "CompanyName,Ticker,DataDate,NetIncome\n"
             "Quarterly Co,QTR,03/31/23,10\n"
             "Quarterly Co,QTR,06/30/23,20\n");
  for (const char* force : {"--quiet", "--force"}) {
    const Outcome run = Quillmark({"import", force, "-d", dir.path(), dir.File("quarters.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quillmark: " + dir.File("quarters.csv") + " line 3: " + dir.path() +
                           "/QTR-2023.qmk was written in this run from " +
                           dir.File("quarters.csv") + " line 2; not replaced\n");
  }
  EXPECT_NE(ReadWhole(dir.File("QTR-2023.qmk")).find("\"NetIncome\": \"10\""), std::string::npos);

  WriteWhole(dir.File("tickers.json"),
             R"({"0": {"cik_str": 1001, "ticker": "SAME", "title": "A"},
                 "1": {"cik_str": 1003, "ticker": "SAME", "title": "B"}})");
  const Outcome run =
      Quillmark({"import", "--force", "-d", dir.path(), "--tickers", dir.File("tickers.json"),
                 "--year", "2020", kFixtures + "tag_change.json", kFixtures + "restatement.json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "1 company: 1 written, 0 unchanged, 0 skipped, 1 refused\n");
  EXPECT_EQ(run.err, "quillmark: " + kFixtures + "restatement.json: " + dir.path() +
                         "/SAME-2020.qmk was written in this run from " + kFixtures +
                         "tag_change.json; not replaced\n");
  // Nothing of the refused files is left beside the others.
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"QTR-2023.qmk", "SAME-2020.qmk",
                                                         "quarters.csv", "tickers.json"}));
}

// --price is today's: only the latest year of three takes it.
TEST(ImportCommand, ThePriceGoesToTheLatestYear) {
  const ScratchDirectory dir;
  const Outcome run = Quillmark({"import", "-d", dir.path(), "--ticker", "SEP", "--price", "39.50",
                                 kFixtures + "comparative_only.json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const struct {
    const char* file;
    const char* price;
  } kCases[] = {{"SEP-2008.qmk", ""}, {"SEP-2009.qmk", ""}, {"SEP-2010.qmk", "39.50"}};
  for (const auto& c : kCases) {
    const analysis::CompanyFileOutcome file = analysis::ReadCompanyFile(dir.File(c.file));
    ASSERT_TRUE(file.texts) << c.file << ": " << file.error;
    EXPECT_EQ((*file.texts)[3], c.price) << c.file;
  }
  EXPECT_NE(Quillmark({"import", "--help"}).out.find("the price of the latest year only"),
            std::string::npos);
}

// Each file records its currency and where its figures came from.
TEST(ImportCommand, RecordsTheCurrencyAndTheSource) {
  const ScratchDirectory dir;
  const Outcome run = Quillmark({"import", "-d", dir.path(), kFixtures + "cny.json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const analysis::CompanyFileOutcome file =
      analysis::ReadCompanyFile(dir.File("CIK0000001015-2023.qmk"));
  ASSERT_TRUE(file.texts) << file.error;
  EXPECT_EQ(file.origin.currency.value_or(""), "CNY");
  ASSERT_TRUE(file.origin.source);
  EXPECT_EQ(file.origin.source->cik, 1015U);
  EXPECT_EQ(file.origin.source->accession, "0015-24-000001");
  EXPECT_EQ(file.origin.source->form, "20-F");
  EXPECT_EQ(file.origin.source->filed, "2024-04-18");
  const std::vector<std::pair<std::string, std::string>> tags = {
      {"GrossIncome", "us-gaap:Revenues"},
      {"TotalAssets", "us-gaap:Assets"},
      {"StockholderEquity", "us-gaap:StockholdersEquity"}};
  EXPECT_EQ(file.origin.source->tags, tags);
}

// A document named that gives nothing is told with why, and fails the run;
// inside an archive such members are counted, and named with -v.
TEST(ImportCommand, NamesWhatGaveNothing) {
  const ScratchDirectory dir, out;
  const std::string tenQ = R"({"start": "2023-01-01", "end": "2023-12-31", "val": 5,
      "accn": "q", "form": "10-Q", "filed": "2024-01-20"})";
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"empty.json", R"({"cik": 21, "entityName": "E", "facts": {}})"},
      {"ten_q_only.json",
       R"({"cik": 22, "entityName": "Q", "facts": {"us-gaap": {"Revenues": {"units": {"USD": [)" +
           tenQ + "]}}}}}"},
      {"ifrs.json", ReadWhole(kFixtures + "ifrs.json")},
      {"transition.json", ReadWhole(kFixtures + "transition.json")},
      {"dei_only.json",
       R"({"cik": 23, "entityName": "D", "facts": {"dei": {"EntityPublicFloat": {"units":
          {"USD": [{"end": "2023-06-30", "val": 5, "accn": "k", "form": "10-K",
          "filed": "2024-01-20"}]}}}}})"}};
  std::vector<std::string> arguments = {"import", "-d", out.path()};
  for (const auto& [name, text] : documents) {
    WriteWhole(dir.File(name), text);
    arguments.push_back(dir.File(name));
  }
  const Outcome run = Quillmark(arguments);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "1 company: 1 written, 0 unchanged, 1 skipped, 0 refused, 4 gave nothing\n");
  const auto about = [&dir](const std::string& name, const std::string& line) {
    return "quillmark: " + dir.File(name) + ": " + line + "\n";
  };
  EXPECT_EQ(run.err,
            about("empty.json", "gave nothing: no facts") +
                about("ten_q_only.json", "gave nothing: no annual report") +
                about("transition.json",
                      "year 2023 (ending 06/30/23) skipped: only a transition-period report "
                      "(10-KT)") +
                about("transition.json", "gave nothing: only a transition-period report") +
                about("dei_only.json", "gave nothing: no us-gaap or ifrs-full facts"));

  MakeArchive(dir.File("companyfacts.zip"), documents);
  const Outcome archive = Quillmark({"import", "-d", out.path(), dir.File("companyfacts.zip")});
  EXPECT_EQ(archive.exitCode, 0) << archive.err;
  EXPECT_EQ(archive.out,
            "1 company: 0 written, 1 unchanged, 1 skipped, 0 refused, 4 gave nothing\n");
  EXPECT_EQ(archive.err.find("gave nothing"), std::string::npos);
  const Outcome verbose =
      Quillmark({"import", "-v", "-j", "1", "-d", out.path(), dir.File("companyfacts.zip")});
  EXPECT_NE(verbose.err.find("quillmark: " + dir.File("companyfacts.zip") +
                             ":empty.json: gave nothing: no facts"),
            std::string::npos)
      << verbose.err;
}

}  // namespace
}  // namespace quillmark::testing
