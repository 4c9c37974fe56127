// The real program in a terminal: a company entered and saved, the program
// quit and started again, the company retrieved and its report printed; and
// the printed report of a company whose values are too wide for the screen.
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

// The pane's report rows as the printed report has them: the page without
// its prompt, then the line saying when it was printed.
std::string PrintedRows(const std::string& screen) {
  std::vector<std::string> rows = FramedWindowRows(screen);
  rows.back() = "Printed 2026-12-24 by Quillmark 2.0";
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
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
  EXPECT_EQ(ReadWhole(dir.File("exc-report.txt")), PrintedRows(retrieved));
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
  EXPECT_NE(printed.find("Price to Earnings       100000000000.00\n"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("Press Any Key"), std::string::npos) << printed;
  EXPECT_EQ(printed, Fixture("reports/wide_pe.txt"));
}

}  // namespace
}  // namespace quillmark::testing
