// The program's entry, its main screen and the main menu loop.
//
// RunProgram brings the console and the window kit up in a fixed order, shows
// the splash, the title picture and the opening notice, draws the main screen
// and runs the main menu until the user quits; it then clears the screen,
// writes the farewell line and ends the run with exit code 0, leaving that
// line on the user's terminal. While the company was not saved, quitting
// asks first, and any answer but "y" goes back to the menu. With a company
// in memory, Enter Data asks first whether to edit it: "y" opens the input
// screens with its texts, any other key with empty fields. Each pass of the
// menu loop fills MainMenu from the command table and runs the handler of the
// chosen entry; every handler returns to the loop with the main screen as it
// found it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "winkit/bar_menu.h"

namespace quillmark::shell {

// One entry of the main menu: its number (the menu result that selects it),
// its item text, blanks included, and its handler, which returns to the menu
// with every window it opened closed again.
struct Command {
  int number;
  std::string_view text;
  void (*handler)();
};

inline constexpr int kCommandCount = 6;
// The entries in menu order; entry k has number k + 1.
extern const std::array<Command, kCommandCount> kCommandTable;

inline constexpr std::string_view kFarewellLine = "Thanks For Using Quillmark Version 2.0";

// The module's state: the main menu's record and the end of the loop.
extern winkit::MenuRecord MainMenu;
extern bool QuitRequested;

// Returns the program to the state a new process has: this module's, the
// company record, the entry texts and navigation, the window stack, the bar
// menu and the last video mode read, each reset by its own module. The machine and the console are
// the run's: ResetMachine and StartConsole set them afresh.
void ResetProgram();

// Starts the console and the window kit, shows the splash, the title picture
// and the opening notice, runs the main menu until the user quits, and ends
// the program with exit code 0 and the farewell line.
[[noreturn]] void RunProgram();
// RunProgram without the splash, the title picture and the opening notice:
// the main screen drawn, the company file `name` retrieved as Retrieve File
// does (its report shown, or why it cannot be read), then the main menu.
[[noreturn]] void RunProgramWithFile(const std::string& name);
// The company file the full-screen program is to open, when the command
// line is one operand naming one: no option, ending in ".qmk" or holding a
// "/". No command's name is such a name, so a file named like a command
// opens as ./report. Any other command line is the command line's.
std::optional<std::string> CompanyFileToOpen(int argc, char* argv[]);
// The black backdrop, the title box and the main menu window (left open);
// QuitRequested false and the marker to start on the first item.
void DrawMainScreen();
// Runs the menu, with the cursor hidden, until QuitRequested; the menu window
// is then closed.
// REQUIRES: DrawMainScreen has opened the menu window, and it is on top.
void RunMainMenu();

}  // namespace quillmark::shell
