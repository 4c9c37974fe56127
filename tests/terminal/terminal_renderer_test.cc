// The terminal renderer's bytes, exactly, on a terminal with xterm's control
// strings: what moves the cursor, when attributes are sent, runs of changed
// cells, blanks, the last cell, line drawing, the size message, starting
// over, and handing the terminal back.
#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::terminal {

using platform::kPageBytes;
using platform::kScreenColumns;
using platform::kScreenRows;
namespace {

using Cursor = TerminalRenderer::Cursor;

// The strings are spelled out here instead of being read from terminfo, so the expected bytes do
// not depend on the entries installed on the machine.
TerminalControls XtermControls() {
  TerminalControls c;
  c.clearScreen = "\x1b[H\x1b[2J";
  c.home = "\x1b[H";
  c.carriageReturn = "\r";
  c.resetAttributes = "\x1b[m";
  c.originalColors = "\x1b[39;49m";
  // The index is a curses colour, not a PC one. PC colour 14, bright yellow, is curses 11 and
  // gives 90 + 11 - 8 = 93; PC blue is curses 4, which gives 44 as a background.
  for (int color = 0; color < 16; ++color) {
    c.foreground[color] = "\x1b[" + std::to_string(color < 8 ? 30 + color : 90 + color - 8) + "m";
  }
  for (int color = 0; color < 8; ++color)
    c.background[color] = "\x1b[" + std::to_string(40 + color) + "m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.underline = "\x1b[4m";
  c.reverse = "\x1b[7m";
  c.enterLineDrawing = "\x1b(0";
  c.exitLineDrawing = "\x1b(B";
  // Pairs of characters: the VT100 name of a line glyph, then the character that draws it in the
  // line-drawing set.
  c.lineDrawingMap = "aaqqxxllkkmmjjttuuvvwwnn00";
  c.hideCursor = "\x1b[?25l";
  c.showCursor = "\x1b[?25h";
  c.cursorShape = "\x1b[4 q";
  c.autoMarginsOff = "\x1b[?7l";
  c.autoMarginsOn = "\x1b[?7h";
  // An erase fills with the current background, which is what lets coloured blanks be erased
  // instead of written.
  c.erasesInBackground = true;
  c.clearToEndOfLine = "\x1b[K";
  // The renderer counts from 0, the control sequence from 1.
  c.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  c.moveForward = [](int count) {
    return count == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(count) + "C";
  };
  // Erasing characters does not move the cursor, so a step forward must follow when drawing goes
  // on in the same row.
  c.eraseCharacters = [](int count) { return "\x1b[" + std::to_string(count) + "X"; };
  return c;
}

// A screen and a renderer on an 80x25 terminal that has shown it once:
// blanks in light grey on black, "Hello" in bright yellow on blue at row 5,
// column 10, the cursor after it.
class TerminalRendererTest : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }

  void Start(TerminalControls controls = XtermControls(),
             DisplayKind display = DisplayKind::kColor16, bool unicode = true) {
    // A new renderer remembers nothing of an earlier case. The loop below rewrites the whole page
    // too, so a test may call Start as often as it likes.
    renderer.emplace(std::move(controls), display, unicode, 25, 80);
    for (int row = 0; row < kScreenRows; ++row)
      Write(row, 0, std::string(kScreenColumns, ' '), 0x07);
    Write(5, 10, "Hello", 0x1E);
    cursor = {5, 15, true};
    // Kept because a complete redraw has to repeat exactly these bytes after its clear.
    firstFrame = Frame();
  }

  // From 0-based `row` and `column`, as the terminal counts.
  void Write(int row, int column, const std::string& text, std::uint8_t attribute) {
    const platform::PageView view(page.data());
    for (char c : text) {
      // The increment comes before the use and so also turns the 0-based column into the 1-based
      // one that Cell takes.
      std::uint8_t* cell = view.Cell(row + 1, ++column);
      cell[0] = static_cast<std::uint8_t>(c);
      cell[1] = attribute;
    }
  }

