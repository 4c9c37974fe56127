/*
 * Draws boxes over a page of random cells and checks both what was painted and what was left
 * alone. The page is copied before drawing, BoxCells() works out the cells a box should give, and
 * the comparison lays those over the copy, so a stray write anywhere on the page fails the test.
 * For the opening effect, RecordingBackend keeps a copy of the page at each Present(), which lets
 * the growing steps be checked one by one after the run.
 */
#include "winkit/frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/cp437.h"
#include "platform/console.h"
#include "platform/pacing.h"
#include "platform/program_end.h"
#include "support/headless_run.h"
#include "winkit/winkit_testing.h"

namespace quillmark::winkit {
namespace {

using quillmark::testing::HeadlessRun;
using testing::Cell;
using testing::FillWithPattern;
using testing::Page;
using testing::PageIsBeforeWith;
using testing::PlacedCell;
using testing::ScreenCell;
using testing::VisiblePage;

// The rows t..b and columns l..r of a box.
struct Span {
  // Both ends are inclusive and rows come first, so {2, 5, 20, 54} is rows 2 to 5 and columns 20
  // to 54.
  int t, b, l, r;
};

Rect BoxOver(const Span& s) {
  // The added one counts the inclusive end: rows 2 to 5 give height 4, columns 20 to 54 give width
  // 35.
  return {.top = s.t, .left = s.l, .height = s.b - s.t + 1, .width = s.r - s.l + 1};
}

// The cells a painted box gives, frame and blank interior.
std::vector<PlacedCell> BoxCells(const Span& s, const BorderSet& chars, std::uint8_t borderAttr,
                                 std::uint8_t fillAttr) {
  std::vector<PlacedCell> cells;
  for (int row = s.t; row <= s.b; ++row) {
    for (int col = s.l; col <= s.r; ++col) {
      const bool top = row == s.t, bottom = row == s.b, left = col == s.l, right = col == s.r;
      std::uint8_t ch = ' ';
      // Corners are tested before sides because a corner cell also counts as a left or right one
      // and would otherwise get the vertical character.
      if (top && left)
        ch = chars[0];
      else if (top && right)
        ch = chars[1];
      else if (bottom && left)
        ch = chars[2];
      else if (bottom && right)
        ch = chars[3];
      else if (left || right)
        ch = chars[4];
      else if (top || bottom)
        ch = chars[5];
      const bool border = top || bottom || left || right;
      cells.push_back({row, col, {ch, border ? borderAttr : fillAttr}});
    }
  }
  return cells;
}

class FramesTest : public ::testing::Test {
 protected:
  // run_ is built before this body runs, so the pattern goes onto the page after the run has been
  // set up.
  FramesTest() { FillWithPattern(); }
  HeadlessRun run_;
};

TEST_F(FramesTest, FrameBoxDrawsASingleLineBoxAndNothingElse) {
  const Page before = VisiblePage();
  FrameBox({.top = 2, .left = 20, .height = 4, .width = 35},
           {.fillAttr = 0x1F, .borderAttr = 0x1F, .borderStyle = 1});
  EXPECT_TRUE(PageIsBeforeWith(before, BoxCells({2, 5, 20, 54}, BorderChars[1], 0x1F, 0x1F)));
  // The first and last interior cells are also checked directly, without relying on BoxCells().
  EXPECT_EQ(ScreenCell(3, 21), (Cell{' ', 0x1F}));
  EXPECT_EQ(ScreenCell(4, 53), (Cell{' ', 0x1F}));
}

TEST_F(FramesTest, EveryBorderStyleFramesWithItsOwnCharacters) {
  // Each style drawn as a 3 x 4 box; style 0 is a frame of blanks.
  const std::vector<std::vector<std::string>> pictures = {
      {"    ", "    ", "    "}, {"┌──┐", "│  │", "└──┘"}, {"╔══╗", "║  ║", "╚══╝"},
      {"╒══╕", "│  │", "╘══╛"}, {"╓──╖", "║  ║", "╙──╜"}, {"████", "█  █", "████"},
      {"░░░░", "░  ░", "░░░░"}, {"▒▒▒▒", "▒  ▒", "▒▒▒▒"}, {"▓▓▓▓", "▓  ▓", "▓▓▓▓"},
      {"┬──┬", "│  │", "└──┘"}, {"╦══╦", "║  ║", "╚══╝"}, {"╤══╤", "│  │", "╘══╛"},
      {"╥──╥", "║  ║", "╙──╜"}, {"├──┤", "│  │", "└──┘"}, {"╠══╣", "║  ║", "╚══╝"},
      {"╞══╡", "│  │", "╘══╛"}, {"╟──╢", "║  ║", "╙──╜"},
  };
  // Asserted rather than expected, because the loop below indexes pictures by style.
  ASSERT_EQ(pictures.size(), BorderChars.size());
  for (int style = 0; style < kBorderStyles; ++style) {
    DrawBox({.top = 10, .left = 30, .height = 3, .width = 4},
            {.fillAttr = 0x1E, .borderAttr = 0x4F, .borderStyle = style}, 0);
    for (int row = 0; row < 3; ++row) {
      std::string text;
      for (int col = 30; col < 34; ++col) {
        // Each cell is converted on its own and appended, since one CP437 byte can become several
        // bytes of UTF-8.
        text += base::Cp437ToUtf8(std::string(1, static_cast<char>(ScreenCell(10 + row, col).ch)));
      }
      EXPECT_EQ(text, pictures[style][row]) << "style " << style << ", row " << row;
    }
    EXPECT_EQ(ScreenCell(10, 30).attr, 0x4F) << "style " << style;  // blank borders too
    EXPECT_EQ(ScreenCell(11, 32).attr, 0x1E);
  }
}

TEST_F(FramesTest, ShadowsFallOneRowDownAndTwoColumnsToTheirSide) {
  constexpr Span kBox{10, 12, 20, 60};
  constexpr std::uint8_t kShadowAttr = 0x08;
  // Kind -> the character the shadow cells get; 0 keeps them.
  const std::vector<std::uint8_t> shade = {0, 0, 0, 0xDB, 0xDB, 0xB0, 0xB0, 0xB1, 0xB1, 0xB2, 0xB2};
  for (int kind = 0; kind <= 12; ++kind) {
    // A new pattern for each kind wipes out the box and shadow of the previous one.
    FillWithPattern(kind);
    const Page before = VisiblePage();
    DrawBox(BoxOver(kBox),
            {.fillAttr = 0x1F,
             .borderAttr = 0x1F,
             .borderStyle = 2,
             .shadowAttr = kShadowAttr,
             .shadowKind = kind},
            0);
    std::vector<PlacedCell> cells = BoxCells(kBox, BorderChars[2], 0x1F, 0x1F);
    // Kinds 0, 11 and 12 add nothing here, so the page must show the box alone.
    if (kind >= 1 && kind <= 10) {
      // Odd kinds fall to the left, even ones to the right. Kind 2 covers rows 11 to 13 and
      // columns 22 to 62; without the box's own cells that leaves columns 61 and 62 of rows 11 and
      // 12, and all of row 13 from column 22.
      const int shift = kind % 2 == 1 ? -2 : 2;
      for (int row = kBox.t + 1; row <= kBox.b + 1; ++row) {
        for (int col = kBox.l + shift; col <= kBox.r + shift; ++col) {
          if (row <= kBox.b && col >= kBox.l && col <= kBox.r) continue;  // the box itself
          const std::uint8_t kept = testing::CellOf(before, row, col).ch;
          // Kinds 1 and 2 only recolour what lies beneath, so the character comes from the page as
          // it was before drawing.
          cells.push_back({row, col, {kind <= 2 ? kept : shade[kind], kShadowAttr}});
        }
      }
    }
    EXPECT_TRUE(PageIsBeforeWith(before, cells)) << "shadow kind " << kind;
  }
}

// A headless backend that keeps every frame it is shown.
class RecordingBackend : public quillmark::testing::HeadlessBackend {
 public:
  void Present(const platform::Machine& machine) override {
    // The bytes are copied, so later drawing cannot change a frame already kept.
    frames.push_back(testing::PageBytes(machine.VisiblePage()));
    HeadlessBackend::Present(machine);
  }
  std::vector<Page> frames;
};

// Whether `frame` is `before` with just the box `s` painted on it.
::testing::AssertionResult FrameShowsBox(const Page& frame, const Page& before, const Span& s) {
  // Style and attributes are fixed here, so a test using this must draw with border style 1,
  // border 0x1F and fill 0x1E.
  if (frame == testing::PageWith(before, BoxCells(s, BorderChars[1], 0x1F, 0x1E)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the box is not rows " << s.t << "-" << s.b << ", columns " << s.l << "-" << s.r;
}

TEST_F(FramesTest, TheOpeningEffectGrowsAFullScreenBoxInThirteenShownSteps) {
  RecordingBackend backend;
  const Page before = VisiblePage();
  const int exitCode = platform::RunWithBackend(backend, [] {
    DrawBox(kWholeScreen,
            {.fillAttr = 0x1E, .borderAttr = 0x1F, .borderStyle = 1, .effect = kOpeningEffect},
            500);
  });
  ASSERT_EQ(exitCode, 0);
  // One frame before each step and one that finds the box full grown.
  ASSERT_EQ(backend.frames.size(), 14u);
  EXPECT_EQ(backend.frames[0], before);
  for (int step = 1; step <= 13; ++step) {
    // The box grows one row and three columns each way per step, clamped to the screen. Step 1 is
    // rows 11 to 15, columns 37 to 45; the rows are full at step 11, but the columns only at step
    // 13, where 40 - 39 = 1 and 81 is cut to 80.
    const Span grown{std::max(1, 12 - step), std::min(25, 14 + step), std::max(1, 40 - 3 * step),
                     std::min(80, 42 + 3 * step)};
    EXPECT_TRUE(FrameShowsBox(backend.frames[step], before, grown)) << "step " << step;
  }
  EXPECT_TRUE(FrameShowsBox(VisiblePage(), before, {1, 25, 1, 80}));
  // Each of the 14 frames is followed by a wait of 500 idle turns, the last argument of DrawBox().
  EXPECT_EQ(backend.sleptTime(), 14 * 500 * platform::kIdleTurnTime);
}

TEST_F(FramesTest, TheOpeningEffectPaintsASmallBoxAtOnce) {
  struct Case {
    Span box;
    std::vector<Span> steps;
  };
  // In the second case step 1 reaches two rows and four columns from the centre, giving rows 3 to
  // 7 and columns 8 to 16. Step 2 would reach columns 5 to 19 and is clamped to the box's 7 to 16.
  const std::vector<Case> cases = {
      {{5, 7, 10, 12}, {}},
      // Centre column 16 - 9 div 2 = 12, centre row 7 - 4 div 2 = 5.
      {{3, 7, 7, 16}, {{3, 7, 8, 16}, {3, 7, 7, 16}}},
  };
  for (const Case& c : cases) {
    FillWithPattern();
    RecordingBackend backend;
    const Page before = VisiblePage();
    platform::RunWithBackend(backend, [&] {
      DrawBox(BoxOver(c.box),
              {.fillAttr = 0x1E, .borderAttr = 0x1F, .borderStyle = 1, .effect = kOpeningEffect},
              0);
    });
    // Frames are shown even with a wait of 0. The extra one comes before the first step, so step i
    // + 1 is found at frames[i + 1].
    ASSERT_EQ(backend.frames.size(), c.steps.size() + 1);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_TRUE(FrameShowsBox(backend.frames[i + 1], before, c.steps[i])) << "step " << i + 1;
    }
    EXPECT_TRUE(FrameShowsBox(VisiblePage(), before, c.box));
  }
}

TEST_F(FramesTest, BoxesAndTheBackdropLeaveTheConsoleAlone) {
  platform::RunWithBackend(run_.backend(), [] {
    platform::StartConsole();
    platform::SetWindow(10, 5, 60, 20);
    platform::SetTextAttr(0x4E);
    platform::MoveCursor(7, 3);
    const platform::ConsoleWindow window = platform::CurrentWindow();

    // Rows 2 to 21 and columns 3 to 72 reach past the window on every side, so drawing must
    // neither depend on the window nor change it.
    DrawBox({.top = 2, .left = 3, .height = 20, .width = 70},
            {.fillAttr = 0x17,
             .borderAttr = 0x1F,
             .borderStyle = 2,
             .shadowAttr = 0x08,
             .shadowKind = 4,
             .effect = kOpeningEffect},
            1);
    FrameBox({.top = 4, .left = 4, .height = 5, .width = 9}, {.fillAttr = 0x70,
                                                              .borderAttr = 0x71,
                                                              .borderStyle = 3,
                                                              .shadowAttr = 0x08,
                                                              .shadowKind = 5,
                                                              .effect = kOpeningEffect});
    InitBackdrop();

    for (int row = 1; row <= 25; ++row) {
      // The backdrop blanks the whole screen in 0x07, outside the window too, although the current
      // text attribute is 0x4E.
      for (int col = 1; col <= 80; ++col) ASSERT_EQ(ScreenCell(row, col), (Cell{' ', 0x07}));
    }
    const platform::ConsoleWindow after = platform::CurrentWindow();
    EXPECT_EQ(std::tie(after.x1, after.y1, after.x2, after.y2),
              std::tie(window.x1, window.y1, window.x2, window.y2));
    EXPECT_EQ(platform::TextAttr(), 0x4E);
    EXPECT_EQ(platform::CursorX(), 7);
    EXPECT_EQ(platform::CursorY(), 3);
  });
}

}  // namespace
}  // namespace quillmark::winkit
