/*
 * Checks how PC text attributes become curses colours and styles, and how many colours a terminal
 * must offer for that. The display kind is chosen first, from the terminal's colours and pairs,
 * and then decides how an attribute byte is read: as 16 colours, as 8 with bold for the bright
 * ones, or by the monochrome rules. The functions under test are called directly with plain
 * values, so no terminal is opened.
 */
#include "terminal/terminal_colors.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace quillmark::terminal {
namespace {

TEST(TerminalColorsTest, PcColoursAreTheirCursesColours) {
  // The PC counts blue as 1 and red as 4, curses the other way round, so the numbers cannot be
  // passed through. PC colour 9, bright blue, becomes COLOR_BLUE + 8.
  const short dark[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int pc = 0; pc < 8; ++pc) {
    EXPECT_EQ(CursesColor(pc), dark[pc]) << pc;
    EXPECT_EQ(CursesColor(pc + 8), dark[pc] + 8) << pc + 8;  // the bright ones
  }
}

struct DisplayCase {
  bool allowColors, hasColors;
  int colors, pairs;
  DisplayKind expected;
};

TEST(TerminalColorsTest, DisplayFollowsWhatTheTerminalHas) {
  // Sixteen foregrounds on eight backgrounds need 128 pairs, and eight on eight need 64. One pair
  // fewer drops to the next kind down. Curses gives -1 for a number the terminal does not state.
  const DisplayCase cases[] = {
      {true, true, 256, 65536, DisplayKind::kColor16},
      {true, true, 16, 128, DisplayKind::kColor16},
      {true, true, 16, 127, DisplayKind::kColor8},
      {true, true, 8, 64, DisplayKind::kColor8},
      {true, true, 8, 63, DisplayKind::kMonochrome},
      {true, true, -1, -1, DisplayKind::kMonochrome},
      {true, false, 0, 0, DisplayKind::kMonochrome},
      {false, true, 256, 65536, DisplayKind::kMonochrome},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(ChooseDisplay(c.allowColors, c.hasColors, c.colors, c.pairs), c.expected)
        << c.colors << " colours, " << c.pairs << " pairs";
  }
}

// On a colour display every attribute shows its own colours (bright
// foregrounds in bold with 8 colours), and the blink bit blinks.
void ExpectColourAttributes(DisplayKind kind, int foregrounds) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    // For 0x9E the foreground is 14, the background 1, and the top bit blinks. With 8 colours 14
    // becomes 6, yellow, in bold; with 16 it stays bright yellow without bold.
    const int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    const CellStyle style = StyleOf(static_cast<std::uint8_t>(attribute), kind);
    EXPECT_EQ(style.foreground, CursesColor(foreground % foregrounds)) << "attribute " << attribute;
    EXPECT_EQ(style.background, CursesColor(background)) << "attribute " << attribute;
    EXPECT_EQ(style.blink, (attribute & 0x80) != 0);
    EXPECT_EQ(style.bold, foregrounds == 8 && foreground >= 8);
    EXPECT_FALSE(style.underline || style.reverse || style.hidden);
  }
}

TEST(TerminalColorsTest, SixteenColours) {
  ExpectColourAttributes(DisplayKind::kColor16, 16);
  std::set<std::pair<short, short>> shown;
  for (int attribute = 0; attribute < 128; ++attribute) {
    const CellStyle style = StyleOf(static_cast<std::uint8_t>(attribute), DisplayKind::kColor16);
    shown.insert({style.foreground, style.background});
  }
  // The 128 attributes without blink must give 128 different pairs, so no two of them look alike.
  EXPECT_EQ(shown.size(), 128u);
}

TEST(TerminalColorsTest, EightColoursShowBrightForegroundsBold) {
  ExpectColourAttributes(DisplayKind::kColor8, 8);
  EXPECT_EQ(StyleOf(0x0F, DisplayKind::kColor8),
            (CellStyle{.foreground = COLOR_WHITE, .background = COLOR_BLACK, .bold = true}));
}

struct MonoCase {
  int attribute;
  CellStyle expected;
};

TEST(TerminalColorsTest, MonochromeDisplayRules) {
  const CellStyle normal{}, bold{.bold = true}, blink{.blink = true}, hidden{.hidden = true};
  const CellStyle reverse{.reverse = true}, underline{.underline = true};
  // Bits 0x08 and 0x80 add bold and blink, except to hidden cells. The rest decides the style:
  // 0x00 hides, 0x01 underlines, 0x70 reverses, and other values are normal. So 0x7F is bold but
  // not reversed.
  const MonoCase cases[] = {
      {0x00, hidden},
      {0x08, hidden},
      {0x80, hidden},
      {0x88, hidden},
      {0x07, normal},
      {0x0F, bold},
      {0x87, blink},
      {0x8F, {.bold = true, .blink = true}},
      {0x70, reverse},
      {0x78, {.bold = true, .reverse = true}},
      {0xF0, {.blink = true, .reverse = true}},
      {0x01, underline},
      {0x09, {.bold = true, .underline = true}},
      {0x81, {.blink = true, .underline = true}},
      {0x1F, bold},  // colours a monochrome display does not know are normal
      {0x17, normal},
      {0x71, normal},
      {0x11, normal},
      {0x10, normal},
      {0x7F, bold},
  };
  for (const MonoCase& c : cases) {
    EXPECT_EQ(StyleOf(static_cast<std::uint8_t>(c.attribute), DisplayKind::kMonochrome), c.expected)
        << "attribute " << c.attribute;
  }
}

}  // namespace
}  // namespace quillmark::terminal
