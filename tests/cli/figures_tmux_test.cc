// `quillmark figures` on a terminal: a list longer than the screen is paged
// through less, and a short one (the names) goes straight to the terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/program_pane.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

// The user's own pager settings stay out of it.
std::string FiguresCommand(const std::string& arguments) {
  return "env -u PAGER -u LESS " + ShellQuote(BuiltProgram()) + " figures " + arguments;
}

TEST(FiguresInTerminal, TheListIsPagedThroughLess) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(FiguresCommand(""), 80, 25);
  ASSERT_TRUE(pane.WaitFor("The figures of the report")) << pane.CaptureText();
  EXPECT_EQ(pane.Capture().back(), ":");
  pane.SendKeys("G");
  ASSERT_TRUE(pane.WaitFor("Prefered Stock Obligation")) << pane.CaptureText();
  pane.SendKeys("q");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
}

TEST(FiguresInTerminal, ANameListThatFitsIsNotPaged) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(FiguresCommand("--names"), 80, 100);
  ASSERT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
  EXPECT_NE(pane.CaptureText().find("debt_to_equity"), std::string::npos) << pane.CaptureText();
}

}  // namespace
}  // namespace quillmark::testing
