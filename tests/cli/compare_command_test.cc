// `quillmark compare` as a script meets it: the built program run against
// the company files and expected tables in tests/data/compare.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

const std::string kData = std::string(QUILLMARK_TEST_DATA) + "/compare/";

std::vector<std::string> Compare(const std::vector<std::string>& options,
                                 const std::vector<std::string>& files) {
  std::vector<std::string> arguments = {"compare"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const std::string& file : files) arguments.push_back(kData + file);
  return arguments;
}

const std::vector<std::string> kIndustry = {"anvil.qmk", "bolt.qmk", "crane.qmk"};
const std::vector<std::string> kPeriods = {"delta-1993.qmk", "delta-1994.qmk", "delta-1995.qmk",
                                           "delta-1996.qmk"};
const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::vector<std::string> kCLocale = {"LC_ALL=C"};

// Not a terminal: 80 columns, no colour; bars in eighth blocks.
TEST(CompareCommand, ThreeCompaniesSideBySide) {
  const Outcome run = Quillmark(Compare({}, kIndustry), "/dev/null", kUtf8);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, ReadWhole(kData + "industry.txt"));
  EXPECT_EQ(run.err, "");
}

TEST(CompareCommand, OneCompanyOverFourPeriodsSplitAtSixtyColumns) {
  const Outcome run = Quillmark(Compare({"--width", "60"}, kPeriods), "/dev/null", kCLocale);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, ReadWhole(kData + "periods-60.txt"));
}

// At 80 columns, one table: the columns close up to one blank, Dynamo's
// market value is shortened (121B) while the median and the bars use the
// exact values, and its dividend yield, made from a blank dividend, is not
// available ("-") and left out of the median.
TEST(CompareCommand, FourCompaniesWithFourFiguresFitEightyColumns) {
  const Outcome run = Quillmark(
      Compare({"-F", "pe, mv, roe, dy"}, {"anvil.qmk", "bolt.qmk", "crane.qmk", "dyna.qmk"}),
      "/dev/null", kUtf8);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, ReadWhole(kData + "four-by-four.txt"));
  EXPECT_EQ(run.err, "");
}

// In the order named. A guarded figure and an overflow are shown but enter
// neither the median nor the chart; a company without a ticker is headed by
// its name.
TEST(CompareCommand, ChosenFiguresWithGuardedAndOverflowingValues) {
  const std::vector<std::string> files = {"anvil.qmk", "bolt.qmk", "crane.qmk", "echo.qmk"};
  const Outcome run = Quillmark(
      Compare({"--figures=price_to_dividend,times_interest_earned,earnings_per_share"}, files),
      "/dev/null", kCLocale);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "                            ANV       BLT       CRN  ANV      BLT      CRN\n"
            "                       12/31/96  12/31/96  12/31/96\n"
            "Price to Dividend         25.00     44.00         -  #####    ########\n"
            "Times Interest Earned      8.00  Overflow      0.83  ########          #\n"
            "Earnings per Share         2.40      1.80     -1.50     |####    |###   ##|\n"
            "\n"
            "                       Echo Works  Median  Echo Wor\n"
            "                          6/30/96\n"
            "Price to Dividend           30.00   30.00  #####\n"
            "Times Interest Earned        3.00    3.00  ###\n"
            "Earnings per Share           0.50    1.15     |#\n");
}

// Figures by public or short name, in any case, blanks after the commas; a
// name that is no figure's is told with the nearest, without the usage.
TEST(CompareCommand, FiguresByAnyOfTheirNames) {
  const Outcome full =
      Quillmark(Compare({"-F", "price_to_earnings,return_on_equity,debt_to_equity"}, kIndustry));
  EXPECT_EQ(full.exitCode, 0);
  for (const char* list : {"pe,roe,de", "PE, roe,  De", "price_to_earnings, ROE ,de"}) {
    SCOPED_TRACE(list);
    const Outcome run = Quillmark(Compare({"--figures", list}, kIndustry));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, full.out);
  }
  const struct {
    const char* list;
    const char* line;
  } errors[] = {
      {"pe,pee",
       "unknown figure 'pee' (did you mean price_to_earnings (pe), price_to_sales (ps) "
       "or price_to_dividend (pd)?)"},
      {"price_to_earning",
       "unknown figure 'price_to_earning' (did you mean price_to_earnings (pe)?)"},
      {"debt",
       "unknown figure 'debt' (did you mean debt_to_total_assets (dta) or debt_to_equity "
       "(de)?)"},
      {"stock_price", "unknown figure 'stock_price' ('quillmark figures' lists them)"},
      {"pe,", "unknown figure '' ('quillmark figures' lists them)"},
      {"zzzzzz", "unknown figure 'zzzzzz' ('quillmark figures' lists them)"},
  };
  for (const auto& c : errors) {
    SCOPED_TRACE(c.list);
    const Outcome run = Quillmark(Compare({"-F", c.list}, kIndustry));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quillmark: " + std::string(c.line) + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// Off a terminal there is colour only when asked for, NO_COLOR or not.
TEST(CompareCommand, EscapeSequencesOnlyWhenAskedFor) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> environment;
    bool escapes;
  } cases[] = {
      {{}, {"TERM=xterm"}, false},
      {{"--color=auto"}, {"TERM=xterm", "NO_COLOR=1"}, false},
      {{"--color=never"}, {"TERM=xterm"}, false},
      {{"--color=always"}, {"TERM=xterm"}, true},
      {{"--color", "always"}, {"NO_COLOR=1"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + ::testing::PrintToString(c.environment));
    const Outcome run = Quillmark(Compare(c.options, kIndustry), "/dev/null", c.environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.escapes);
    EXPECT_NE(run.out.find("Debt To Equity"), std::string::npos);
  }
}

