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
#include "base/quoted_name.h"
#include "support/command_run.h"
#include "support/program_pane.h"
#include "support/pty_terminal.h"
#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

const std::string kFixtures = std::string(QUILLMARK_TEST_DATA) + "/companyfacts/";
// The documents that several tests import together. Their seven companies and eleven company years
// are written into the expected summaries below, so a name added here changes those counts;
// fixtures with a special purpose are named in their own tests instead.
const std::vector<std::string> kFixtureNames = {
    "comparatives.json",  "missing_tag.json", "non_usd.json", "restatement.json",
    "share_classes.json", "tag_change.json",  "ten_q.json"};

// Sorted, because a directory iterator gives its entries in no particular order. Everything in the
// folder is listed, so a test that imports into the folder of its own sources must expect their
// names too, and a temporary file left behind would show up.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The last line without its newline. For "a\nbc\n", `end` is 3 and the newline before it is at 1,
// so two characters from 2 on are taken: "bc". With a single line rfind gives npos, and the
// unsigned arithmetic wraps to a start of 0 and a length of `end` + 1, the whole line.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

// Writes a zip archive of (name, contents) pairs. It returns void because the ASSERT macros leave
// the function with a plain return.
void MakeArchive(const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& members) {
  int error = 0;
  // ZIP_TRUNCATE drops what an archive of that name held, so a test may make the same archive
  // again with other members.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, contents] : members) {
    // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees it.
    // `members` must therefore stay alive and unchanged until zip_close, which is when the data is
    // read.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
  }
  // Nothing is written to the archive before this call, so a failure to write shows here and not
  // in zip_file_add.
  ASSERT_EQ(zip_close(archive), 0);
}

TEST(ImportCommand, WritesOneFilePerCompanyAndYear) {
  const ScratchDirectory dir;
  // The list of tickers decides the names: a company found in it gets files such as TAG-2020.qmk,
  // one that is not gets its CIK filled up with zeros to ten digits.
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
  // The second run uses the same arguments without --force, and a file that already has the
  // contents to be written is counted as unchanged, not refused.
  EXPECT_EQ(again.out, "7 companies: 0 written, 11 unchanged, 0 skipped, 0 refused\n");
}

TEST(ImportCommand, TtmAddsTheTwelveMonthsToTheLatest10Q) {
  const ScratchDirectory dir;
  const std::string document = kFixtures + "trailing_year.json";
  // A first import without --ttm shows that the option is what adds the file; the second then
  // finds the year as it was and writes just the twelve months.
  const Outcome years = Quillmark({"import", "-d", dir.path(), "-t", "QTR", document});
  ASSERT_EQ(years.exitCode, 0) << years.err;
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"QTR-2023.qmk"});
  const Outcome run = Quillmark({"import", "-d", dir.path(), "--ttm", "-t", "QTR", document});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("1 written, 1 unchanged"), std::string::npos) << run.out;
  // After the company's years, as a listing sorts it.
  EXPECT_EQ(Files(dir.path()),
            (std::vector<std::string>{"QTR-2023.qmk", "QTR-TTM-2024-09-30.qmk"}));
  // The texts are read back by position: 2 is the data date, 3 the price, 4 the dividend, 5 the
  // shares, 6 the sales and 7 the net income. The tests below use the same positions.
  const analysis::CompanyFileOutcome ttm =
      analysis::ReadCompanyFile(dir.File("QTR-TTM-2024-09-30.qmk"));
  ASSERT_TRUE(ttm.texts) << ttm.error;
  // The sums worked by hand in tests/sources/trailing_year_test.cc.
  EXPECT_EQ((*ttm.texts)[2], "09/30/24");
  // An odd number above 2^53, which a double cannot hold: a sum made in floating point would come
  // out as an even neighbour, so this digit string shows that the sum is exact.
  EXPECT_EQ((*ttm.texts)[6], "12845678901234569");  // sales
  EXPECT_EQ((*ttm.texts)[7], "455000");             // net income
  EXPECT_EQ((*ttm.texts)[4], "0.990");              // dividend
  EXPECT_EQ((*ttm.texts)[5], "1010000");            // shares of the 10-Q's cover
}

