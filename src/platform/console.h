// Console services: text output in a window of the screen, and the keyboard.
//
// Coordinates are 1-based, column (x) first, row (y) second. The console's
// window is given in screen coordinates; MoveCursor, CursorX and CursorY are
// relative to it. Text goes into the emulated machine's visible screen page in
// the current text attribute. Texts are code page 437 bytes. The console's
// cursor is the machine's BIOS cursor, so BIOS calls and the console agree on
// where it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace quillmark::platform {

// Brings up the console on TheMachine(): a video mode other than 7 and above
// 3 is switched to mode 3; the window becomes the whole screen; the text
// attribute is that of the cell under the cursor with the blink bit cleared;
// no scan code is pending. Every run starts it afresh.
void StartConsole();

// Ignored unless 1 <= x1 <= x2 <= 80 and 1 <= y1 <= y2 <= 25; otherwise sets
// the window and puts the cursor at its top-left.
void SetWindow(int x1, int y1, int x2, int y2);
struct ConsoleWindow {
  int x1, y1, x2, y2;
};
ConsoleWindow CurrentWindow();

// Blanks the window in the current attribute; cursor to (1, 1).
void ClearWindow();
// Window-relative; ignored when the cell lies outside the window.
void MoveCursor(int x, int y);
int CursorX();
int CursorY();

// Low four bits := color mod 16; color >= 16 also sets the blink bit.
void SetForeground(int color);
// Bits 4 to 6 := color mod 8; the blink bit stays.
void SetBackground(int color);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Each character to the cursor cell in the current attribute, the cursor
// advancing; wraps at the window's right edge and scrolls the window up below
// its bottom row (the new row blank in the current attribute), so writing
// the window's bottom-right cell scrolls at once. CR 13, LF 10, backspace 8
// and bell 7 act as control codes. A cursor that a BIOS call left outside the
// window is brought to the nearest cell inside it before a character lands.
void WriteText(std::string_view text);
// Carriage return, then line feed.
void WriteLine();

// Waits for a key and returns its character; an extended key gives 0 and the
// next call its scan code without waiting. Before it blocks the screen is
// presented. The break key (looked at before the keys in the buffer) empties the
// keyboard, writes "^C" and a line end, and ends the program with kExitBreak,
// leaving "^C" on the user's screen.
std::uint8_t GetKey();
// Waits for a key and takes it whole: its character, and for an extended key
// (character 0) its scan code too, so that nothing of it is left for the next
// reader to take as a character. Every wait for any key reads this way.
KeyPress GetWholeKey();
// True while a key, or the pending scan code of an extended key, waits. Unless
// a scan code is pending, presents the screen and polls the keyboard once
// (the break key acts as in GetKey).
bool KeyWaiting();

// The rows of the whole screen above the cursor, trailing blanks cut, as UTF-8:
// what a user's terminal keeps of the screen when the program ends there.
std::vector<std::string> ScreenLinesAboveCursor();

}  // namespace quillmark::platform
