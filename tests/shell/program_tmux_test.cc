// The real program in a terminal, from start to quit, read back from the pane
// as the user sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUILLMARK_BUILD_DIR) + "/quillmark";

// Polls until `text` has left the pane.
bool WaitGone(const TmuxSession& pane, const std::string& text) {
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    if (pane.CaptureText().find(text) == std::string::npos) return true;
  }
  return false;
}

TEST(ProgramInTerminal, StartToQuit) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(kProgram);

  // The splash and the title picture each end by themselves after a while.
  ASSERT_TRUE(pane.WaitFor("Quillmark Version 2.0")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("VGA monitor in video mode 3", 1s)) << pane.CaptureText();
  ASSERT_TRUE(pane.WaitFor("A Program For Fundamental Analysis Of Stocks", 10s))
      << pane.CaptureText();
  EXPECT_NE(pane.CaptureText().find("VERSION 2.0"), std::string::npos);
  EXPECT_NE(pane.CaptureText().find("\u2588\u2588"), std::string::npos) << "no block letters";

  ASSERT_TRUE(pane.WaitFor("Welcome to Quillmark, This program", 10s)) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("< Press Any Key To Continue >")) << pane.CaptureText();
  pane.SendKeys("Space");

  ASSERT_TRUE(pane.WaitFor("Main Menu")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("\u2550\u25BAEnter Data")) << pane.CaptureText();
  const std::string mainScreen = pane.CaptureText();
  for (const char* item : {"Retrieve File", "Save File", "Print File", "Info & Help", "Quit To DOS",
                           "Quillmark 2.0"}) {
    EXPECT_NE(mainScreen.find(item), std::string::npos) << item;
  }

  pane.SendKeys("i");
  ASSERT_TRUE(pane.WaitFor(" Quillmark V2.0 Help Screen ")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("QM2.DOC for further help.")) << pane.CaptureText();
  pane.SendKeys("Space");
  ASSERT_TRUE(WaitGone(pane, "Help Screen")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("\u2550\u25BAInfo & Help")) << pane.CaptureText();

  pane.SendKeys("q");
  const auto status = pane.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pane.CaptureText();
  EXPECT_EQ(*status, 0);

  // The farewell line is the last the program left on the terminal: only the
  // pane's "[exit 0]" follows it.
  std::vector<std::string> lines;
  for (const std::string& line : pane.Capture()) {
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 2u) << pane.CaptureText();
  EXPECT_EQ(lines[lines.size() - 2].rfind("Thanks For Using Quillmark Version 2.0", 0), 0u)
      << pane.CaptureText();
  EXPECT_EQ(lines.back().rfind("[exit 0]", 0), 0u);
  EXPECT_EQ(pane.CaptureText().find("Main Menu"), std::string::npos) << "the menu is left behind";
}

}  // namespace
}  // namespace quillmark::testing