// Today's price is the latest period's: the twelve months' when they are
// written, else the latest year's.
TEST(ImportCommand, TtmTakesTodaysPriceFromTheLatestYear) {
  const ScratchDirectory dir;
  const Outcome run = Quillmark({"import", "-d", dir.path(), "--ttm", "-t", "QTR", "--price",
                                 "39.50", kFixtures + "trailing_year.json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Gives the price text of a file, or the reason it could not be read, so that a file that is
  // missing fails the comparison with its error instead of dereferencing an empty optional.
  const auto price = [&dir](const char* file) {
    const analysis::CompanyFileOutcome read = analysis::ReadCompanyFile(dir.File(file));
    return read.texts ? (*read.texts)[3] : "unreadable: " + read.error;
  };
  EXPECT_EQ(price("QTR-TTM-2024-09-30.qmk"), "39.50");
  // The year's file is written as well, but with an empty price, since a later period took it.
  EXPECT_EQ(price("QTR-2023.qmk"), "");
  const ScratchDirectory none;
  // The other half of the rule: this document lacks a quarter, so no twelve months are written and
  // the year, now the latest period, gets the price.
  const Outcome missing = Quillmark({"import", "-d", none.path(), "--ttm", "--price", "39.50",
                                     kFixtures + "trailing_year_missing.json"});
  ASSERT_EQ(missing.exitCode, 0) << missing.err;
  const analysis::CompanyFileOutcome year =
      analysis::ReadCompanyFile(none.File("CIK0000001011-2023.qmk"));
  ASSERT_TRUE(year.texts) << year.error;
  EXPECT_EQ((*year.texts)[3], "39.50");
}

TEST(ImportCommand, TtmWritesNoFileForAMissingQuarterAndVerboseSaysWhy) {
  const ScratchDirectory dir;
  const std::string document = kFixtures + "trailing_year_missing.json";
  const Outcome quiet = Quillmark({"import", "-d", dir.path(), "--ttm", document});
  // Figures that do not allow a trailing year are no error: the exit code stays 0, the company's
  // year is written, and without -v not a word is said.
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"CIK0000001011-2023.qmk"});
  // The same import into the same folder, so the year is found unchanged; -v adds the reason and
  // alters neither the exit code nor the files.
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
  // Written through CompanyFileText, the typed record takes the same way into a file and through
  // `report` as the imported one, and a difference in the rows can come from the texts alone.
  WriteWhole(dir.File("typed.qmk"), analysis::CompanyFileText(typed));
  const Outcome imported = Quillmark({"report", "--format", "csv", dir.File("TAG-2021.qmk")});
  const Outcome expected = Quillmark({"report", "--format", "csv", dir.File("typed.qmk")});
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  std::string expectedRows = expected.out;
  // The rows name the file they came from, which has to differ here. 9 is the length of
  // "typed.qmk", and the first occurrence is replaced, there being one company in the output.
  expectedRows.replace(expectedRows.find("typed.qmk"), 9, "TAG-2021.qmk");
  EXPECT_EQ(imported.out, expectedRows);
  // The document has a 2020 year too, as the import of all fixtures shows; --year 2021 keeps it
  // from being written.
  EXPECT_FALSE(std::filesystem::exists(dir.File("TAG-2020.qmk")));
}

TEST(ImportCommand, ReadsAnArchiveInPlaceAndRefusesItsBadMembers) {
  constexpr mode_t kUmask = 027;
  // The mask belongs to the whole process and is inherited by the program run, so it is set before
  // the runs and put back at the end for the tests that follow. With 027 a new file should have
  // the mode 0666 & ~027 = 0640.
  const mode_t userMask = umask(kUmask);
  const ScratchDirectory dir, out;
  std::vector<std::pair<std::string, std::string>> members;
  members.reserve(kFixtureNames.size() + 3);
  for (const std::string& name : kFixtureNames)
    members.emplace_back(name, ReadWhole(kFixtures + name));
  members.emplace_back("not-json.json", "this is no document");
  // Fifty arrays opened and closed again: the JSON is well formed, so its depth is the one thing
  // to refuse it for.
  members.emplace_back(
      "deep.json", R"({"cik": 1, "facts": )" + std::string(50, '[') + std::string(50, ']') + "}");
  // The value is the string "1" where a number belongs. The line break inside the raw string falls
  // between two tokens, where JSON allows it.
  members.emplace_back("wrong-type.json",
                       R"({"cik": 2, "facts": {"us-gaap": {"Assets": {"units": {"USD": [{"end":
                       "2021-12-31", "val": "1", "accn": "a", "form": "10-K", "filed": "2022-01-01"}]}}}}})");
  MakeArchive(dir.File("companyfacts.zip"), members);
  // The first pass writes on one thread, the second on four into the same folder. That all eleven
  // files are then unchanged shows that their contents do not depend on the number of threads, and
  // that --force does not count an identical file as written.
  for (const char* jobs : {"1", "4"}) {
    const Outcome run = Quillmark(
        {"import", "-j", jobs, "-d", out.path(), "--force", dir.File("companyfacts.zip")});
    // Three refused members make the exit code 1 although all good ones were imported; the seven
    // companies of the summary do not include them.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LastLine(run.out),
              std::string("7 companies: ") + (jobs[0] == '1' ? "11 written" : "0 written") +
                  (jobs[0] == '1' ? ", 0 unchanged" : ", 11 unchanged") + ", 0 skipped, 3 refused");
    const std::string zip = dir.File("companyfacts.zip");
    // A member is named as archive, colon, member. The messages are searched for one by one, so
    // their order, which may vary with several threads, does not matter.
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
  // ulimit -v counts in KiB, so this leaves about 60 MB of address space, and it binds the shell
  // that std::system starts, not the tests. exec puts the program in that shell's place: its end
  // by a signal then reaches `status` as a signal, not as an exit code the shell made of it.
  const std::string command = "ulimit -v 60000 && exec " + ShellQuote(BuiltProgram()) +
                              " import -q -j 8 -d " + ShellQuote(out.path()) + " " +
                              ShellQuote(dir.File("companyfacts.zip")) + " 2>" +
                              ShellQuote(dir.File("err")) + " >/dev/null";
  const int status = std::system(command.c_str());
  // An uncaught std::bad_alloc would end in abort, that is SIGABRT, and fail here, before the exit
  // code is looked at.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadWhole(dir.File("err")), "quillmark: out of memory\n");
  EXPECT_TRUE(Files(out.path()).empty());
}

