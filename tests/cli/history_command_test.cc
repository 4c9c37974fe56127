// `quillmark history` run as a script runs it, on small hand-written files:
// Anvil Tools' seven years (2016 to 2022) and Bolt Fasteners' three (a loss
// in 2021, a year ending three weeks early in 2023).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

// Both folders hang from QUILLMARK_TEST_DATA, a string literal the build defines, so the tests
// find their data from whatever directory they are started in.
const std::string kCompanies = std::string(QUILLMARK_TEST_DATA) + "/companies/history/";
const std::string kGolden = std::string(QUILLMARK_TEST_DATA) + "/history/";
// The environment of the runs whose output is compared in detail: one fixed UTF-8 locale, so that
// the table and its chart do not depend on the locale of whoever runs the tests.
const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};

// Puts the company folder before each name and keeps the order given, since the order on the
// command line is part of what some tests check.
std::vector<std::string> Files(const std::vector<std::string>& names) {
  std::vector<std::string> files;
  files.reserve(names.size());
  for (const std::string& name : names) files.push_back(kCompanies + name);
  return files;
}
const std::vector<std::string> kAnvil = {"anvil-2016.qmk", "anvil-2017.qmk", "anvil-2018.qmk",
                                         "anvil-2019.qmk", "anvil-2020.qmk", "anvil-2021.qmk",
                                         "anvil-2022.qmk"};
const std::vector<std::string> kBolt = {"bolt-2021.qmk", "bolt-2022.qmk", "bolt-2023.qmk"};

// Builds the command line in the order subcommand, options, files. `arguments` is taken by value
// because "history" is inserted into it; a test passes its options alone.
Outcome History(std::vector<std::string> arguments, const std::vector<std::string>& files) {
  arguments.insert(arguments.begin(), "history");
  arguments.insert(arguments.end(), files.begin(), files.end());
  return Quillmark(arguments, "/dev/null", kUtf8);
}

// At 80 columns all of Anvil's seven years, then Bolt's table:
// the companies in name order whatever the order given.
TEST(HistoryCommand, OneTablePerCompanyAtEightyColumns) {
  // Bolt's files go first on the command line, so a program that merely kept the order given would
  // print the tables the wrong way round and miss the golden file.
  std::vector<std::string> files = Files(kBolt);
  for (const std::string& file : Files(kAnvil)) files.push_back(file);
  const Outcome run = History({"-w", "80"}, files);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared, blanks included: a change of layout, rounding or bar length
  // needs a new golden file.
  EXPECT_EQ(run.out, ReadWhole(kGolden + "two-companies-80.txt"));
  EXPECT_EQ(run.err, "");
}

TEST(HistoryCommand, ChosenFiguresAndChartAtOneHundredThirtyTwoColumns) {
  const Outcome run = History(
      {"-w", "132", "--figures", "gross_income,net_income,eps,sg,roe", "--chart", "net_income"},
      Files(kAnvil));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, ReadWhole(kGolden + "anvil-132.txt"));
}

