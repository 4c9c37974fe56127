// Screen access: direct writes into text screen memory, text attributes, the
// hardware cursor, and the video mode and display adapter.
//
// Every operation works on the screen page of the segment the current video
// mode selects (B000h in mode 7, B800h otherwise), reading the BIOS data area
// afresh on each call. Coordinates are absolute 1-based rows and columns, row
// first; nothing is clipped, the console cursor is not moved.
// REQUIRES (all operations): every cell touched lies on the screen; every
// rectangle has at least one row and one column.
// A cell that would lie outside the 4000-byte page is neither written nor
// read, so a caller that breaks the contract garbles the screen at worst and
// never touches memory beyond the page.
//
// Texts are short strings: only their first kShortStringLength characters
// count, here and in every kit operation that places a text.
//
// The kit's two modules each had their own low-level routines, differing only
// in how they waited for the display's retrace. A terminal has no retrace, so
// each pair is one routine here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "winkit/palette.h"

namespace quillmark::winkit {

inline constexpr std::size_t kShortStringLength = 255;
inline std::string_view ShortString(std::string_view text) {
  return text.substr(0, kShortStringLength);
}

// A rectangle of cells: rows top..top+height-1, columns left..left+width-1.
// Boxes are given the same way, their border included.
struct Rect {
  int top = 1;
  int left = 1;
  int height = 1;
  int width = 1;
};
inline constexpr Rect kWholeScreen{.top = 1, .left = 1, .height = 25, .width = 80};

void WriteDirect(int row, int col, std::string_view text, std::uint8_t attr);
void FillCells(const Rect& area, std::uint8_t ch, std::uint8_t attr);
void PaintCells(const Rect& area, std::uint8_t attr);
// `buffer` holds 2 x height x width bytes, row by row, character then attribute.
void SaveCells(const Rect& area, std::uint8_t* buffer);
void RestoreCells(const Rect& area, const std::uint8_t* buffer);
void PutCell(int row, int col, std::uint8_t ch, std::uint8_t attr);

// Writes `text` from column (left + right) div 2 - length div 2 of `row`.
// REQUIRES: left <= right.
void WriteCentered(int row, int left, int right, std::string_view text, std::uint8_t attr);

// The backdrop's attribute builder; every other attribute is ColorAttr's
// (palette.h).
// (16 x back + fore) mod 256, plus 70h when fore is above 15; unlike
// ColorAttr it keeps bit 3 of back (ComposeAttr(15, 9) is 9Fh, not 1Fh).
std::uint8_t ComposeAttr(int fore, int back);

// Hide and show the hardware cursor, keeping its shape.
void CursorOff();
void CursorOn();

// The BIOS video mode now in effect; also stored in LastVideoMode().
std::uint8_t CurrentVideoMode();
// The module's state: the mode the latest CurrentVideoMode or DetectAdapter
// read; 0 in a new process, and again after ResetLastVideoMode.
std::uint8_t LastVideoMode();
void ResetLastVideoMode();
// 0 MONO, 1 CGA, 2 EGA, 3 MCGA, 4 VGA, found by probing the video BIOS.
std::uint8_t DetectAdapter();

}  // namespace quillmark::winkit
