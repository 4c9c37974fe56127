// The real program in a terminal: a figure typed with thousands separators is
// refused at the confirmation prompt, named, and mended where it went wrong.
#include <gtest/gtest.h>

#include <string>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

TEST(InputScreensInTerminal, AFigureWithSeparatorsIsRefusedThenCorrected) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  // Name, ticker and date left empty; price, dividend, shares, gross income
  // and net income typed; the rest empty.
  program.Keys("Enter Enter Enter");
  for (const char* figure : {"50", "2", "25,000,000", "", "50000000"}) {
    program.Type(figure);
    program.Keys("Enter");
  }
  program.Keys("Enter Enter Enter");
  ASSERT_TRUE(program.Shows("Is Everything OK ? (y/n)"));
  program.Type("y");
  ASSERT_TRUE(
      program.Shows("Share Outstanding: \"25,000,000\" is not a number (no thousands separators)"));

  // A key goes back to the field, whose reading still says what is wrong;
  // the cursor is on the first comma, so Del takes it, and three cells
  // further on the second one, and the line then shows the number read.
  program.Keys("Space");
  program.Keys("DC");
  ASSERT_TRUE(program.Shows("Share Outstanding  25000,000 "));
  ASSERT_TRUE(program.Shows("Share Outstanding: \"25000,000\" is not a number"));
  program.Keys("Right Right Right DC");
  ASSERT_TRUE(program.Shows("Share Outstanding  25000000 "));
  ASSERT_TRUE(program.Shows("= 25,000,000"));

  program.Keys("Enter Enter Enter Enter Enter");
  ASSERT_TRUE(program.Shows("Is Everything OK ? (y/n)"));
  program.Type("y");
  ASSERT_TRUE(program.Shows("Input Screen Two"));
  for (int field = 0; field < 9; ++field) program.Keys("Enter");
  ASSERT_TRUE(program.Shows("Is Everything OK ? (y/n)"));
  program.Type("y");
  ASSERT_TRUE(program.Shows("Earnings per Share           2.00"));
  ASSERT_TRUE(program.Shows("Market Value         1250000000.00"));
}

}  // namespace
}  // namespace quillmark::testing
