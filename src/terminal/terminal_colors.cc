/*
 * Turns the numbers a terminal reports into a display kind, and a PC attribute byte into the style
 * of a cell on that kind. Nothing is kept between calls.
 */
#include "terminal/terminal_colors.h"

namespace quillmark::terminal {

DisplayKind ChooseDisplay(bool allowColors, bool hasColors, int colors, int colorPairs) {
  if (!allowColors || !hasColors) return DisplayKind::kMonochrome;
  // One pair for each foreground on each of the 8 backgrounds.
  if (colors >= 16 && colorPairs >= 16 * 8) return DisplayKind::kColor16;
  // A terminal with 16 colours but only 64 pairs also ends here.
  if (colors >= 8 && colorPairs >= 8 * 8) return DisplayKind::kColor8;
  return DisplayKind::kMonochrome;
}

short CursesColor(int pcColor) {
  // Bits 1 and 3 stay: PC colour 14 (1110) becomes 11 (1011).
  return static_cast<short>((pcColor & 0b1010) | ((pcColor & 1) << 2) | ((pcColor >> 2) & 1));
}

CellStyle StyleOf(std::uint8_t attribute, DisplayKind kind) {
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  if (kind == DisplayKind::kMonochrome) {
    const int pattern = attribute & 0x77;  // without intensity and blink
    style.hidden = pattern == 0x00;
    style.reverse = pattern == 0x70;
    style.underline = pattern == 0x01;
    // Blank wins: 88h sets neither bold nor blink, while 09h is underlined and bold.
    style.bold = (attribute & 0x08) != 0 && !style.hidden;
    style.blink = style.blink && !style.hidden;
    return style;
  }
  const bool sixteen = kind == DisplayKind::kColor16;
  style.foreground = CursesColor(sixteen ? foreground : foreground & 7);
  style.background = CursesColor(background);
  style.bold = !sixteen && foreground >= 8;
  return style;
}

}  // namespace quillmark::terminal