  std::string Frame() {
    std::string out;
    renderer->Frame(platform::ConstPageView(page.data()), cursor, out);
    return out;
  }

  // Open to the table of cases below, which changes the screen and cursor.
  std::optional<TerminalRenderer> renderer;
  std::array<std::uint8_t, kPageBytes> page{};
  Cursor cursor;
  std::string firstFrame;
};

TEST_F(TerminalRendererTest, TheFirstFrameDrawsEveryCell) {
  Start();
  std::string expected = "\x1b[40m\x1b[K";  // row 1 to its end in black
  for (int row = 2; row <= 5; ++row) expected += "\x1b[" + std::to_string(row) + ";1H\x1b[K";
  // Ten blanks cost as much erased and stepped over as written; nine less.
  expected += "\x1b[6;1H \x1b[9X\x1b[9C\x1b[93m\x1b[44mHello\x1b[40m\x1b[K";
  for (int row = 7; row <= 25; ++row) expected += "\x1b[" + std::to_string(row) + ";1H\x1b[K";
  // The drawing ended on row 25, so the cursor has to be moved back behind "Hello" before it is
  // shown.
  expected += "\x1b[6;16H\x1b[?25h\x1b[4 q";
  EXPECT_EQ(firstFrame, expected);
}

// One change to the page or the cursor, and the exact bytes of the frame that follows it.
struct Step {
  std::function<void(TerminalRendererTest&)> change;
  std::string expected;
};

// The steps share one renderer, so a later step starts from the attributes and cursor the earlier
// one left. The expected strings are the shortest way there: from column 15 back to 10, a carriage
// return and a step of ten take six bytes against seven for a full move, and sending the unchanged
// "el" again takes two against four for a step.
struct FrameCase {
  const char* what;
  std::vector<Step> steps;
};

// After the first frame the terminal's cursor is on row 5, column 15, and
// its attributes are bright yellow on black: the blanks after "Hello" did
// not need their foreground.
const FrameCase kFrameCases[] = {
    {"nothing changed sends nothing", {{[](auto&) {}, ""}, {[](auto&) {}, ""}}},
    {"typing: the cursor is in place, then the attributes too",
     {{[](auto& t) { t.Write(5, 15, "a", 0x1E), t.cursor.column = 16; }, "\x1b[44ma"},
      {[](auto& t) { t.Write(5, 16, "b", 0x1E), t.cursor.column = 17; }, "b"}}},
    {"one cell away from the cursor, and back",
     {{[](auto& t) { t.Write(12, 40, "Q", 0x1E); }, "\x1b[13;41H\x1b[44mQ\x1b[6;16H"}}},
    {"a run of changed cells: one move, one colour",
     {{[](auto& t) { t.Write(8, 20, "World", 0x1E); }, "\x1b[9;21H\x1b[44mWorld\x1b[6;16H"}}},
    {"carriage return, then unchanged glyphs in the same attributes carry the cursor",
     {{[](auto& t) { t.Write(5, 10, "J", 0x1E), t.Write(5, 13, "p", 0x1E); },
       "\r\x1b[10C\x1b[44mJelpo"}}},
    {"cursor-forward over cells in other attributes",
     {{[](auto& t) { t.Write(5, 20, "X", 0x1E); }, "\x1b[5C\x1b[44mX\r\x1b[15C"}}},
    {"the cursor alone",
     {{[](auto& t) {
         t.cursor = {10, 20, true};
       },
       "\x1b[11;21H"}}},
    {"the cursor home",
     {{[](auto& t) {
         // The home string is three bytes, a full move to 1;1 six.
         t.cursor = {0, 0, true};
       },
       "\x1b[H"}}},
    {"colours change alone; blinking starts from a reset",
     {{[](auto& t) {
         // A needs just its background, as bright yellow is still set. C blinks, which starts from
         // a reset, and the reset drops both colours, so they are sent again.
         t.Write(7, 0, "A", 0x1E), t.Write(7, 1, "B", 0x4F), t.Write(7, 2, "C", 0x9E);
       },
       "\x1b[8;1H\x1b[44mA\x1b[97m\x1b[41mB\x1b[m\x1b[5m\x1b[93m\x1b[44mC\x1b[6;16H"}}},
    {"a blank needs only its background",
     {{[](auto& t) { t.Write(7, 0, " ", 0x1F); }, "\x1b[8;1H\x1b[44m \x1b[6;16H"}}},
    {"a long run of blanks is erased",
     {{[](auto& t) { t.Write(7, 0, std::string(40, ' '), 0x1E); },
       "\x1b[8;1H\x1b[44m\x1b[40X\x1b[6;16H"}}},
    {"blanks to the end of the line are erased to it",
     {{[](auto& t) { t.Write(7, 50, std::string(30, ' '), 0x1E); },
       "\x1b[8;51H\x1b[44m\x1b[K\x1b[6;16H"}}},
    {"blanks that blink are written",
     {{[](auto& t) { t.Write(7, 0, std::string(12, ' '), 0x9E); },
       "\x1b[8;1H\x1b[m\x1b[5m\x1b[93m\x1b[44m            \x1b[6;16H"}}},
    {"the last cell of the screen; the cursor is then placed anew",
     {{[](auto& t) { t.Write(24, 79, "Z", 0x4E); }, "\x1b[25;80H\x1b[41mZ\x1b[6;16H"}}},
    {"hiding and showing the cursor, once each",
     {{[](auto& t) { t.cursor.visible = false; }, "\x1b[?25l"},
      {[](auto&) {}, ""},
      {[](auto& t) { t.cursor.visible = true; }, "\x1b[?25h\x1b[4 q"}}},
    {"a hidden cursor stays where the drawing left it",
     {{[](auto& t) { t.cursor.visible = false, t.Write(9, 0, "x", 0x07); },
       "\x1b[10;1H\x1b[37mx\x1b[?25l"},
      {[](auto& t) { t.cursor.row = 20; }, ""}}},
};