// A filer's document with a fiscal year for each of `years` years from 1980.
std::string DocumentOfYears(int cik, int years) {
  // Collects the years as the elements of one JSON array. Every fact has its own accession, such
  // as a1980, and is a 10-K filed in February after the year's end, so each one counts as an
  // annual report of its own.
  std::string facts;
  for (int year = 1980; year < 1980 + years; ++year) {
    const std::string y = std::to_string(year);
    // A comma goes before every element but the first, since JSON allows none after the last.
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
  // One document of 40 years asks for more files at a time than there are descriptors, if all were
  // kept open until the end; the thirty documents of three years each do so through their number.
  std::vector<std::pair<std::string, std::string>> members = {
      {"long.json", DocumentOfYears(7, 40)}};
  for (int cik = 100; cik < 130; ++cik) {
    members.emplace_back(std::to_string(cik) + ".json", DocumentOfYears(cik, 3));
  }
  MakeArchive(dir.File("facts.zip"), members);
  // The limit of 24 includes standard input, output and error and the archive itself, which leaves
  // fewer than the 40 files of the long document.
  const std::string command = "ulimit -n 24 && exec " + ShellQuote(BuiltProgram()) +
                              " import -q -j 2 -d " + ShellQuote(out.path()) + " " +
                              ShellQuote(dir.File("facts.zip")) + " 2>" +
                              ShellQuote(dir.File("err")) + " >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWhole(dir.File("err"));
  EXPECT_EQ(ReadWhole(dir.File("err")), "");
  const std::vector<std::string> files = Files(out.path());
  // 40 years of the long document and three of each of the other thirty: 130 files. A file given
  // up for want of a descriptor would be missing from the count.
  EXPECT_EQ(files.size(), 40U + 30U * 3U);
  // Reading every file back tells a whole one from one that has its name but was cut short.
  for (const std::string& name : files) {
    EXPECT_TRUE(analysis::ReadCompanyFile(out.File(name)).texts) << name;
  }
}

// The output of `arguments` run with at most `descriptors` files open.
Outcome WithDescriptors(int descriptors, const std::vector<std::string>& arguments,
                        const ScratchDirectory& dir) {
  // Its output opened first: the shell may hold more descriptors than that.
  std::string command = "exec 2>" + ShellQuote(dir.File("err")) + " >" +
                        ShellQuote(dir.File("out")) + " && ulimit -n " +
                        std::to_string(descriptors) + " && exec " + ShellQuote(BuiltProgram());
  // Each argument is quoted for the shell, since paths and names may hold characters it would act
  // on.
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  const int status = std::system(command.c_str());
  // -1 stands for an end by a signal, a value no exit code takes, so a crash cannot pass for an
  // ordinary failure. The output is read from the two files in `dir`, which is why the callers
  // import into another folder.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(dir.File("out")),
          ReadWhole(dir.File("err"))};
}

