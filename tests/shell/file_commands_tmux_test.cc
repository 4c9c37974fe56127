// The real program in a terminal: a company entered and saved, the program
// quit and started again, the company retrieved and its report printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

// The pane's report rows as the printed report has them.
std::string ReportRows(const std::string& screen) {
  std::string text;
  for (const std::string& row : FramedWindowRows(screen)) text += row + "\n";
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

  ProgramPane program(dir.path());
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
  EXPECT_EQ(ReadWhole(dir.File("exc-report.txt")), ReportRows(retrieved));
}

}  // namespace
}  // namespace quillmark::testing
