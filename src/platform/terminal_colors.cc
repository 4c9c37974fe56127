/*
 * Turns a PC attribute byte into a colour pair and drawing flags, and a pair number back into two
 * curses colours. StyleOf packs background and foreground into the number that ColorsOfPair
 * unpacks, so both must share ForegroundCount and SwapDefaultPair. Neither keeps any state.
 */
#include "platform/terminal_colors.h"

namespace quillmark::platform {
namespace {

constexpr int kLightGrey = 7;

// Pairs are numbered background * colours + foreground, except that light
// grey on black and black on black trade places so that light grey on black
// is pair 0. The mapping is its own inverse.
int SwapDefaultPair(int index) {
  if (index == kLightGrey) return 0;
  if (index == 0) return kLightGrey;
  return index;
}

int ForegroundCount(DisplayKind kind) { return kind == DisplayKind::kColor16 ? 16 : 8; }

}  // namespace

DisplayKind ChooseDisplay(bool allowColors, bool hasColors, int colors, int colorPairs) {
  if (!allowColors || !hasColors) return DisplayKind::kMonochrome;
  // Both limits must hold: 256 colours with only 64 pairs gives kColor8.
  if (colors >= 16 && colorPairs >= PairCount(DisplayKind::kColor16)) return DisplayKind::kColor16;
  if (colors >= 8 && colorPairs >= PairCount(DisplayKind::kColor8)) return DisplayKind::kColor8;
  return DisplayKind::kMonochrome;
}

short CursesColor(int pcColor) {
  // Bits 1 and 3 stay put, so 14 (1110) becomes 11 (1011).
  return static_cast<short>((pcColor & 0b1010) | ((pcColor & 1) << 2) | ((pcColor >> 2) & 1));
}

int PairCount(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::kMonochrome: return 1;
    // Eight backgrounds times ForegroundCount; must change together with it.
    case DisplayKind::kColor8: return 64;
    case DisplayKind::kColor16: return 128;
  }
  return 1;
}

PairColors ColorsOfPair(DisplayKind kind, int pair) {
  const int index = SwapDefaultPair(pair);
  const int foregrounds = ForegroundCount(kind);
  return {CursesColor(index % foregrounds), CursesColor(index / foregrounds)};
}

CellStyle StyleOf(std::uint8_t attribute, DisplayKind kind) {
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  if (kind == DisplayKind::kMonochrome) {
    // 88h masks to 00h and is hidden, which also drops its bold and blink.
    const int pattern = attribute & 0x77;  // without intensity and blink
    style.hidden = pattern == 0x00;
    style.reverse = pattern == 0x70;
    style.underline = pattern == 0x01;
    style.bold = (attribute & 0x08) != 0 && !style.hidden;
    style.blink = style.blink && !style.hidden;
    return style;
  }
  const int foregrounds = ForegroundCount(kind);
  // With 16 colours 1Eh gives 1 * 16 + 14 = 30; with 8 it gives 1 * 8 + 6 = 14, and bold stands
  // for the lost brightness.
  style.pair = static_cast<short>(SwapDefaultPair(background * foregrounds + foreground % foregrounds));
  style.bold = kind == DisplayKind::kColor8 && foreground >= 8;
  return style;
}

}  // namespace quillmark::platform