// More threads than descriptors to hold the archive open with: the readers
// that would take the descriptors the files need are not started, and a
// reader that cannot open the archive leaves its members to the others.
TEST(ImportCommand, ManyThreadsAndFewDescriptorsStillWriteEveryFile) {
  const ScratchDirectory dir, out;
  std::vector<std::pair<std::string, std::string>> members;
  // 300 documents of three years each, enough to keep many readers busy at once; they make the 900
  // files expected below.
  for (int cik = 1000; cik < 1300; ++cik) {
    members.emplace_back(std::to_string(cik) + ".json", DocumentOfYears(cik, 3));
  }
  MakeArchive(dir.File("bulk.zip"), members);
  // Fifteen threads and twelve descriptors, standard streams included: if each thread held the
  // archive open, there would be none left to write a file with.
  const Outcome run = WithDescriptors(
      12, {"import", "-q", "-j", "15", "-d", out.path(), dir.File("bulk.zip")}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 300);
  EXPECT_EQ(run.out, "300 companies: 900 written, 0 unchanged, 0 skipped, 0 refused\n");
  EXPECT_EQ(Files(out.path()).size(), 900U);
}

// Every line about a file, a folder or an archive's member quotes its
// name: a name from outside sends the terminal no control sequence and
// fakes no line of its own.
TEST(ImportCommand, QuotesEveryNameItTellsOf) {
  const ScratchDirectory dir;
  // ESC [2J clears a terminal's screen, and the text after the newline looks like a line of the
  // program's own. Both would take effect if a name were printed raw.
  const std::string hostile = "\033[2J\nquillmark: all imported";
  const std::string document = DocumentOfYears(1, 1);  // CIK0000000001-1980
  // Two target folders, each with an obstacle at the name the import wants to write: in `kept` a
  // file with other contents, in `blocked` a directory. They bring out two different refusals,
  // both naming a path with the hostile text in it.
  const std::string kept = dir.File("kept" + hostile), blocked = dir.File("blocked" + hostile);
  ASSERT_EQ(mkdir(kept.c_str(), 0777), 0);
  ASSERT_EQ(mkdir(blocked.c_str(), 0777), 0);
  WriteWhole(kept + "/CIK0000000001-1980.qmk", "mine\n");
  ASSERT_EQ(mkdir((blocked + "/CIK0000000001-1980.qmk").c_str(), 0777), 0);
  WriteWhole(dir.File("good.json"), document);
  // One file from two sources of one run: the second is refused.
  const std::string once = dir.File("once" + hostile + ".json");
  const std::string twice = dir.File("twice" + hostile + ".json");
  WriteWhole(once, document);
  WriteWhole(twice, document);
  // One source for each kind of failure: JSON that is no companyfacts document, a sheet without a
  // known field, a damaged archive, and an archive with a bad member.
  WriteWhole(dir.File("array" + hostile + ".json"), "[1, 2]");
  WriteWhole(dir.File("sheet" + hostile + ".csv"), "no field here\n");
  // The text starts with the signature of a zip entry, so it looks like an archive and then cannot
  // be opened as one.
  WriteWhole(dir.File("broken" + hostile + ".zip"), "PK\x03\x04 cut short");
  MakeArchive(dir.File("members" + hostile + ".zip"), {{"m.json", "[1, 2]"}});
  // `named` is the raw path the message must be about; the loop quotes it with the function the
  // program's names are compared against. Where a good document meets an obstacle, that is the
  // file to be written, otherwise the source.
  const struct {
    std::vector<std::string> arguments;
    std::string named;  // the name the line is about, before its ": "
  } kCases[] = {
      {{"import", "-q", "-d", dir.path(), dir.File("missing" + hostile + ".json")},
       dir.File("missing" + hostile + ".json")},
      {{"import", "-d", dir.path(), dir.File("array" + hostile + ".json")},
       dir.File("array" + hostile + ".json")},
      {{"import", "-d", dir.path(), dir.File("sheet" + hostile + ".csv")},
       dir.File("sheet" + hostile + ".csv")},
      {{"import", "-d", dir.path(), dir.File("broken" + hostile + ".zip")},
       dir.File("broken" + hostile + ".zip")},
      {{"import", "-d", dir.path(), dir.File("members" + hostile + ".zip")},
       dir.File("members" + hostile + ".zip") + ":m.json"},
      {{"import", "-d", kept, dir.File("good.json")}, kept + "/CIK0000000001-1980.qmk"},
      {{"import", "-d", blocked, dir.File("good.json")}, blocked + "/CIK0000000001-1980.qmk"},
      {{"import", "-d", dir.path(), once, twice}, twice},
  };
  // The last case imports the same document from two files. The second is refused although the
  // contents are equal, because its target was already written in that run.
  for (const auto& c : kCases) {
    const Outcome run = Quillmark(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments.back();
    EXPECT_EQ(run.err.find('\033'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(base::QuotedName(c.named) + ": "), std::string::npos) << run.err;
    // One line, the program's own.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("quillmark: ")) << run.err;
  }
}

// A document's JSON faults are told alike from a file and from an archive's
// member, in our words, with the byte they are at.
TEST(ImportCommand, TellsAFaultOfJsonAlikeFromAFileAndAMember) {
  const ScratchDirectory dir;
  // 150 bytes reach into the first year's fact, where several objects and the array are still
  // open. The fault is therefore the early end itself, told at byte 150, the length of the text.
  const std::string truncated = DocumentOfYears(1, 2).substr(0, 150);
  const struct {
    std::string contents, fault;
  } kCases[] = {
      {"[1,2]", "is not a companyfacts document: the document is an array"},
      {"no JSON at all",
       "is not a companyfacts document: the document is no JSON object (at byte 1)"},
      {truncated,
       "is not a companyfacts document: the document ends inside an object or array (at "
       "byte 150)"},
  };
  // The loose file and the member have the same contents and the same base name, so the two
  // messages may differ in the path before the fault and in nothing else. The archive is made anew
  // for each case.
  for (const auto& c : kCases) {
    WriteWhole(dir.File("CIK0000000001.json"), c.contents);
    MakeArchive(dir.File("facts.zip"), {{"CIK0000000001.json", c.contents}});
    const Outcome file = Quillmark({"import", "-d", dir.path(), dir.File("CIK0000000001.json")});
    const Outcome member = Quillmark({"import", "-d", dir.path(), dir.File("facts.zip")});
    EXPECT_EQ(file.err, "quillmark: " + dir.File("CIK0000000001.json") + ": " + c.fault + "\n");
    EXPECT_EQ(member.err,
              "quillmark: " + dir.File("facts.zip") + ":CIK0000000001.json: " + c.fault + "\n");
  }
}

// A byte order mark before a document is no sign of a spreadsheet.
TEST(ImportCommand, ReadsADocumentAfterAByteOrderMark) {
  const ScratchDirectory dir;
  // The name has no extension, so the kind of source has to be told from the bytes, the first
  // three of which are the UTF-8 mark.
  WriteWhole(dir.File("marked"), "\xEF\xBB\xBF" + DocumentOfYears(1, 1));
  const Outcome run = Quillmark({"import", "-d", dir.path(), dir.File("marked")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("CIK0000000001-1980.qmk")));
}

// --years A-A is the one year A.
TEST(ImportCommand, YearsOfOneYear) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("doc.json"), DocumentOfYears(1, 3));
  // The document has the years 1980 to 1982, so both ends of the range have something to leave
  // out. This range is accepted, while one that runs backwards is a usage error.
  const Outcome run =
      Quillmark({"import", "--years", "1981-1981", "-d", dir.path(), dir.File("doc.json")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"CIK0000000001-1981.qmk", "doc.json"}));
}

