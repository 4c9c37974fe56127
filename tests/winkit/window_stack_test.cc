/*
 * Checks the window stack: what opening saves and changes, what closing gives back, where titles
 * and texts land, and what happens at the limits of the stack. Each program runs on a started
 * console with the kit newly set up, and copies the page and the console state before it opens
 * windows. Closing must then reproduce both, the cells from the saved area and the console from
 * the window below or, at the bottom, from the start. The stack and the menu settings are shared
 * by all runs in the process, so InitWindowKit has to come first in each. The final test drives
 * all of this with random stacks.
 */
#include "winkit/window_stack.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pacing.h"
#include "platform/program_end.h"
#include "support/headless_run.h"
#include "winkit/bar_menu.h"
#include "winkit/frames.h"
#include "winkit/screen.h"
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

// Corners are inclusive and given column first, so {29, 10, 46, 16} means columns 29 to 46 and
// rows 10 to 16.
struct Area {
  int x1, y1, x2, y2;
  friend bool operator==(const Area&, const Area&) = default;
};

// GoogleTest uses this operator to print an area when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Area& a) {
  return out << "columns " << a.x1 << "-" << a.x2 << ", rows " << a.y1 << "-" << a.y2;
}

Area ConsoleArea() {
  const platform::ConsoleWindow w = platform::CurrentWindow();
  return {w.x1, w.y1, w.x2, w.y2};
}

// The console as a window leaves it: its area, attribute and cursor.
struct ConsoleState {
  Area area;
  std::uint8_t attr;
  int x, y;
  friend bool operator==(const ConsoleState&, const ConsoleState&) = default;
};

std::ostream& operator<<(std::ostream& out, const ConsoleState& s) {
  return out << s.area << ", attribute " << int{s.attr} << ", cursor (" << s.x << ", " << s.y
             << ")";
}

// The cursor is read relative to the current window while the area is in screen coordinates, so
// two states are equal only if the window matches as well.
ConsoleState Console() {
  return {ConsoleArea(), platform::TextAttr(), platform::CursorX(), platform::CursorY()};
}

// There is no wrapping here: a text must fit on its row, or the list would name columns beyond 80.
std::vector<PlacedCell> TextCells(int row, int col, std::string_view text, std::uint8_t attr) {
  std::vector<PlacedCell> cells;
  for (char c : text) cells.push_back({row, col++, {static_cast<std::uint8_t>(c), attr}});
  return cells;
}

// A program on a started console over a patterned screen, the kit set up.
class WindowStackTest : public ::testing::Test {
 protected:
  // The pattern is laid before the kit is set up, and the program starts with no window open.
  // Calls within one test share run_, so a second call meets what the first left behind. The
  // result is the program's exit code.
  int Run(const std::function<void()>& program) {
    return testing::RunOnConsole(run_, [&] {
      FillWithPattern();
      InitWindowKit();
      program();
    });
  }
  HeadlessRun run_;
};