// Companies in different currencies are listed by currency above the table,
// and no median is taken across them; one currency is named.
TEST(CompareCommand, CurrenciesAreNamedAndNeverMixedInAMedian) {
  const std::string companies = std::string(QUILLMARK_TEST_DATA) + "/companies/";
  const std::vector<std::string> figures = {"-F", "total_asset_turnover", "-w", "60"};
  std::vector<std::string> mixed = {"compare"};
  mixed.insert(mixed.end(), figures.begin(), figures.end());
  mixed.push_back(companies + "example.qmk");
  mixed.push_back(companies + "imported_cny.qmk");
  const Outcome run = Quillmark(mixed, "/dev/null", kCLocale);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Money in more than one currency, so no median: USD (EXC); CNY (RMB)\n"
            "\n"
            "                           EXC       RMB  Median  EXC  RMB\n"
            "                      12/31/89  12/31/23\n"
            "Total Asset Turnover      0.50      0.50       -  #### ####\n");
  mixed[mixed.size() - 2] = companies + "imported_cny.qmk";
  const Outcome same = Quillmark(mixed, "/dev/null", kCLocale);
  EXPECT_TRUE(same.out.starts_with("Money in CNY\n\n")) << same.out;
  EXPECT_NE(same.out.find("0.50    0.50"), std::string::npos) << same.out;
}

TEST(CompareCommand, ABadFileIsToldAndTheOthersAreStillCompared) {
  const std::string truncated = std::string(QUILLMARK_TEST_DATA) + "/companies/truncated.qmk";
  std::vector<std::string> arguments = Compare({}, {"anvil.qmk", "bolt.qmk"});
  arguments.push_back(truncated);
  arguments.push_back(kData + "missing.qmk");
  arguments.push_back(kData + "crane.qmk");
  const Outcome run = Quillmark(arguments, "/dev/null", kUtf8);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, ReadWhole(kData + "industry.txt"));
  EXPECT_EQ(run.err, "quillmark: " + truncated + ": not valid JSON (error at byte 89)\n" +
                         "quillmark: " + kData + "missing.qmk: No such file or directory\n");

  const Outcome none = Quillmark({"compare", kData + "missing.qmk"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
}

// A company without a ticker or a name is headed by its file's name, its
// control characters escaped.
TEST(CompareCommand, AFileNameHeadingIsQuoted) {
  std::string unnamed = ReadWhole(kData + "anvil.qmk");
  for (const std::string member : {"\"CompanyName\": \"", "\"Ticker\": \""}) {
    const std::size_t value = unnamed.find(member) + member.size();
    unnamed.erase(value, unnamed.find('"', value) - value);
  }
  ScratchDirectory dir;
  WriteWhole(dir.File("new\nline.qmk"), unnamed);
  const Outcome run = Quillmark({"compare", dir.File("new\nline.qmk")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("\n" + dir.File("new")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("'" + dir.File("new") + "'$'\\n''line.qmk'  Median"), std::string::npos)
      << run.out;
}

// Under a 16 MiB address space three files are compared, but 10,000 are too
// many: one line says so, instead of the C++ runtime's abort.
TEST(CompareCommand, OutOfMemoryIsToldAndExitsOne) {
#ifdef QUILLMARK_SANITIZED_BUILD
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
  ScratchDirectory dir;
  ASSERT_EQ(::symlink((kData + "anvil.qmk").c_str(), dir.File("a").c_str()), 0);
  const auto run = [&](int files) {
    std::string command = "cd " + ShellQuote(dir.path()) + " && ulimit -v 16384 && exec " +
                          ShellQuote(BuiltProgram()) + " compare";
    for (int i = 0; i < files; ++i) command += " a";
    command += " >out 2>err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  };
  ASSERT_EQ(run(3), 0) << ReadWhole(dir.File("err"));
  EXPECT_EQ(run(10000), 1);
  EXPECT_EQ(ReadWhole(dir.File("err")), "quillmark: out of memory\n");
  EXPECT_EQ(ReadWhole(dir.File("out")), "");
}

// The guide's example table is what the program writes for its command, on
// the example files that come with the program.
TEST(CompareCommand, TheGuidesExampleIsTheProgramsOwn) {
  const std::string guide = ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/../../docs/QM2.DOC");
  const std::string command = "        anvil.qmk bolt.qmk crane.qmk\n\n";
  std::size_t at = guide.find(command);
  ASSERT_NE(at, std::string::npos);
  std::string example;
  for (at += command.size(); guide.compare(at, 1, "\n") != 0;) {
    const std::size_t end = guide.find('\n', at) + 1;
    example += guide.substr(at + 4, end - at - 4);  // without the guide's indent
    at = end;
  }
  const std::string examples = std::string(QUILLMARK_TEST_DATA) + "/../../examples/";
  const Outcome run =
      Quillmark({"compare", "--width", "76", "-F",
                 "profit_margin,times_interest_earned,debt_to_equity,dividend_yield",
                 examples + "anvil.qmk", examples + "bolt.qmk", examples + "crane.qmk"},
                "/dev/null", kCLocale);
  EXPECT_EQ(run.out, example);
}

}  // namespace
}  // namespace quillmark::testing