// The folder is flushed once the files have their names, so that the names
// last through a crash as the files' contents do.
TEST(ImportCommand, FlushesTheFolderAfterItsFiles) {
  const ScratchDirectory dir, out;
  WriteWhole(dir.File("doc.json"), DocumentOfYears(1, 2));
  // LeakSanitizer cannot run under a tracer.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=fsync,rename,renameat2,linkat -y -o " +
      ShellQuote(dir.File("trace")) + " " + ShellQuote(BuiltProgram()) + " import -d " +
      ShellQuote(out.path()) + " " + ShellQuote(dir.File("doc.json")) + " >/dev/null 2>&1";
  // strace ends with the exit code of the program it traced, so this also checks that the import
  // went well. -f follows the threads it starts.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadWhole(dir.File("trace"));
  const std::string trace = ReadWhole(dir.File("trace"));
  // An fsync of the folder's descriptor, after the last name was given.
  const std::size_t flushed = trace.rfind("<" + out.path() + ">) ");
  // With -y strace prints a descriptor together with its path, as in fsync(5</some/dir>) = 0, so
  // the folder's path between "<" and ">) " finds a call on the folder itself and not one on a
  // file inside it. rfind takes the last such call.
  ASSERT_NE(flushed, std::string::npos) << trace;
  // From the start of that line, "fsync(" must come before the path: the two together show that
  // the call found is an fsync and not another of the traced ones.
  const std::size_t line = trace.rfind('\n', flushed) + 1;
  EXPECT_NE(trace.find("fsync(", line), std::string::npos) << trace;
  EXPECT_LT(trace.find("fsync(", line), flushed) << trace;
  // "CIK0000000001-198" matches the files of 1980 and 1981 alike, so the flush has to come after
  // the last mention of either.
  EXPECT_GT(flushed, trace.rfind("CIK0000000001-198")) << trace;
}