TEST_F(WindowStackTest, OpenWindowSavesItsCellsAndNarrowsTheConsole) {
  struct Case {
    int top, left, height, width, style, shadowKind;
    // Each cell takes two bytes, and a shadow adds one row and two columns: 3 x 41 with kind 6
    // saves 2 * 4 * 43 = 344 bytes. Kind 11 reserves the same room on the left. Style 0 has no
    // border to keep clear of, so there the console gets the whole box.
    int savedBytes;
    Area console;
    Area saved;  // the cells the window gives back, as columns and rows
  };
  const std::vector<Case> cases = {
      {9, 28, 9, 20, 1, 0, 360, {29, 10, 46, 16}, {28, 9, 47, 17}},
      {1, 1, 25, 80, 1, 0, 4000, {2, 2, 79, 24}, {1, 1, 80, 25}},
      {10, 20, 3, 41, 2, 6, 344, {21, 11, 59, 11}, {20, 10, 62, 13}},
      {10, 20, 3, 41, 2, 5, 344, {21, 11, 59, 11}, {18, 10, 60, 13}},
      {10, 20, 3, 41, 2, 11, 344, {21, 11, 59, 11}, {18, 10, 60, 13}},
      {5, 5, 6, 10, 0, 0, 120, {5, 5, 14, 10}, {5, 5, 14, 10}},
      {5, 5, 6, 10, 0, 2, 2 * 7 * 12, {5, 5, 14, 10}, {5, 5, 16, 11}},
  };
  for (const Case& c : cases) {
    Run([&] {
      // The cursor is moved away from its starting place, so that the last check of the case can
      // tell a restored cursor from one merely reset.
      platform::MoveCursor(33, 12);
      const ConsoleState screen = Console();
      const Page before = VisiblePage();
      OpenWindow({.top = c.top, .left = c.left, .height = c.height, .width = c.width},
                 {.fillAttr = 0x1E,
                  .borderAttr = 0x1F,
                  .borderStyle = c.style,
                  .shadowAttr = 0x08,
                  .shadowKind = c.shadowKind});

      EXPECT_EQ(WindowDepth(), 1);
      EXPECT_EQ(SavedAreaBytes(1), c.savedBytes);
      EXPECT_EQ(Console(), (ConsoleState{c.console, 0x1E, 1, 1}));
      // The machine counts rows and columns from 0 and the console from 1. With the cursor at (1,
      // 1) of a window starting on row 10, the machine must report row 9.
      EXPECT_EQ(run_.machine().cursorRow(), c.console.y1 - 1);
      EXPECT_EQ(run_.machine().cursorColumn(), c.console.x1 - 1);
      const WindowDescriptor& top = TopWindow();
      EXPECT_EQ(std::tie(top.Top, top.Left, top.Height, top.Width, top.BorderStyle, top.ShadowKind),
                std::tie(c.top, c.left, c.height, c.width, c.style, c.shadowKind));
      EXPECT_EQ(ScreenCell(c.top + 1, c.left + 1), (Cell{' ', 0x1E}));

      // Closing gives back exactly the saved rectangle, whatever lies there now.
      FillCells(kWholeScreen, '#', 0x47);
      CloseWindow();
      std::vector<PlacedCell> marked;
      for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
          const bool saved =
              col >= c.saved.x1 && col <= c.saved.x2 && row >= c.saved.y1 && row <= c.saved.y2;
          // Cells outside the saved rectangle must keep the '#' fill. A save that was too large
          // would bring old cells back there, and one too small would leave marks inside.
          if (!saved) marked.push_back({row, col, {'#', 0x47}});
        }
      }
      EXPECT_TRUE(PageIsBeforeWith(before, marked));
      EXPECT_EQ(WindowDepth(), 0);
      EXPECT_EQ(Console(), screen);
    });
  }
}

TEST_F(WindowStackTest, ClosingHandsTheConsoleBackToTheWindowBelow) {
  Run([] {
    const std::uint8_t startAttr = platform::TextAttr();
    platform::MoveCursor(12, 7);
    OpenWindow({.top = 3, .left = 5, .height = 12, .width = 40},
               {.fillAttr = 0x1F, .borderAttr = 0x1E, .borderStyle = 2, .shadowAttr = 0x08});
    // This position must be remembered when the second window opens and return when it closes. The
    // attribute set on the next line must not: the first window comes back with its own 0x1F.
    platform::MoveCursor(5, 3);
    platform::SetTextAttr(0x4F);
    OpenWindow({.top = 6, .left = 30, .height = 8, .width = 30}, {.fillAttr = 0x70,
                                                                  .borderAttr = 0x70,
                                                                  .borderStyle = 1,
                                                                  .shadowAttr = 0x08,
                                                                  .shadowKind = 2});
    // The upper window's cursor belongs to that window alone and must not show up in the one
    // below.
    platform::MoveCursor(2, 2);

    CloseWindow();
    EXPECT_EQ(WindowDepth(), 1);
    // The first window's own attribute, not the one set while it was on top.
    EXPECT_EQ(Console(), (ConsoleState{{6, 4, 43, 13}, 0x1F, 5, 3}));
    CloseWindow();
    EXPECT_EQ(Console(), (ConsoleState{{1, 1, 80, 25}, startAttr, 12, 7}));
  });
}

