// `quillmark compare` on a terminal, as a user meets it: coloured, fitted to
// the terminal's width, and paged through less when longer than the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_pane.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

const std::string kData = std::string(QUILLMARK_TEST_DATA) + "/compare/";

// The user's own pager settings stay out of it; the locale is UTF-8.
std::string CompareCommand(const std::string& settings, const std::string& arguments) {
  return "cd " + ShellQuote(kData) + " && env -u PAGER -u LESS LC_ALL=C.UTF-8 " + settings + " " +
         ShellQuote(BuiltProgram()) + " compare " + arguments;
}

TEST(CompareInTerminal, ColouredFittedAndPagedThroughLess) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(
      CompareCommand("", "delta-1993.qmk delta-1994.qmk delta-1995.qmk delta-1996.qmk"), 100, 25);
  // 28 lines on 25 rows: less shows the first 24 and its prompt.
  ASSERT_TRUE(pane.WaitFor("Reinvestment Rate")) << pane.CaptureText();
  const std::vector<std::string> rows = pane.Capture();
  EXPECT_EQ(rows.back(), ":");
  // One table at 100 columns; 80 would split the four files in two.
  EXPECT_NE(rows.front().find("DLT       DLT  Median  DLT"), std::string::npos) << rows.front();
  const std::string coloured = pane.Capture(/*escapes=*/true)[2];
  EXPECT_NE(coloured.find("\x1b[32m"), std::string::npos) << coloured;  // a positive bar
  EXPECT_NE(pane.Capture(true)[3].find("\x1b[31m-40.00"), std::string::npos);

  pane.SendKeys("G");
  ASSERT_TRUE(pane.WaitFor("Debt To Equity")) << pane.CaptureText();
  pane.SendKeys("q");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
}

TEST(CompareInTerminal, NoColorAndAShortTableGoStraightToTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(
      CompareCommand("NO_COLOR=1", "--figures profit_margin anvil.qmk bolt.qmk crane.qmk"), 100,
      25);
  ASSERT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
  const std::vector<std::string> rows = pane.Capture(/*escapes=*/true);
  EXPECT_NE(rows[2].find("Profit Margin"), std::string::npos) << rows[2];
  for (const std::string& row : rows) EXPECT_EQ(row.find('\x1b'), std::string::npos) << row;
}

// A pager that cannot be started (none of that name, no less on PATH) leaves
// the table to be written on the terminal as it is.
TEST(CompareInTerminal, APagerThatCannotStartLeavesTheTableOnTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const char* settings : {"PAGER=/nonexistent/pager", "PATH=/nonexistent"}) {
    SCOPED_TRACE(settings);
    TmuxSession pane(
        CompareCommand(settings, "delta-1993.qmk delta-1994.qmk delta-1995.qmk delta-1996.qmk"),
        100, 25);
    ASSERT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
    const std::string shown = pane.CaptureText();
    EXPECT_NE(shown.find("Debt To Equity"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("not found"), std::string::npos) << shown;
  }
}

TEST(CompareInTerminal, APagerThatFailsIsToldWithItsStatus) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(
      CompareCommand("PAGER=false", "delta-1993.qmk delta-1994.qmk delta-1995.qmk delta-1996.qmk"),
      100, 25);
  ASSERT_EQ(pane.WaitForExit(), 1) << pane.CaptureText();
  EXPECT_EQ(pane.Capture().front(), "quillmark: pager 'false' exited with status 1");
}

// Quitting less on its first page of a table far larger than a pipe holds
// ends the program well and quietly.
TEST(CompareInTerminal, QuittingThePagerEarlyIsNoFailure) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::string files;
  for (int i = 0; i < 150; ++i) files += " anvil.qmk";
  TmuxSession pane(CompareCommand("", "--width 80" + files), 100, 25);
  ASSERT_TRUE(pane.WaitFor("Reinvestment Rate")) << pane.CaptureText();
  pane.SendKeys("q");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
  EXPECT_EQ(pane.CaptureText().find("quillmark:"), std::string::npos) << pane.CaptureText();
}

// A file that cannot be read is told before the table, where the pager's
// pages hide it, and again once the pager ends, where the user sees it.
TEST(CompareInTerminal, AFileRefusedIsToldAgainOnceThePagerEnds) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(CompareCommand("", "delta-1993.qmk missing.qmk delta-1994.qmk delta-1995.qmk"),
                   100, 25);
  ASSERT_TRUE(pane.WaitFor("Reinvestment Rate")) << pane.CaptureText();
  const std::string paged = pane.CaptureText();
  EXPECT_EQ(paged.find("missing.qmk"), std::string::npos) << paged;
  pane.SendKeys("q");
  EXPECT_EQ(pane.WaitForExit(), 1) << pane.CaptureText();
  const std::vector<std::string> rows = pane.Capture();
  const auto told =
      std::find(rows.begin(), rows.end(), "quillmark: missing.qmk: No such file or directory");
  ASSERT_NE(told, rows.end()) << pane.CaptureText();
  EXPECT_EQ(told[1], "[exit 1]") << pane.CaptureText();
}

}  // namespace
}  // namespace quillmark::testing