TEST_F(TerminalRendererTest, FramesSendOnlyWhatChanged) {
  for (const FrameCase& c : kFrameCases) {
    // Each case starts from the same first frame, which the expected bytes rely on for the
    // cursor's place and the colours in force.
    Start();
    int number = 0;
    for (const Step& step : c.steps) {
      step.change(*this);
      EXPECT_EQ(Frame(), step.expected) << c.what << ", frame " << ++number;
    }
  }
}

TEST_F(TerminalRendererTest, AfterInvalidatingEverythingIsSentAgain) {
  Start();
  renderer->Invalidate();
  // The reset and clear bring the terminal to the state a new renderer starts from, plain
  // attributes and the cursor at the top left. What follows is therefore the first frame byte for
  // byte.
  EXPECT_EQ(Frame(), "\x1b[m\x1b[H\x1b[2J" + firstFrame);
  EXPECT_EQ(Frame(), "");
}

TEST_F(TerminalRendererTest, ALargerTerminalShowsTheScreenCentred) {
  Start();
  renderer->Resize(27, 84);
  const std::string sent = Frame();
  // The 80 blanks of a row are erased by count. Erasing to the end of the line, as on an 80-column
  // terminal, would run on into the right margin.
  EXPECT_NE(sent.find("\x1b[2;3H\x1b[80X\x1b[3;3H\x1b[80X"), std::string::npos) << sent;
  // Row 5 becomes 7 with one row of margin and counting from 1. After "Hello" 80 - 15 = 65 blanks
  // remain.
  EXPECT_NE(sent.find("\x1b[7;3H \x1b[9X\x1b[9C\x1b[93m\x1b[44mHello\x1b[40m\x1b[65X"),
            std::string::npos)
      << sent;
  EXPECT_EQ(sent.find("\x1b[K"), std::string::npos) << "the margins are not erased";
  EXPECT_TRUE(sent.ends_with("\x1b[7;18H")) << sent;
}