TEST_F(WindowStackTest, CloseWithNoWindowOpenRestoresNothingButResetsTheConsole) {
  Run([] {
    const ConsoleState screen = Console();
    // Window, attribute and cursor are all moved off their starting values, so that the close has
    // something to reset. The page is copied afterwards and must come through unchanged.
    platform::SetWindow(10, 10, 30, 20);
    platform::SetTextAttr(0x4E);
    platform::MoveCursor(3, 4);
    const Page before = VisiblePage();
    CloseWindow();
    EXPECT_EQ(WindowDepth(), 0);
    EXPECT_TRUE(PageIsBeforeWith(before, {}));
    EXPECT_EQ(Console(), screen);
  });
}

TEST_F(WindowStackTest, TitlesStandInTheBorderAtTheirPosition) {
  // The left position starts two columns in from the corner, at 12. The centre is 10 + (30 - 6)
  // div 2 = 22, and the right one starts at 32 so that the title ends at 37, two short of the
  // edge. Position 0 acts like 1, and 7 like 6.
  struct Case {
    int position, row, col;
  };
  // A box over rows 3 to 10 and columns 10 to 39, a title of 6 characters.
  const std::vector<Case> cases = {{0, 3, 12},  {1, 3, 12},  {2, 3, 22},  {3, 3, 32},
                                   {4, 10, 12}, {5, 10, 22}, {6, 10, 32}, {7, 10, 32}};
  for (const Case& c : cases) {
    // A new run for each case sets the kit up again, so the window left open by the case before is
    // off the stack and its title off the screen.
    Run([&] {
      OpenWindow({.top = 3, .left = 10, .height = 8, .width = 30},
                 {.fillAttr = 0x1F, .borderAttr = 0x1F, .borderStyle = 1});
      const Page before = VisiblePage();
      WindowTitle(c.position, 0x1E, "Title!");
      EXPECT_TRUE(PageIsBeforeWith(before, TextCells(c.row, c.col, "Title!", 0x1E)))
          << "position " << c.position;
    });
  }
  Run([] {
    OpenWindow(kWholeScreen, {.fillAttr = 0x1F, .borderAttr = 0x1F, .borderStyle = 1});
    const Page before = VisiblePage();
    const std::string title(30, 'T');
    // On a window of the full width the 30 characters start at 1 + (80 - 30) div 2 = 26.
    WindowTitle(2, 0x1F, title);
    EXPECT_TRUE(PageIsBeforeWith(before, TextCells(1, 26, title, 0x1F)));
  });
}

TEST_F(WindowStackTest, TextsArePlacedFromTheTopWindowsCorner) {
  Run([] {
    OpenWindow({.top = 9, .left = 28, .height = 9, .width = 20},
               {.fillAttr = 0x1F, .borderAttr = 0x1E, .borderStyle = 1, .shadowAttr = 0x11});
    const Page before = VisiblePage();
    WriteInWindow(0, 0, "@");       // over the top-left corner
    // Row and column are offsets from the window's corner at (9, 28), so (2, 1) is screen row 11,
    // column 29. The centred text of 12 in a width of 20 starts 4 columns in, at 32. All three
    // take the fill attribute, even on the border.
    WriteInWindow(2, 1, "second");  // the first cell of the second interior row
    CenterInWindow(1, "Twelve chars");
    std::vector<PlacedCell> cells = TextCells(9, 28, "@", 0x1F);
    for (const auto& list :
         {TextCells(11, 29, "second", 0x1F), TextCells(10, 32, "Twelve chars", 0x1F)}) {
      cells.insert(cells.end(), list.begin(), list.end());
    }
    EXPECT_TRUE(PageIsBeforeWith(before, cells));
    EXPECT_EQ(platform::CursorX(), 1);  // writing does not move the cursor
    EXPECT_EQ(platform::CursorY(), 1);
  });
}

TEST_F(WindowStackTest, ANegativeShadowKindSavesAndRestoresTheBoxAlone) {
  Run([] {
    const Page before = VisiblePage();
    OpenWindow({.top = 10, .left = 2, .height = 4, .width = 20}, {.fillAttr = 0x1F,
                                                                  .borderAttr = 0x1F,
                                                                  .borderStyle = 1,
                                                                  .shadowAttr = 0x08,
                                                                  .shadowKind = -1});
    // No row or columns are added for a shadow, so the 4 x 20 box needs just 160 bytes.
    EXPECT_EQ(SavedAreaBytes(1), 2 * 4 * 20);
    CloseWindow();
    EXPECT_TRUE(PageIsBeforeWith(before, {}));
  });
}

