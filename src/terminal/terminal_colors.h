// Terminal colours: how a PC text attribute is shown on a terminal.
//
// A colour terminal shows the 16 PC colours as its own ANSI colours (the PC
// numbers them blue 1, red 4, where the terminal has red 1, blue 4: bits 0
// and 2 swap). With 16 colours every foreground 0-15 shows on every
// background 0-7; with 8, bright foregrounds are their dark colour in bold.
// The blink bit blinks. A monochrome display knows no colours: it shows 00h,
// 08h, 80h and 88h as blank, 70h in reverse, 01h underlined, bit 3 bold and
// bit 7 blinking.
// Everything here is pure: no terminal calls.
#pragma once

#include <cstdint>

namespace quillmark::terminal {

enum class DisplayKind { kMonochrome, kColor8, kColor16 };

// How one cell is drawn.
struct CellStyle {
  // Terminal colours (0-15 foreground, 0-7 background); kNoColor on a
  // monochrome display.
  static constexpr short kNoColor = -1;
  short foreground = kNoColor, background = kNoColor;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // the character is not shown: the cell is a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The display a terminal gives: 16 colours when it has at least 16 colours
// and 128 colour pairs, 8 colours with at least 8 and 64, monochrome
// otherwise or when colours are not allowed.
DisplayKind ChooseDisplay(bool allowColors, bool hasColors, int colors, int colorPairs);

// The terminal colour of PC colour `pcColor`. REQUIRES: 0 <= pcColor < 16.
short CursesColor(int pcColor);

CellStyle StyleOf(std::uint8_t attribute, DisplayKind kind);

}  // namespace quillmark::terminal
