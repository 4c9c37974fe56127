// The real program in a terminal: a company entered and saved, the program
// quit and started again, the company retrieved and its report printed; the
// printed report of a company whose values are too wide for the screen; and
// company files refused for a figure that is not a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

// Every report printed in these tests is dated 2026-12-24.
const std::string kPrintedOnChristmasEve = "env SOURCE_DATE_EPOCH=1798070400";

std::string Fixture(const std::string& path) {
  return ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/" + path);
}

TEST(FileCommandsInTerminal, SaveQuitStartAgainRetrieveAndPrint) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string firstReport;
  {
    ProgramPane program(dir.path());
    ASSERT_TRUE(program.ToMainMenu());
    ASSERT_TRUE(program.EnterWorkedExample());
    firstReport = program.Screen();
    ASSERT_TRUE(program.BackToMenu());

    ASSERT_TRUE(program.FileCommand("s", "exc.qmk"));
    ASSERT_TRUE(program.Shows("The company was saved to exc.qmk"));
    ASSERT_TRUE(program.BackToMenu());
    program.Keys("q");
    EXPECT_EQ(program.Exit(), 0);
  }
  ASSERT_NE(firstReport.find("Market Value               500.00"), std::string::npos)
      << firstReport;

  ProgramPane program(dir.path(), kPrintedOnChristmasEve);
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "exc.qmk"));
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  const std::string retrieved = program.Screen();
  EXPECT_EQ(retrieved, firstReport);
  ASSERT_TRUE(program.BackToMenu());

  ASSERT_TRUE(program.FileCommand("p", "exc-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to exc-report.txt"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_EQ(ReadWhole(dir.File("exc-report.txt")), Fixture("reports/worked_example.txt"));
}

// A price to earnings of 15 characters runs past the screen's frame; the
// printed report has it whole, and no prompt.
TEST(FileCommandsInTerminal, PrintedWideValuesAreWhole) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  WriteWhole(dir.File("wide.qmk"), Fixture("companies/wide_pe.qmk"));
  ProgramPane program(dir.path(), kPrintedOnChristmasEve);
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "wide.qmk"));
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("p", "wide-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to wide-report.txt"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);

  const std::string printed = ReadWhole(dir.File("wide-report.txt"));
  EXPECT_NE(printed.find("Price to Earnings              100000000000.00\n"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("Press Any Key"), std::string::npos) << printed;
  EXPECT_EQ(printed, Fixture("reports/wide_pe.txt"));
}

// A company file whose figure text is not a number, of each kind, is
// refused with the input screen's message, whole (a long one on two lines),
// and left as it is.
TEST(FileCommandsInTerminal, AStoredFigureThatIsNotANumberIsRefused) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"bad_comma.qmk",
       {"Gross Income: \"1,250,000,000\" is not a number (no thousands separators)"}},
      {"bad_character.qmk",
       {"Income Before Interest & Taxes: \"40x\" is not a number (a character that",
        "is not part of a number)"}},
      {"bad_blank.qmk", {"Net Income: \"25 \" is not a number (a blank after the number)"}},
      {"bad_incomplete.qmk", {"Dividend: \"1e\" is not a number (the number is incomplete)"}},
      {"bad_range.qmk", {"Stock Price: \"1e64\" is not a number (out of range)"}},
  };
  ScratchDirectory dir;
  for (const auto& c : cases) {
    WriteWhole(dir.File(c.file), Fixture(std::string("companies/") + c.file));
  }
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(program.FileCommand("r", "company.qmk", c.file));
    ASSERT_TRUE(program.Shows(std::string("Could not retrieve ") + c.file));
    for (const std::string& line : c.lines) {
      EXPECT_NE(program.Screen().find("│ " + line + " "), std::string::npos) << program.Screen();
    }
    ASSERT_TRUE(program.BackToMenu());
  }
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWhole(dir.File(c.file)), Fixture(std::string("companies/") + c.file)) << c.file;
  }
}

}  // namespace
}  // namespace quillmark::testing