TEST_F(WindowStackTest, TheThirtyFirstWindowEndsTheProgramWithAMessage) {
  // The counter is declared outside the program so that it can still be read after the program has
  // been ended from inside OpenWindow.
  int opened = 0;
  const int exitCode = Run([&] {
    // Tops run from 1 to 20 and then start over, which keeps each box of three rows on the screen.
    // The call that fails does not return, so its increment is skipped and opened stays at 30.
    for (opened = 0; opened < 31; ++opened)
      OpenWindow({.top = 1 + opened % 20, .left = 1, .height = 3, .width = 3},
                 {.fillAttr = 0x07, .borderAttr = 0x07, .borderStyle = 1});
  });
  EXPECT_EQ(opened, 30);
  EXPECT_EQ(exitCode, 1);
  // This has to be an ASSERT, since the next line reads the first entry and an empty list has
  // none.
  ASSERT_EQ(run_.backend().linesLeft().size(), 1u);
  EXPECT_NE(run_.backend().linesLeft()[0].find("window"), std::string::npos);
}

TEST_F(WindowStackTest, InitWindowKitStartsAfreshAfterAnEarlierRun) {
  Run([] {
    const BoxLook look{.fillAttr = 0x1F, .borderAttr = 0x1F, .borderStyle = 1};
    // Both windows are left open on purpose, and the settings below are changed from their
    // defaults, so the second run can show that setting up clears them.
    OpenWindow({.top = 2, .left = 2, .height = 5, .width = 5}, look);
    OpenWindow({.top = 4, .left = 4, .height = 5, .width = 5}, look);
    MenuArrowExit = true;
    MenuDirection = 1;
    MenuChosen = true;
    OpeningDelay = 3;
  });
  Run([] {
    EXPECT_EQ(WindowDepth(), 0);
    // Levels above the current depth report 0 bytes, which shows that the areas of the two earlier
    // windows are no longer on record.
    EXPECT_EQ(SavedAreaBytes(1), 0);
    EXPECT_EQ(SavedAreaBytes(2), 0);
    // With no window open the top entry stands for the screen itself, 25 x 80 from (1, 1), with
    // the console's attribute at the time of setting up.
    const WindowDescriptor& screen = TopWindow();
    EXPECT_EQ(std::tie(screen.Top, screen.Left, screen.Height, screen.Width),
              std::make_tuple(1, 1, 25, 80));
    EXPECT_EQ(screen.WindowAttr, platform::TextAttr());
    EXPECT_FALSE(MenuArrowExit);
    EXPECT_EQ(MenuDirection, 0);
    EXPECT_FALSE(MenuChosen);
    EXPECT_EQ(OpeningDelay, 500);
  });
}

TEST_F(WindowStackTest, AnOpeningWindowGrowsInPacedStepsAndClosesWithoutATrace) {
  Run([this] {
    const Page before = VisiblePage();
    // Frames may have been presented before this point, so only the difference is counted. It
    // comes to 14: one before each of the 13 steps and one with the box full grown. The delay is
    // the default of 500 that InitWindowKit sets.
    const long presents = run_.backend().presents();
    OpenWindow(kWholeScreen,
               {.fillAttr = 0x1F, .borderAttr = 0x1E, .borderStyle = 1, .effect = kOpeningEffect});
    EXPECT_EQ(run_.backend().presents() - presents, 14);
    EXPECT_EQ(run_.backend().sleptTime(), 14 * 500 * platform::kIdleTurnTime);
    CloseWindow();
    EXPECT_TRUE(PageIsBeforeWith(before, {}));
  });
}

TEST(WindowStackMonoTest, WindowsOnAMonochromeScreenUseItsPage) {
  HeadlessRun run(platform::AdapterModel::kMda, 7);
  testing::RunOnConsole(run, [&] {
    InitWindowKit();
    platform::Machine& machine = run.machine();
    // The copy of the colour page is compared at the end, so that a single cell opened, shadowed
    // or restored on the wrong page is noticed.
    const Page colour = testing::PageBytes(machine.Segment(platform::kColorSegment));
    OpenWindow({.top = 5, .left = 10, .height = 6, .width = 30}, {.fillAttr = 0x70,
                                                                  .borderAttr = 0x0F,
                                                                  .borderStyle = 2,
                                                                  .shadowAttr = 0x07,
                                                                  .shadowKind = 4});
    // 0xC9 is the top-left corner of the double frame in code page 437. It is read from the
    // monochrome segment itself rather than through the visible page, so the place of the write is
    // tested too.
    EXPECT_EQ(testing::CellOf(machine.Segment(platform::kMonoSegment), 5, 10), (Cell{0xC9, 0x0F}));
    CloseWindow();
    EXPECT_EQ(ScreenCell(5, 10), (Cell{' ', 0x07}));
    EXPECT_EQ(testing::PageBytes(machine.Segment(platform::kColorSegment)), colour);
  });
}