TEST_F(TerminalRendererTest, TheMarginIsWrittenInBlack) {
  TerminalControls controls = XtermControls();
  controls.lastCellScrolls = true;
  Start(controls);
  renderer->Resize(27, 84);
  const std::string sent = Frame();
  // The clear leaves the terminal's default background, which need not be black, so the margin is
  // painted: the whole top row of 84, then two cells on either side of the 80 that belong to the
  // screen.
  EXPECT_TRUE(sent.starts_with("\x1b[m\x1b[H\x1b[2J\x1b[40m" + std::string(84, ' ') +
                               "\x1b[2;1H  \x1b[80C  \x1b[3;1H  \x1b[80C  \x1b[4;1H"))
      << sent;
  // The last row but its last cell, which would scroll.
  EXPECT_NE(sent.find("\x1b[26;1H  \x1b[80C  \x1b[27;1H" + std::string(83, ' ') + "\x1b[2;3H"),
            std::string::npos)
      << sent;
}

TEST_F(TerminalRendererTest, ASmallTerminalShowsTheSizeNeeded) {
  Start();
  // The message breaks between words. Its first line is exactly 60 characters long and just fits.
  renderer->Resize(20, 60);
  EXPECT_EQ(Frame(),
            "\x1b[m\x1b[H\x1b[2J"
            "This program needs a terminal of at least 80x25; this one is\x1b[2;1H60x20. Keys do "
            "nothing until it is large enough; Ctrl-C\x1b[3;1Hquits.\x1b[?25l");
  EXPECT_EQ(Frame(), "");
  renderer->Resize(5, 20);
  // On five rows of 20 the text is cut off after the fifth. The cursor is not hidden again, as the
  // frame before already did so.
  EXPECT_EQ(Frame(),
            "\x1b[m\x1b[H\x1b[2JThis program needs a\x1b[2;1Hterminal of at least\x1b[3;1H"
            "80x25; this one is\x1b[4;1H20x5. Keys do\x1b[5;1Hnothing until it is");
  renderer->Resize(25, 80);
  // Once the terminal is large enough the whole screen is drawn anew, which also shows the cursor
  // again.
  EXPECT_EQ(Frame(), "\x1b[m\x1b[H\x1b[2J" + firstFrame);
}

TEST_F(TerminalRendererTest, TheLastCellWhereWritingItScrolls) {
  TerminalControls controls = XtermControls();
  controls.lastCellScrolls = true;
  Start(controls);
  Write(24, 79, "Z", 0x4E);
  // With automatic margins off the cursor stays in the last column after Z, so the screen does not
  // scroll. They are turned on again straight away.
  EXPECT_EQ(Frame(), "\x1b[25;80H\x1b[41m\x1b[?7lZ\x1b[?7h\x1b[6;16H");
  // Without a way to turn margins off, drawing the cell would scroll the screen. It is skipped and
  // counts as dealt with, so the next frame sends nothing.
  controls.autoMarginsOff.clear();
  Start(controls);
  Write(24, 78, "YZ", 0x4E);
  EXPECT_EQ(Frame(), "\x1b[25;79H\x1b[41mY\x1b[6;16H") << "the cell is left out";
  EXPECT_EQ(Frame(), "");
}

