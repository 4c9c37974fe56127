// The real program in a terminal: a figure typed with thousands separators is
// refused at the confirmation prompt, named, and mended where it went wrong;
// a figure field full to its end refuses the next digit with the bell; the
// prompt's line tells what a figure reads; the name takes accented letters
// as a UTF-8 terminal types them; Esc at the prompt goes back to the fields.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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
  ASSERT_TRUE(program.Shows("Share Outstanding: \"25000,000\": a decimal comma"));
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

// Typing "123456789" into Dividend, 8 cells: the ninth digit changes
// nothing but rings the bell, so the figure is never ten times too small.
TEST(InputScreensInTerminal, AFullFigureFieldRefusesTheNextDigitWithTheBell) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  program.Keys("Enter Enter Enter Enter");
  program.TypeKeyByKey("12345678");
  ASSERT_TRUE(program.Shows("= 12,345,678"));
  EXPECT_FALSE(program.BellRung());
  program.Type("9");
  for (int i = 0; i < 100 && !program.BellRung(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(program.BellRung());
  program.Keys("Enter");
  ASSERT_TRUE(program.Shows("Share Outstanding "));
  EXPECT_TRUE(program.Shows("Dividend           12345678 ")) << program.Screen();
  // The text fields are cut as they always were: the name takes 20.
  program.Keys("PPage");
  program.Type(std::string(21, 'N'));
  EXPECT_TRUE(program.Shows("Name of Company    " + std::string(20, 'N') + "     "));
}

// While a figure is edited the prompt's line shows what it reads, grouped by
// thousands, or why it is not a number; Esc at the prompt is "n".
TEST(InputScreensInTerminal, ThePromptLineReadsTheFigureAndEscGoesBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  program.Keys("Enter Enter Enter Enter Enter");
  program.Type("394328000000");
  ASSERT_TRUE(program.Shows("= 394,328,000,000"));
  program.Type(" ");
  ASSERT_TRUE(
      program.Shows("Share Outstanding: \"394328000000 \" is not a number (a blank after the"));
  program.Keys("BSpace Enter");
  ASSERT_TRUE(program.Shows("Gross Income       "));
  EXPECT_EQ(program.Screen().find("= 394,328,000,000"), std::string::npos) << program.Screen();
  program.Keys("Enter Enter Enter Enter");
  ASSERT_TRUE(program.Shows("Is Everything OK ? (y/n)"));
  program.Keys("Escape");
  ASSERT_TRUE(program.Leaves("Is Everything OK ?"));
  EXPECT_NE(program.Screen().find("Input Screen One"), std::string::npos);
  program.Type("Acme");
  EXPECT_TRUE(program.Shows("Name of Company    Acme "));
}

// A UTF-8 terminal types "Nestlé Société": the field shows code page 437's
// glyphs, the file keeps the UTF-8, and the report shows the name again.
TEST(InputScreensInTerminal, TheNameTakesAccentedLetters) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  const std::string name = "Nestl\xC3\xA9 Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9r";
  program.Type(name);
  ASSERT_TRUE(program.Shows("Name of Company    " + name + " "));
  program.Keys("Enter");
  program.Type("NSRGY");
  program.Keys("Escape");
  ASSERT_TRUE(program.Shows("Input Screen Two"));
  program.Keys("Escape");
  ASSERT_TRUE(program.Shows("Main Menu"));
  ASSERT_TRUE(program.FileCommand("s", "nsrgy.qmk"));
  ASSERT_TRUE(program.Shows("The company was saved to nsrgy.qmk"));
  EXPECT_NE(ReadWhole(dir.File("nsrgy.qmk")).find("\"CompanyName\": \"" + name + "\""),
            std::string::npos);
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("r", "nsrgy.qmk"));
  EXPECT_TRUE(program.Shows(" " + name + "  "));
}

}  // namespace
}  // namespace quillmark::testing