// Random stacks of windows over random screens, with writing and cursor moves
// in each, closed in reverse: every level gets back its screen and console.
TEST_F(WindowStackTest, RandomStacksCloseBackToEveryScreenAndConsoleExactly) {
  // A fixed seed makes a failing trial come up again on the next run.
  std::mt19937 random(20240611);
  const auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (int trial = 0; trial < 60; ++trial) {
    Run([&] {
      FillWithPattern(random);
      // This has to follow InitWindowKit, which puts the delay back to 500. At 0 the windows that
      // open with the effect do not slow the trials down.
      OpeningDelay = 0;
      struct Level {
        Page page;
        ConsoleState console;
      };
      std::vector<Level> levels;
      // Thirty is the deepest stack allowed; one more window would end the program.
      const int depth = uniform(1, 30);
      for (int i = 0; i < depth; ++i) {
        const ConsoleState here = Console();
        // Positions are relative to the window, so the upper bounds are its width and height:
        // columns 29 to 46 allow 1 to 18.
        platform::MoveCursor(uniform(1, here.area.x2 - here.area.x1 + 1),
                             uniform(1, here.area.y2 - here.area.y1 + 1));
        platform::SetTextAttr(static_cast<std::uint8_t>(uniform(0, 255)));
        platform::WriteText(std::string(uniform(0, 40), static_cast<char>(uniform('A', 'Z'))));
        // The level is recorded after the writing and just before the next window opens, as that
        // is the state a close must bring back. The attribute comes from the top window's record
        // and not from the console, because closing discards the random one set above.
        levels.push_back(
            {VisiblePage(),
             {Console().area, TopWindow().WindowAttr, platform::CursorX(), platform::CursorY()}});

        const int kind = uniform(0, 12);
        const bool shadow = kind >= 1;
        const bool leftShadow = shadow && kind % 2 == 1;
        // With a shadow one row and two columns are kept free, so the shadow stays on the screen.
        // Kinds 11 and 12 count as well, because their saved area is just as large.
        const int height = uniform(3, shadow ? 24 : 25);
        const int width = uniform(3, shadow ? 78 : 80);
        const int top = uniform(1, (shadow ? 24 : 25) - height + 1);
        // A shadow on the left needs two columns before the box, so it starts at 3 or later; with
        // the greatest width of 78 that leaves only column 3. One on the right must end its box by
        // column 78.
        const int left =
            leftShadow ? uniform(3, 80 - width + 1) : uniform(1, (shadow ? 78 : 80) - width + 1);
        const auto attr = [&] { return static_cast<std::uint8_t>(uniform(0, 255)); };
        BoxLook look{.shadowKind = kind};
        look.effect = uniform(0, 1);
        look.shadowAttr = attr();
        look.borderStyle = uniform(0, 16);
        look.borderAttr = attr();
        look.fillAttr = attr();
        OpenWindow({.top = top, .left = left, .height = height, .width = width}, look);
      }
      // Levels are checked from the last to the first, because each close uncovers the state
      // recorded just before that window opened.
      for (int i = depth - 1; i >= 0; --i) {
        CloseWindow();
        // A failed ASSERT returns from the lambda and so ends this trial only; the loop goes on
        // with the next one, whose InitWindowKit clears any windows still open.
        ASSERT_TRUE(PageIsBeforeWith(levels[i].page, {})) << "trial " << trial << ", level " << i;
        ASSERT_EQ(Console(), levels[i].console) << "trial " << trial << ", level " << i;
      }
      EXPECT_EQ(WindowDepth(), 0);
    });
  }
}

}  // namespace
}  // namespace quillmark::winkit
