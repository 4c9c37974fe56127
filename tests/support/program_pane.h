// ProgramPane: the built program in a tmux pane, driven as a user drives it.
//
// Every step waits for the text that shows the screen it is meant for before
// the next key goes out, so nothing depends on timing. Tests call
// TmuxAvailable() first and skip when tmux is missing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/tmux_session.h"

namespace quillmark::testing {

// The program the build made.
std::string BuiltProgram();

class ProgramPane {
 public:
  // Starts the program in `directory`, behind `wrapper` (a command and its
  // options, e.g. valgrind's) when one is given; `patience` is how long each
  // step may wait for its screen.
  explicit ProgramPane(const std::string& directory, const std::string& wrapper = "",
                       std::chrono::milliseconds patience = std::chrono::seconds(10));

  void Keys(const std::string& tmuxKeys) { pane_.SendKeys(tmuxKeys); }
  // Literal text in one go, or each character its own keystroke.
  void Type(const std::string& text) { pane_.SendKeys(ShellQuote(text), true); }
  void TypeKeyByKey(const std::string& text);
  ::testing::AssertionResult Shows(const std::string& text);
  // Waits until `text` is no longer on the screen: before a key that must not
  // follow an Esc too closely, which would make the two one Alt key.
  ::testing::AssertionResult Leaves(const std::string& text);
  std::string Screen() const { return pane_.CaptureText(); }
  void Resize(int columns, int rows) { pane_.Resize(columns, rows); }
  // Whether the terminal shows its cursor.
  bool CursorShown() const { return pane_.Format("cursor_flag") == "1"; }
  // Whether the program has rung the terminal's bell since it started.
  bool BellRung() const { return pane_.Format("window_bell_flag") == "1"; }
  std::optional<int> Exit() { return pane_.WaitForExit(patience_); }

  // From the start, each start-up screen left with Space, to the main menu.
  ::testing::AssertionResult ToMainMenu();
  // From the main menu, Enter Data with the worked example up to its report.
  ::testing::AssertionResult EnterWorkedExample(bool keyByKey = false);
  // From the main menu, a file command: its `key`, the name it offers, then
  // that name accepted, or replaced by `name` when one is given.
  ::testing::AssertionResult FileCommand(const std::string& key, const std::string& offered,
                                         const std::string& name = "");
  // Any key on a page that waits for one, and the main menu is back.
  ::testing::AssertionResult BackToMenu();

 private:
  std::chrono::milliseconds patience_;
  TmuxSession pane_;
};

}  // namespace quillmark::testing