TEST(ImportCommand, KeepsAFileWithOtherContentsUnlessForced) {
  const ScratchDirectory dir;
  // The import wants to write exactly this name, and the contents are no company file, so they can
  // be neither taken for unchanged nor read back by chance at the end.
  WriteWhole(dir.File("CIK0000001003-2020.qmk"), "mine\n");
  const std::vector<std::string> arguments = {"import", "-d", dir.path(),
                                              kFixtures + "restatement.json"};
  const Outcome kept = Quillmark(arguments);
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(kept.err, "quillmark: " + dir.File("CIK0000001003-2020.qmk") +
                          ": exists with other contents, not replaced (--force replaces it)\n");
  EXPECT_EQ(ReadWhole(dir.File("CIK0000001003-2020.qmk")), "mine\n");
  // The same command with --force added, so that the option alone makes the difference between
  // keeping and replacing.
  std::vector<std::string> forced = arguments;
  forced.push_back("--force");
  EXPECT_EQ(Quillmark(forced).exitCode, 0);
  EXPECT_TRUE(analysis::ReadCompanyFile(dir.File("CIK0000001003-2020.qmk")).texts);
}

TEST(ImportCommand, UsageErrorsNameTheCulprit) {
  // The arguments of a faulty command and the first line it must print. The file "x" need not
  // exist: each fault is found in the command line itself.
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
    // 2 is the exit code of a faulty command line, as against 1 for an import that failed, such as
    // the one into a missing folder below. What follows the first line of the message is not
    // compared.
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
  // The terminal is made before the fork, so the child inherits its descriptor and the parent can
  // still read what was sent.
  PtyTerminal terminal(25, columns);
  const pid_t child = fork();
  if (child == 0) {
    // Standard error becomes the terminal and standard output goes to /dev/null, so the summary
    // does not mix with the status line under test.
    dup2(fileno(terminal.output()), STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    // execv takes pointers to non-const characters but does not write to them, hence the casts.
    // The strings belong to `arguments`, which outlives the call, and the list must end with a
    // null pointer.
    std::vector<char*> argv = {const_cast<char*>("quillmark")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(QUILLMARK_BUILD_DIR "/quillmark", argv.data());
    // Reached only if execv failed. _exit, unlike exit, runs no exit handlers and flushes no stdio
    // buffers, which here are copies of the test program's own.
    _exit(127);
  }
  int status = 0;
  // Waiting first makes sure that the program has sent everything before the terminal's text is
  // collected.
  waitpid(child, &status, 0);
  return terminal.Sync();
}

TEST(ImportCommand, ShowsItsStatusLineOnATerminalOnly) {
  const ScratchDirectory dir;
  const std::vector<std::string> arguments = {"import", "-d", dir.path(),
                                              kFixtures + "tag_change.json"};
  const std::string shown = OnTerminal(arguments);
  // A carriage return and ESC [K go back to the start of the line and erase it, so each state of
  // the line is drawn over the one before.
  EXPECT_NE(shown.find("\r\033[K1/1 done, 1 company, 2 years written"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;  // taken away at the end
  // The files are already there by now, but it is --quiet that empties the output: the narrow run
  // below also finds them in place and still draws its line.
  std::vector<std::string> quiet = arguments;
  quiet.push_back("--quiet");
  EXPECT_EQ(OnTerminal(quiet), "");
  // In a narrow terminal the line is cut short of its last column, so it
  // never wraps onto a second row that would not be drawn over.
  const std::string narrow = OnTerminal(arguments, 20);
  // "1/1 done, 1 company" has 19 characters, one less than the 20 columns. The carriage return
  // right after it belongs to the next drawing and shows that nothing more of the line was sent.
  EXPECT_NE(narrow.find("\r\033[K1/1 done, 1 company\r"), std::string::npos) << narrow;
}

TEST(ImportCommand, TakesASpreadsheetByItsContent) {
  const ScratchDirectory dir;
  // A sheet with semicolons between its fields, a byte order mark and CRLF line ends. No --from is
  // given, so all of this has to be found out from the file.
  WriteWhole(dir.File("sheet.csv"),
             "\xEF\xBB\xBFName of Company;Ticker;Data Date;Net Income;Sales\r\n"
             "Sheet Co;SHT;12/31/21;\"(1.234)\";\"1,250,000\"\r\n");
  const Outcome run = Quillmark({"import", "-d", dir.path(), dir.File("sheet.csv")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "1 company: 1 written, 0 unchanged, 0 skipped, 0 refused");
  // The year in the name comes from the data date, 12/31/21, and the sheet itself is listed
  // because it lies in the target folder.
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"SHT-2021.qmk", "sheet.csv"}));
}

// As Excel saves a sheet: its own column names, a date of four-digit year
// and one of ISO form, money with thousands separators, a row of totals
// and a column that is no field.
TEST(ImportCommand, TakesAnExcelSheetAndSkipsItsTotalRow) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("sheet.csv"),
             "Company,Ticker,Date,Price,Shares,Revenue,Net Income,Equity,Debt,Analyst\r\n"
             "Anvil Tools Inc,ANV,12/31/2023,\"1,039.50\",10,\"1,300\",24,240,120,Kim\r\n"
             "Crane Lifting Co,CRN,2023-09-30,15,8,240,(12),200,250,Lee\r\n"
             "Total,,,,,\"1,540\",12,440,370,\r\n");
  const Outcome run = Quillmark({"import", "-d", dir.path(), dir.File("sheet.csv")});
  // An ignored column and a skipped row are told on standard error but are no failure, unlike the
  // bad row of a prices file further down.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "quillmark: " + dir.File("sheet.csv") +
                         ": column 'Analyst' is no field, ignored\n"
                         "quillmark: " +
                         dir.File("sheet.csv") + ": line 4, no ticker: skipped\n");
  EXPECT_EQ(Files(dir.path()),
            (std::vector<std::string>{"ANV-2023.qmk", "CRN-2023.qmk", "sheet.csv"}));
  const auto anvil = analysis::ReadCompanyFile(dir.File("ANV-2023.qmk"));
  ASSERT_TRUE(anvil.texts) << anvil.error;
  // The texts are stored in the form of the input screens: the date with a two-digit year,
  // 1,039.50 without its separator, and in the other file the ISO date turned round and (12) as
  // -12.
  EXPECT_EQ((*anvil.texts)[2], "12/31/23");
  EXPECT_EQ((*anvil.texts)[3], "1039.50");
  EXPECT_EQ((*anvil.texts)[6], "1300");
  const auto crane = analysis::ReadCompanyFile(dir.File("CRN-2023.qmk"));
  ASSERT_TRUE(crane.texts) << crane.error;
  EXPECT_EQ((*crane.texts)[2], "09/30/23");
  EXPECT_EQ((*crane.texts)[7], "-12");
}

