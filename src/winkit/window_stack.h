// The window stack: overlapping windows with saved screen areas.
//
// OpenWindow saves the cells a window's box (and shadow) will cover, paints
// the box, and narrows the console to the window's interior with the window's
// attribute and the cursor on its first cell. CloseWindow puts the saved
// cells back and hands the console window, attribute and cursor back to the
// window below. Windows close in the reverse order of opening. Entry 0 of the
// stack is the whole screen as InitWindowKit found it.
//
// Each open window's saved cells are a heap buffer owned by the stack: taken
// when the window opens, given back when it closes or when the stack is
// reset (ResetWindowStack, InitWindowKit). Every window saves the cells it
// covers: its box, and with a shadow (shadow kind 1 or more) one more row and
// two more columns; opening and closing take that area from one place, so
// the cells put back are always the cells that were saved.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "winkit/frames.h"
#include "winkit/screen.h"

namespace quillmark::winkit {

struct WindowDescriptor {
  int Top = 1;
  int Height = 25;
  int Left = 1;
  int Width = 80;
  std::uint8_t WindowAttr = kGreyOnBlack;
  int BorderStyle = kBlankBorder;
  int ShadowKind = 0;
  std::uint8_t SavedCursorX = 1;
  std::uint8_t SavedCursorY = 1;
};

inline constexpr int kWindowStackSize = 31;  // entry 0 and up to 30 windows

// Idle turns before each step of a window's opening effect: 500 from the
// start; the program never changes it.
extern int OpeningDelay;

// An empty stack, entry 0 the whole screen in light grey on black with the
// cursor at its first cell, every saved area given back, OpeningDelay 500:
// the state a new process has.
void ResetWindowStack();
// ResetWindowStack, then entry 0 takes the console's attribute and cursor;
// the bar menu's state reset.
void InitWindowKit();

// Opens `box` on top of the stack, painted with `look`, the opening effect
// paced by OpeningDelay; look.fillAttr becomes the window's WindowAttr.
// Ends the program with exit code 1 and a message when 30 windows are already
// open, and with exit code 203 when the saved area cannot be allocated.
// REQUIRES: height, width >= 3; box and shadow on the screen; borderStyle 0 to 16.
void OpenWindow(const Rect& box, const BoxLook& look);
// With no window open, restores nothing and resets the console from entry 0.
void CloseWindow();

// The number of open windows, 0 to 30.
int WindowDepth();
// The top window's descriptor (entry 0 when none is open).
const WindowDescriptor& TopWindow();
// Bytes saved for the window at `depth` (1..WindowDepth()); 0 for a depth
// with no open window. REQUIRES: 0 <= depth < kWindowStackSize.
int SavedAreaBytes(int depth);

// Title in the top (positions 0-3) or bottom (4-7) border of the top window:
// left (0, 1, 4), centred (2, 5) or right (3, 6, 7); another position writes
// nothing.
void WindowTitle(int position, std::uint8_t attr, std::string_view text);
// At (Top + row, Left + col), in the top window's attribute.
void WriteInWindow(int row, int col, std::string_view text);
// On row Top + row, centred between columns Left and Left + Width (as
// WriteCentered), in the top window's attribute.
void CenterInWindow(int row, std::string_view text);

}  // namespace quillmark::winkit
