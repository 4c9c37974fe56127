// Terminal colours: how a PC text attribute is shown on a curses terminal.
//
// A colour terminal shows the 16 PC colours as its own (the PC numbers them
// blue 1, red 4, where curses has red 1, blue 4: bits 0 and 2 swap). With 16
// colours there is one colour pair per foreground 0-15 and background 0-7;
// with 8, one per foreground 0-7 and background 0-7, and bright foregrounds
// are bold. Light grey on black is pair 0, the terminal's default pair, so
// the common blank screen needs no colour changes. The blink bit blinks.
// A monochrome display knows no colours: it shows 00h, 08h, 80h and 88h as
// blank, 70h in reverse, 01h underlined, bit 3 bold and bit 7 blinking.
// Everything here is pure: no curses calls.
#pragma once

#include <cstdint>

namespace quillmark::platform {

enum class DisplayKind { kMonochrome, kColor8, kColor16 };

// How one cell is drawn.
struct CellStyle {
  short pair = 0;  // colour pair; always 0 on a monochrome display
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // the character is not shown: the cell is a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The display a terminal gives: 16 colours when it has at least 16 colours
// and 128 pairs, 8 colours with at least 8 and 64, monochrome otherwise or
// when colours are not allowed.
DisplayKind ChooseDisplay(bool allowColors, bool hasColors, int colors, int colorPairs);

// The curses colour of PC colour `pcColor`. REQUIRES: 0 <= pcColor < 16.
short CursesColor(int pcColor);

// The colour pairs `kind` uses are 0 to PairCount(kind) - 1.
int PairCount(DisplayKind kind);

// The curses foreground and background colours of `pair`.
// REQUIRES: kind is not monochrome; 0 <= pair < PairCount(kind).
struct PairColors {
  short foreground, background;
  friend bool operator==(const PairColors&, const PairColors&) = default;
};
PairColors ColorsOfPair(DisplayKind kind, int pair);

CellStyle StyleOf(std::uint8_t attribute, DisplayKind kind);

}  // namespace quillmark::platform