// A prices file as a spreadsheet saves it: a byte-order mark, CRLF, dates
// with slashes, a close with a thousands separator, and one bad row, which
// is named and left out while the import goes on.
TEST(ImportCommand, TakesAPricesFileAsSpreadsheetsSaveItAndNamesItsBadRow) {
  const ScratchDirectory dir;
  WriteWhole(dir.File("prices.csv"),
             "\xEF\xBB\xBFTicker,Date,Close\r\n"
             "TAG,12/29/2021,\"1,039.50\"\r\n"
             "TAG,12/31/2021,\"7,5\"\r\n"
             "TAG,12/30/2020,30.25\r\n");
  // The document has the years 2020 and 2021, both without a price of their own here, so each
  // takes a close from the prices file.
  const Outcome run = Quillmark({"import", "-d", dir.path(), "--ticker", "TAG", "--prices",
                                 dir.File("prices.csv"), kFixtures + "tag_change.json"});
  // Unlike a skipped row of a sheet, a bad price row gives exit 1, although both years are
  // written.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "quillmark: " + dir.File("prices.csv") +
                         ": line 3: close '7,5' is not a number (a decimal comma: write 7.5), "
                         "skipped\n");
  const auto year2021 = analysis::ReadCompanyFile(dir.File("TAG-2021.qmk"));
  ASSERT_TRUE(year2021.texts) << year2021.error;
  // The row of 12/31 is the bad one, so the close of 12/29 is used. For 2020 there is no row of
  // the last day at all, and the one of 12/30 serves.
  EXPECT_EQ((*year2021.texts)[3], "1039.50") << "the last good close before the year's end";
  const auto year2020 = analysis::ReadCompanyFile(dir.File("TAG-2020.qmk"));
  ASSERT_TRUE(year2020.texts) << year2020.error;
  EXPECT_EQ((*year2020.texts)[3], "30.25");
}