TEST(HistoryCommand, YearsChosenAndATickerInADirectory) {
  // The ticker is typed in lower case and no file is named: the folder given with -d is searched
  // for it. "2021" may stand nowhere in the output, so --years has to drop Anvil's later years,
  // and "Bolt" nowhere, so the ticker has to leave the other company out.
  const Outcome run = Quillmark(
      {"history", "-w", "80", "--years", "2018-2020", "-d", kCompanies, "anv"}, "/dev/null", kUtf8);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("  2018    2019    2020  5y CAGR\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("2021"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Bolt"), std::string::npos) << run.out;

  // A ticker that matches nothing ends with exit 1 and a message that repeats it as typed.
  const Outcome none = Quillmark({"history", "-d", kCompanies, "XYZ"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no company file of 'XYZ'"), std::string::npos) << none.err;
}

// The long form, read by the sqlite3 program as any CSV: one row per
// company, year and figure.
TEST(HistoryCommand, TheLongCsvAsSqliteReadsIt) {
  ScratchDirectory dir;
  std::vector<std::string> files = Files(kAnvil);
  for (const std::string& file : Files(kBolt)) files.push_back(file);
  const Outcome run = History({"--format", "csv", "-o", dir.File("history.csv")}, files);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // `.import --csv` creates the missing table h with the header row as its column names and every
  // column as text, so the values come back with the decimals the CSV has and a missing change as
  // an empty string. The last query gives one row, Anvil's: Bolt's years end in June.
  const std::string query =
      "sqlite3 -batch :memory: -cmd '.import --csv " + dir.File("history.csv") +
      " h' \"SELECT count(*) FROM h; SELECT period_end, value, change FROM h WHERE "
      "company = 'Bolt Fasteners Ltd' AND figure = 'net_income' ORDER BY period_end; "
      "SELECT change FROM h WHERE figure = 'gross_income' AND period_end = '2022-12-31'\"";
  std::FILE* pipe = ::popen(query.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  // The pipe has been read to its end by now, so sqlite3 is not blocked on a full pipe; a status
  // other than 0 means that it failed to import or to query.
  ASSERT_EQ(::pclose(pipe), 0) << out;
  // 10 files of 9 figures; a change from a loss is none.
  EXPECT_EQ(out,
            "90\n"
            "2021-06-30|-4.00|\n"
            "2022-06-30|3.00|\n"
            "2023-06-09|6.00|100.00\n"
            "11.11\n");
}

TEST(HistoryCommand, JsonLongForm) {
  // The change is in percent of the year before: 50 to 60 is 20.00, and 60 to 3000 is 2940 / 60,
  // or 4900.00. The first year has none and gives null. The year that ends three weeks early is
  // still compared with the one before it.
  const Outcome run = History({"-f", "json", "--figures", "gross_income"}, Files(kBolt));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "[\n"
            "  {\"company\": \"Bolt Fasteners Ltd\", \"period_end\": \"2021-06-30\", \"figure\": "
            "\"gross_income\", \"value\": 50.00, \"change\": null},\n"
            "  {\"company\": \"Bolt Fasteners Ltd\", \"period_end\": \"2022-06-30\", \"figure\": "
            "\"gross_income\", \"value\": 60.00, \"change\": 20.00},\n"
            "  {\"company\": \"Bolt Fasteners Ltd\", \"period_end\": \"2023-06-09\", \"figure\": "
            "\"gross_income\", \"value\": 3000.00, \"change\": 4900.00}\n"
            "]\n");
}

// The database's table, queried by period with the sqlite3 program.
TEST(HistoryCommand, TheLongFormAsADatabase) {
  ScratchDirectory dir;
  const Outcome run = History({"-f", "sqlite", "-o", dir.File("h.db")}, Files(kBolt));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The dates compare as text: "2022-06-30" sorts after its own prefix "2022", and "2021-06-30"
  // before it, which leaves two rows. typeof tells a real NULL from an empty string, which would
  // print alike.
  const std::string query = "sqlite3 -batch " + dir.File("h.db") +
                            " \"SELECT period_end, value, change, typeof(change) FROM history "
                            "WHERE figure = 'net_income' AND period_end >= '2022' ORDER BY "
                            "period_end\"";
  std::FILE* pipe = ::popen(query.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ASSERT_EQ(::pclose(pipe), 0) << out;
  EXPECT_EQ(out, "2022-06-30|3.0||null\n2023-06-09|6.0|100.0|real\n");
}

// -o naming one of the files read would lose that company: refused, the
// file as it was.
TEST(HistoryCommand, AnOutputThatIsAnInputIsRefused) {
  ScratchDirectory dir;
  // The output is aimed at a scratch copy, so that a program that did overwrite it would not
  // destroy the test data.
  const std::string copy = dir.File("bolt-2022.qmk");
  const std::string original = ReadWhole(kCompanies + "bolt-2022.qmk");
  {
    std::FILE* file = std::fopen(copy.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(original.c_str(), file);
    // Closed before the run, since the text may sit in stdio's buffer until then and the program
    // would read a short file.
    std::fclose(file);
  }
  const Outcome run = History({"-f", "csv", "-o", copy}, {kCompanies + "bolt-2021.qmk", copy});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("it is one of the company files to read"), std::string::npos) << run.err;
  // An error message alone would not do: the file must not have been truncated before the refusal
  // either.
  EXPECT_EQ(ReadWhole(copy), original);
}

}  // namespace
}  // namespace quillmark::testing
