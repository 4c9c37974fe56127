/*
 * Drives BarMenu with scripted keys on a headless machine and checks what it leaves in the menu
 * record, the menu globals and the screen cells. A test fills a record, RunMenu queues the keys,
 * opens a bordered window and runs the menu in it, and the test reads the results once the run has
 * ended. The window is fixed, so expected rows and columns are worked out from its top, left and
 * width.
 */
#include "winkit/bar_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/headless_run.h"
#include "winkit/frames.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"
#include "winkit/winkit_testing.h"

namespace quillmark::winkit {
namespace {

using platform::KeyPress;
using quillmark::testing::HeadlessRun;
using testing::Cell;
using testing::ScreenCell;
namespace scan = platform::scan;

// The four values differ, so a cell's attribute alone tells whether it is plain window, bar, hot
// letter or unavailable item.
constexpr std::uint8_t kWindowAttr = 0x1F, kBarAttr = 0x4F, kHotAttr = 0x1E, kDimAttr = 0x17;
// The border takes the outermost cells, so item k stands on row kTop + k and the inside runs from
// column 29 to 46.
constexpr int kTop = 9, kLeft = 28, kWidth = 20;  // rows 9 to 17, columns 28 to 47
constexpr int kExitBreak = platform::kExitBreak;

// A character key has scan code 0 and an extended key has character 0. The first test relies on
// this to tell an arrow from Enter or Esc.
KeyPress Key(char c) { return {static_cast<std::uint8_t>(c), 0}; }
KeyPress Ext(std::uint8_t scanCode) { return {0, scanCode}; }
const KeyPress kEnter = Key(13), kEsc = Key(27);

// Leaves CurrentItem, LastItem and the availability string as MenuRecord initialises them; a test
// that needs other values sets them afterwards. Pass at most fifteen items, since the sixteenth
// slot holds the availability string.
MenuRecord Record(std::vector<std::string> items, int style = 1, bool hot = true) {
  MenuRecord menu;
  for (std::size_t k = 0; k < items.size(); ++k) menu.ItemText[k] = items[k];
  menu.ItemCount = static_cast<int>(items.size());
  menu.BarAttr = kBarAttr;
  menu.HotAttr = kHotAttr;
  menu.DimAttr = kDimAttr;
  menu.BarStyle = style;
  menu.HotLetters = hot;
  return menu;
}

// Runs `menu` in a window as the main menu's, the keys scripted; the run
// ends with the break key if the menu is still waiting when they run out.
class BarMenuTest : public ::testing::Test {
 protected:
  // Each call runs on a fresh machine, which stays for the test to read.
  int RunMenu(MenuRecord& menu, const std::vector<KeyPress>& keys, bool arrowExit = false) {
    // Replaces the machine of the previous call, so a test must read its screen before it calls
    // RunMenu again.
    run_.emplace();
    for (const KeyPress& key : keys) run_->keys().Type(key);
    // The result is the run's exit code: 0 when BarMenu returned by itself, kExitBreak when the
    // keys ran out first.
    return testing::RunOnConsole(*run_, [&] {
      InitBackdrop();
      InitWindowKit();
      // A global, set on every run so that no case inherits the setting of the one before.
      MenuArrowExit = arrowExit;
      OpenWindow({.top = kTop, .left = kLeft, .height = 9, .width = kWidth},
                 {.fillAttr = kWindowAttr,
                  .borderAttr = kWindowAttr,
                  .borderStyle = 1,
                  .shadowAttr = 0x11});
      BarMenu(menu);
    });
  }
  std::optional<HeadlessRun> run_;
};

// Each item has its own first letter, and the lengths are both odd and even, so the rounding in
// the centring is covered too.
const std::vector<std::string> kFruit = {"Apples", "Bananas", "Cherries", "Dates", "Elder"};

TEST_F(BarMenuTest, KeysMoveTheBarOverAvailableItemsAndEndTheMenu) {
  struct Case {
    std::string marks;  // the availability string in slot 16
    int current, last;
    std::vector<KeyPress> keys;
    bool arrowExit;
    int chosen, lastAfter;
    bool menuChosen;
  };
  // The bar starts on `current`, or on `last` when `current` is 0, or on item 1 when both are 0;
  // an unavailable start moves on, as with marks 01110 and last 1, which gives item 2. Enter and
  // Esc leave LastItem alone, but leaving by an arrow stores the bar's place there: from item 2,
  // Down then Left gives CurrentItem 0 and LastItem 3.
  const std::vector<Case> cases = {
      {"", 0, 1, {kEnter}, false, 1, 1, true},
      {"", 0, 0, {kEnter}, false, 1, 0, true},
      {"", 0, 3, {kEnter}, false, 3, 3, true},
      {"", 1, 0, {Ext(scan::kUp), kEnter}, false, 5, 0, true},
      {"", 5, 0, {Ext(scan::kDown), kEnter}, false, 1, 0, true},
      {"", 3, 0, {Ext(scan::kDown), Ext(scan::kDown), kEnter}, false, 5, 0, true},
      {"", 3, 0, {Ext(scan::kHome), kEnter}, false, 1, 0, true},
      {"", 3, 0, {Ext(scan::kEnd), kEnter}, false, 5, 0, true},
      {"10111", 1, 0, {Ext(scan::kDown), kEnter}, false, 3, 0, true},
      {"10111", 3, 0, {Ext(scan::kUp), kEnter}, false, 1, 0, true},
      {"01110", 0, 1, {kEnter}, false, 2, 1, true},
      {"01110", 3, 0, {Ext(scan::kHome), kEnter}, false, 2, 0, true},
      {"01110", 3, 0, {Ext(scan::kEnd), kEnter}, false, 4, 0, true},
      {"01110", 2, 0, {Ext(scan::kUp), kEnter}, false, 4, 0, true},
      {"01110", 4, 0, {Ext(scan::kDown), kEnter}, false, 2, 0, true},
      // Positions past the end of the marks leave their items available.
      {"11", 4, 0, {Ext(scan::kDown), kEnter}, false, 5, 0, true},
      {"", 2, 4, {Ext(scan::kDown), kEsc}, false, 0, 4, false},
      {"", 2, 4, {Ext(scan::kLeft), Ext(scan::kRight), kEnter}, false, 2, 4, true},
      {"", 2, 4, {Ext(scan::kDown), Ext(scan::kLeft)}, true, 0, 3, true},
      {"", 2, 4, {Ext(scan::kRight)}, true, 0, 2, true},
      {"",
       2,
       0,
       {Key('x'), Key('\t'), Ext(scan::kF1), Ext(scan::kPgDn), kEnter},
       false,
       2,
       0,
       true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    MenuRecord menu = Record(kFruit);
    menu.ItemText[15] = c.marks;
    menu.CurrentItem = c.current;
    menu.LastItem = c.last;
    EXPECT_EQ(RunMenu(menu, c.keys, c.arrowExit), 0) << "case " << i;
    EXPECT_EQ(menu.CurrentItem, c.chosen) << "case " << i;
    EXPECT_EQ(menu.LastItem, c.lastAfter) << "case " << i;
    EXPECT_EQ(MenuChosen, c.menuChosen) << "case " << i;
    // Only the last key can have ended the menu. Enter and Esc have scan code 0, so a direction is
    // expected only when arrows may end it and the last key was one: -1 for Left, 1 for Right.
    const bool leftByArrow = c.arrowExit && c.keys.back().scanCode != 0;
    EXPECT_EQ(MenuDirection, leftByArrow ? (c.keys.back().scanCode == scan::kLeft ? -1 : 1) : 0)
        << "case " << i;
  }
}

TEST_F(BarMenuTest, FirstLettersChooseAvailableItemsAtOnceWhenHotLettersAreOn) {
  struct Case {
    bool hot;
    std::string marks;
    char letter;
    int exitCode, chosen, lastAfter;
  };
  // A letter that is accepted sets both CurrentItem and LastItem, without Enter. An ignored one
  // leaves them at 1 and 0, and the run ends with the break code.
  const std::vector<Case> cases = {
      {true, "", 'c', 0, 3, 3},
      {true, "", 'C', 0, 3, 3},
      {true, "", 'e', 0, 5, 5},
      {false, "", 'c', kExitBreak, 1, 0},  // ignored: the menu still waits
      {true, "11101", 'd', kExitBreak, 1, 0},
      {true, "", 'z', kExitBreak, 1, 0},
  };
  for (const Case& c : cases) {
    MenuRecord menu = Record(kFruit, 1, c.hot);
    menu.ItemText[15] = c.marks;
    menu.CurrentItem = 1;
    EXPECT_EQ(RunMenu(menu, {Key(c.letter)}), c.exitCode) << c.letter;
    EXPECT_EQ(menu.CurrentItem, c.chosen) << c.letter;
    EXPECT_EQ(menu.LastItem, c.lastAfter) << c.letter;
    // Holds for the ignored letters too, where the break key ended the run and no item was chosen.
    EXPECT_TRUE(MenuChosen);
  }
}

// Whichever way the menu ends, BarItem says where the bar stood.
TEST_F(BarMenuTest, BarItemIsWhereTheBarStoodAtTheEnd) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    bool arrowExit;
    int barItem;
  };
  // Esc shows why BarItem is needed beside CurrentItem: from item 2, two Downs put the bar on 4,
  // while CurrentItem becomes 0.
  const std::vector<Case> cases = {
      {"Enter", {Ext(scan::kDown), kEnter}, false, 3},
      {"a letter", {Key('e')}, false, 5},
      {"Esc", {Ext(scan::kDown), Ext(scan::kDown), kEsc}, false, 4},
      {"Left", {Ext(scan::kUp), Ext(scan::kLeft)}, true, 1},
  };
  for (const Case& c : cases) {
    MenuRecord menu = Record(kFruit);
    menu.CurrentItem = 2;
    ASSERT_EQ(RunMenu(menu, c.keys, c.arrowExit), 0) << c.name;
    EXPECT_EQ(menu.BarItem, c.barItem) << c.name;
  }
}

TEST_F(BarMenuTest, ALetterSharedByTwoItemsChoosesTheLaterOne) {
  MenuRecord menu = Record({"Save", "Quit", "Sort", "Print"});
  ASSERT_EQ(RunMenu(menu, {Key('s')}), 0);
  EXPECT_EQ(menu.CurrentItem, 3);
  // The bar, and only the bar, stands on the chosen item.
  EXPECT_EQ(ScreenCell(kTop + 3, kLeft + 1).attr, kBarAttr);
  // Column 29 is inside the border but left of the text, so the hot letter's colour cannot
  // interfere.
  EXPECT_EQ(ScreenCell(kTop + 1, kLeft + 1).attr, kWindowAttr);
}

TEST_F(BarMenuTest, TheMarkerStandsTwoColumnsLeftOfTheCentredText) {
  // The trailing blanks make every item 12 characters long, so each text starts in column 28 + 10
  // - 6 = 32 and the marker takes columns 30 and 31.
  MenuRecord menu = Record({"Enter Data  ", "Save File   ", "Quit To DOS "}, 3, false);
  ASSERT_EQ(RunMenu(menu, {Ext(scan::kDown), kEnter}), 0);
  for (int k = 1; k <= 3; ++k) {
    const int row = kTop + k;
    EXPECT_EQ(ScreenCell(row, 32).ch, static_cast<std::uint8_t>(menu.ItemText[k - 1][0]));
    const Cell markerLeft = k == 2 ? Cell{0xCD, kBarAttr} : Cell{' ', kWindowAttr};
    const Cell markerRight = k == 2 ? Cell{0x10, kBarAttr} : Cell{' ', kWindowAttr};
    EXPECT_EQ(ScreenCell(row, 30), markerLeft) << "item " << k;
    EXPECT_EQ(ScreenCell(row, 31), markerRight) << "item " << k;
    // In style 3 only the two marker cells take the bar's colour; the text keeps the window's,
    // even on the current row.
    EXPECT_EQ(ScreenCell(row, 32).attr, kWindowAttr);
  }
}

TEST_F(BarMenuTest, TheBarCoversTheWholeRowOrTheTextAndOneCellEachSide) {
  // An 8-character item in a 20-wide window at 28 starts in column 28 + 10 - 4 = 34.
  struct Case {
    int style;
    int from, to;
  };
  // Style 1 fills the inside, 29 to 46. In style 2 the text covers 34 to 41, and one more cell
  // each side gives 33 to 42.
  for (const Case& c : std::vector<Case>{{1, 29, 46}, {2, 33, 42}}) {
    MenuRecord menu = Record({"Eight ch", "Other"}, c.style, false);
    ASSERT_EQ(RunMenu(menu, {kEnter}), 0);
    // Includes the border columns 28 and 47, which the bar must not colour.
    for (int col = kLeft; col < kLeft + kWidth; ++col) {
      const bool bar = col >= c.from && col <= c.to;
      EXPECT_EQ(ScreenCell(kTop + 1, col).attr, bar ? kBarAttr : kWindowAttr)
          << "style " << c.style << ", column " << col;
    }
    EXPECT_EQ(ScreenCell(kTop + 1, 34).ch, 'E');
  }
}

TEST_F(BarMenuTest, MovingTheBarGivesTheRowBackItsColoursAndHotLetter) {
  MenuRecord menu = Record(kFruit);
  menu.ItemText[15] = "11101";
  // The bar goes from 1 over 2 to 3, and Esc leaves it painted there.
  ASSERT_EQ(RunMenu(menu, {Ext(scan::kDown), Ext(scan::kDown), kEsc}), 0);
  EXPECT_EQ(menu.CurrentItem, 0);
  for (int k = 1; k <= 5; ++k) {
    const int row = kTop + k;
    // Half the length is rounded down: Bananas, with 7 letters, starts in column 28 + 10 - 3 = 35.
    const int textCol = kLeft + kWidth / 2 - static_cast<int>(kFruit[k - 1].size()) / 2;
    const std::uint8_t rowAttr = k == 3 ? kBarAttr : k == 4 ? kDimAttr : kWindowAttr;
    // The bar's row and the unavailable row show no hot letter; their first character has the
    // colour of the rest of the row.
    const std::uint8_t firstAttr = k == 1 || k == 2 || k == 5 ? kHotAttr : rowAttr;
    for (int col = kLeft + 1; col < kLeft + kWidth - 1; ++col) {
      EXPECT_EQ(ScreenCell(row, col).attr, col == textCol ? firstAttr : rowAttr)
          << "item " << k << ", column " << col;
    }
    EXPECT_EQ(ScreenCell(row, textCol).ch, static_cast<std::uint8_t>(kFruit[k - 1][0]));
  }
}

// The same menu, its fourth item unavailable and the bar moved to the second,
// in each style.
TEST_F(BarMenuTest, MenuStylesMatchTheirGoldenScreens) {
  for (int style = 1; style <= 3; ++style) {
    MenuRecord menu = Record({"Enter Data  ", "Retrieve File", "Save File   ", "Print File  ",
                              "Info & Help ", "Quit To DOS "},
                             style, true);
    // Four marks for six items: the fourth is unavailable, and the last two, past the end, stay
    // available.
    menu.ItemText[15] = "1110";
    ASSERT_EQ(RunMenu(menu, {Ext(scan::kDown), kEnter}), 0);
    EXPECT_EQ(menu.CurrentItem, 2);
    EXPECT_TRUE(quillmark::testing::MatchesGoldenScreen(run_->machine(),
                                                        "menu_style_" + std::to_string(style)));
  }
}

}  // namespace
}  // namespace quillmark::winkit
