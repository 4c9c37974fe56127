/*
 * Plays a user's session against the program in its pane. A step sends keys and then polls the
 * screen for text showing that the next screen is up; the first text that fails to appear ends the
 * step with a gtest failure that quotes the screen. ToMainMenu has to succeed first, since the
 * other steps press keys that mean something on the main menu or on a page reached from it.
 */
#include "support/program_pane.h"

#include <thread>
#include <vector>

#include "support/worked_example.h"

namespace quillmark::testing {

std::string BuiltProgram() { return std::string(QUILLMARK_BUILD_DIR) + "/quillmark"; }

// The wrapper stays unquoted so the shell splits it into a command and its options, while the
// directory and program are quoted as single words. The exec lets the program replace the
// subshell, so its exit status is the one the pane reports.
ProgramPane::ProgramPane(const std::string& directory, const std::string& wrapper,
                         std::chrono::milliseconds patience)
    : patience_(patience),
      pane_("cd " + ShellQuote(directory) + " && exec " + wrapper + (wrapper.empty() ? "" : " ") +
            ShellQuote(BuiltProgram())) {}

void ProgramPane::TypeKeyByKey(const std::string& text) {
  for (char c : text) Type(std::string(1, c));
}

::testing::AssertionResult ProgramPane::Shows(const std::string& text) {
  if (pane_.WaitFor(text, patience_)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waiting for \"" << text << "\" on\n"
                                       << pane_.CaptureText();
}

::testing::AssertionResult ProgramPane::Leaves(const std::string& text) {
  // The text must be gone at one look within the patience; a patience of zero fails without
  // looking.
  for (auto deadline = std::chrono::steady_clock::now() + patience_;
       std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    if (pane_.CaptureText().find(text) == std::string::npos) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "\"" << text << "\" stays on\n" << pane_.CaptureText();
}

::testing::AssertionResult ProgramPane::ToMainMenu() {
  for (const char* screen : {"monitor in video mode", "VERSION 2.0", "Welcome to Quillmark"}) {
    if (auto shown = Shows(screen); !shown) return shown;
    Keys("Space");
  }
  return Shows("Main Menu");
}

::testing::AssertionResult ProgramPane::FileCommand(const std::string& key,
                                                    const std::string& offered,
                                                    const std::string& name) {
  Keys(key);
  if (auto shown = Shows("File name: " + offered); !shown) return shown;
  if (!name.empty()) {
    // Empties the field first, or the typed name would join the offered one.
    Keys("C-DC");
    Type(name);
  }
  // Success here means that Enter was sent, not that the command finished; the caller waits for
  // the result with Shows or BackToMenu.
  Keys("Enter");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramPane::BackToMenu() {
  Keys("Space");
  return Shows("Main Menu");
}

::testing::AssertionResult ProgramPane::EnterWorkedExample(bool keyByKey) {
  auto type = [&](const std::string& text) { keyByKey ? TypeKeyByKey(text) : Type(text); };
  Keys("e");
  if (auto shown = Shows("Input Screen One"); !shown) return shown;
  for (const std::string& text : kWorkedExampleScreenOne) {
    type(text);
    Keys("Enter");
  }
  if (auto shown = Shows("Is Everything OK ?"); !shown) return shown;
  type("y");
  if (auto shown = Shows("Input Screen Two"); !shown) return shown;
  for (std::size_t i = 0; i < kWorkedExampleScreenTwo.size(); ++i) {
    if (i + 1 == kWorkedExampleScreenTwo.size()) Keys("C-DC");  // the field's initial "1"
    type(kWorkedExampleScreenTwo[i]);
    Keys("Enter");
  }
  if (auto shown = Shows("Is Everything OK ?"); !shown) return shown;
  type("y");
  return Shows("Press Any Key To Return To Main menu");
}

}  // namespace quillmark::testing