TEST_F(TerminalRendererTest, WithoutUnicodeLinesUseTheLineDrawingSet) {
  TerminalControls controls = XtermControls();
  // With no entry for corners ┌ falls back to a plus sign, and é, which is not in ASCII, to its
  // plain letter.
  controls.lineDrawingMap = "qqxx";  // no corners
  Start(controls, DisplayKind::kColor16, false);
  Write(9, 0, "\xC4\xB3\xDA\x82", 0x07);  // ─│┌é
  // The two lines share one switch into the set, which is left when an ordinary character comes.
  EXPECT_EQ(Frame(), "\x1b[10;1H\x1b[37m\x1b(0qx\x1b(B+e\x1b[6;16H");
  Write(9, 4, "\xC4", 0x1E);
  // The set stays on after the last line glyph, since moving the cursor does not depend on it. The
  // next frame therefore begins inside it.
  EXPECT_EQ(Frame(), "\x1b[10;5H\x1b[93m\x1b[44m\x1b(0q\x1b[6;16H");
  // This reset does not say it leaves the line-drawing set: it is left anew.
  Write(9, 5, "\x85", 0x9E);
  EXPECT_EQ(Frame(), "\x1b[10;6H\x1b[m\x1b[5m\x1b[93m\x1b[44m\x1b(Ba\x1b[6;16H");
  // A reset that does leave it is trusted.
  controls = XtermControls();
  // This reset contains the string that leaves the set, so no separate one is expected before the
  // letter a.
  controls.resetAttributes = "\x1b(B\x1b[m";
  Start(controls, DisplayKind::kColor16, false);
  Write(9, 0, "\xC4", 0x07);
  Write(9, 1, "a", 0x87);
  EXPECT_EQ(Frame(), "\x1b[10;1H\x1b[37m\x1b(0q\x1b(B\x1b[m\x1b[5m\x1b[37m\x1b[40ma\x1b[6;16H");
}

struct MonochromeCase {
  std::uint8_t attribute;
  std::string expected;
};

TEST_F(TerminalRendererTest, MonochromeAttributes) {
  // No colours are sent on this display. The first case needs no reset because the terminal is
  // already in plain attributes, while bold, underline, reverse and blink each start from one. A
  // hidden cell is sent as a space.
  const MonochromeCase cases[] = {
      {0x07, "\x1b[8;1HM\x1b[6;16H"},
      {0x0F, "\x1b[8;1H\x1b[m\x1b[1mM\x1b[6;16H"},
      {0x01, "\x1b[8;1H\x1b[m\x1b[4mM\x1b[6;16H"},
      {0x70, "\x1b[8;1H\x1b[m\x1b[7mM\x1b[6;16H"},
      {0x87, "\x1b[8;1H\x1b[m\x1b[5mM\x1b[6;16H"},
      {0x00, "\x1b[8;1H \x1b[6;16H"},  // not shown
  };
  for (const MonochromeCase& c : cases) {
    Start(XtermControls(), DisplayKind::kMonochrome);
    Write(7, 0, "M", c.attribute);
    EXPECT_EQ(Frame(), c.expected) << int(c.attribute);
  }
}

TEST_F(TerminalRendererTest, ResetHandsTheTerminalBack) {
  Start();
  std::string out;
  renderer->Reset(out);
  // The cursor is visible at this point, so there is nothing to show again. After the frame that
  // hides it, the same call adds the show string.
  EXPECT_EQ(out, "\x1b[m\x1b[39;49m");
  cursor.visible = false;
  Frame();
  out.clear();
  renderer->Reset(out);
  EXPECT_EQ(out, "\x1b[m\x1b[39;49m\x1b[?25h");
}

TEST_F(TerminalRendererTest, ResetLeavesTheLineDrawingSetWhereAResetDoesNot) {
  TerminalControls controls = XtermControls();
  // These shift codes do not occur in the reset string, so the renderer cannot take the reset to
  // have left the set.
  controls.exitLineDrawing = "\x0f";
  controls.enterLineDrawing = "\x0e";
  Start(controls, DisplayKind::kColor16, false);
  Write(9, 0, "\xC4", 0x07);
  EXPECT_EQ(Frame(), "\x1b[10;1H\x1b[37m\x0eq\x1b[6;16H");
  std::string out;
  renderer->Reset(out);
  // The frame ended inside the line-drawing set. Without the shift back, letters printed after the
  // program would come out as line glyphs.
  EXPECT_EQ(out, "\x1b[m\x0f\x1b[39;49m");
}

}  // namespace
}  // namespace quillmark::terminal
