// The program's entry, its main screen and the main menu loop.
#pragma once

#include "winkit/bar_menu.h"

namespace quillmark::shell {

extern winkit::MenuRecord MainMenu;
extern bool QuitRequested;

// Starts the console and the window kit, shows the splash, the title picture
// and the opening notice, runs the main menu until the user quits, and ends
// the program with exit code 0 and the farewell line.
[[noreturn]] void RunProgram();
// The black backdrop, the title box and the main menu window (left open).
void DrawMainScreen();
// Runs the menu until QuitRequested; the menu window is then closed.
void RunMainMenu();

}  // namespace quillmark::shell