// What `report --format csv` writes of the example files imports back,
// without a word, as the very same files: the same texts, but where the
// export writes a number in the form every reader takes (bolt.qmk's
// interest expense, typed "5E-38", is exported as "5e-38").
TEST(ImportCommand, ReadsAReportCsvBackAsTheSameFiles) {
  const ScratchDirectory dir;
  const std::string examples = std::string(QUILLMARK_TEST_DATA) + "/../../examples/";
  // Each example with the name its import must give it, made of the ticker and the year of the
  // data date; the example's own file name plays no part.
  const std::vector<std::pair<std::string, std::string>> files = {{"anvil.qmk", "ANV-1996.qmk"},
                                                                  {"bolt.qmk", "BLT-1996.qmk"},
                                                                  {"crane.qmk", "CRN-1996.qmk"},
                                                                  {"example.qmk", "EXC-1989.qmk"}};
  std::vector<std::string> report = {"report", "--format", "csv", "-o", dir.File("report.csv")};
  for (const auto& [example, imported] : files) report.push_back(examples + example);
  ASSERT_EQ(Quillmark(report).exitCode, 0);
  const Outcome run = Quillmark({"import", "-d", dir.path(), dir.File("report.csv")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const auto& [example, imported] : files) {
    std::string expected = ReadWhole(examples + example);
    // 7 is the length of "5E-38" with its quotes. The quotes in the search text make it match the
    // whole value and not a part of a longer one.
    if (example == "bolt.qmk") expected.replace(expected.find("\"5E-38\""), 7, "\"5e-38\"");
    // Whole files are compared, not only their texts, so whatever else an import writes into a
    // file must match as well.
    EXPECT_EQ(ReadWhole(dir.File(imported)), expected) << example;
  }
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
  // The first row's net income is still there after the pass with --force, so the later quarter
  // did not get in.
  EXPECT_NE(ReadWhole(dir.File("QTR-2023.qmk")).find("\"NetIncome\": \"10\""), std::string::npos);

  // Two CIKs share one ticker, so the two filers' years would get the same file name. --year 2020
  // below picks a year both documents have.
  WriteWhole(dir.File("tickers.json"),
             R"({"0": {"cik_str": 1001, "ticker": "SAME", "title": "A"},
                 "1": {"cik_str": 1003, "ticker": "SAME", "title": "B"}})");
  const Outcome run =
      Quillmark({"import", "--force", "-d", dir.path(), "--tickers", dir.File("tickers.json"),
                 "--year", "2020", kFixtures + "tag_change.json", kFixtures + "restatement.json"});
  EXPECT_EQ(run.exitCode, 1);
  // The refused filer is not among the companies counted, and the one file is the first
  // document's: sources are taken in the order of the command line.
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
  // The two earlier years must be written with an empty price. The loop asserts that each file can
  // be read, so a missing file is not mistaken for one without a price.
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
  // value_or turns a missing currency into an empty string, so the comparison fails with a
  // readable message and needs no check beforehand.
  EXPECT_EQ(file.origin.currency.value_or(""), "CNY");
  // Asserted, since the lines below reach through the optional.
  ASSERT_TRUE(file.origin.source);
  EXPECT_EQ(file.origin.source->cik, 1015U);
  EXPECT_EQ(file.origin.source->accession, "0015-24-000001");
  EXPECT_EQ(file.origin.source->form, "20-F");
  EXPECT_EQ(file.origin.source->filed, "2024-04-18");
  // Pairs of a field and the tag its figure was taken from, in the order they are stored, which
  // the comparison checks too. Fields the document gave no figure for are not listed.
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
  // The fact spans a whole calendar year, but its form is a 10-Q: the document has no annual
  // report because of the form, whatever the length of the period.
  const std::string tenQ = R"({"start": "2023-01-01", "end": "2023-12-31", "val": 5,
      "accn": "q", "form": "10-Q", "filed": "2024-01-20"})";
  // Five documents, of which ifrs.json alone gives a file; the other four each have a different
  // reason for giving nothing.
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
  // The transition document counts twice: its one year as skipped, and the document itself among
  // the four that gave nothing.
  EXPECT_EQ(run.out, "1 company: 1 written, 0 unchanged, 1 skipped, 0 refused, 4 gave nothing\n");
  const auto about = [&dir](const std::string& name, const std::string& line) {
    return "quillmark: " + dir.File(name) + ": " + line + "\n";
  };
  // The whole of standard error is compared, so the lines must come in the order the documents
  // were named, the skipped year before the verdict on its document.
  EXPECT_EQ(run.err,
            about("empty.json", "gave nothing: no facts") +
                about("ten_q_only.json", "gave nothing: no annual report") +
                about("transition.json",
                      "year 2023 (ending 06/30/23) skipped: only a transition-period report "
                      "(10-KT)") +
                about("transition.json", "gave nothing: only a transition-period report") +
                about("dei_only.json", "gave nothing: no us-gaap or ifrs-full facts"));

  // The same documents as members of an archive, imported into the same folder, where the one file
  // is found unchanged. Documents without annual figures are to be expected in a bulk archive, so
  // the exit code is 0 here and the summary's count is all that is said of them.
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
