/*
 * Checks the routines that write straight into screen memory, the two ways of building an
 * attribute, the cursor's hiding bit and the detection of mode and adapter. The screen tests write
 * over a patterned page and compare all of it with an earlier copy plus the cells expected to
 * change. The later tests build their own machine where they need one, because the adapter model
 * and the BIOS mode byte decide which page is written or which answer comes back. Rows and columns
 * count from 1 throughout.
 */
#include "winkit/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cursor_shape.h"
#include "platform/machine.h"
#include "support/headless_run.h"
#include "winkit/winkit_testing.h"

namespace quillmark::winkit {
namespace {

using platform::AdapterModel;
using quillmark::testing::HeadlessRun;
using testing::Cell;
using testing::FillWithPattern;
using testing::PageIsBeforeWith;
using testing::PlacedCell;
using testing::ScreenCell;
using testing::VisiblePage;

// The cells a text takes from (row, col), running on at the next row's start.
std::vector<PlacedCell> TextCells(int row, int col, std::string_view text, std::uint8_t attr) {
  std::vector<PlacedCell> cells;
  for (char c : text) {
    cells.push_back({row, col, {static_cast<std::uint8_t>(c), attr}});
    // The column steps on after each cell, and past 80 it returns to 1 on the next row. A text of
    // four from row 1, column 79 so takes columns 79 and 80, then columns 1 and 2 of row 2.
    if (++col > 80) col = 1, ++row;
  }
  return cells;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { FillWithPattern(); }
  HeadlessRun run_;
};

struct TextCase {
  int row, col;
  std::string text;
  std::vector<PlacedCell> cells;
};

TEST_F(ScreenTest, WriteDirectWritesConsecutiveCellsAndWrapsAtTheRightEdge) {
  const std::vector<TextCase> cases = {
      {5, 10, "", {}},
      {5, 10, "Hi", TextCells(5, 10, "Hi", 0x1E)},
      {1,
       79,
       "Wrap",
       {{1, 79, {'W', 0x1E}}, {1, 80, {'r', 0x1E}}, {2, 1, {'a', 0x1E}}, {2, 2, {'p', 0x1E}}}},
      {25, 1, std::string(80, '\xC4'), TextCells(25, 1, std::string(80, '\xC4'), 0x1E)},
  };
  for (const TextCase& c : cases) {
    // The pattern is laid afresh for each case, so text left by an earlier one cannot pass for a
    // correct write.
    FillWithPattern();
    const testing::Page before = VisiblePage();
    WriteDirect(c.row, c.col, c.text, 0x1E);
    EXPECT_TRUE(PageIsBeforeWith(before, c.cells)) << '"' << c.text << '"';
  }
}

TEST_F(ScreenTest, WriteCenteredStartsAtTheMiddleLessHalfTheLength) {
  struct Case {
    std::string text;
    int startCol;
  };
  // The middle is (2 + 75) div 2 = 38, and half the length, rounded down, is taken off: 20
  // characters start at 28, and the 3 of "odd" at 38 - 1 = 37. The empty text's column is never
  // used, since it yields no cells.
  const std::vector<Case> cases = {
      {std::string(20, 'x'), 28}, {std::string(10, 'y'), 33}, {"odd", 37}, {"", 1}};
  for (const Case& c : cases) {
    FillWithPattern();
    const testing::Page before = VisiblePage();
    WriteCentered(3, 2, 75, c.text, 0x70);
    EXPECT_TRUE(PageIsBeforeWith(before, TextCells(3, c.startCol, c.text, 0x70))) << c.text;
  }
}

TEST_F(ScreenTest, TextsCountOnlyTheirFirst255Characters) {
  const testing::Page before = VisiblePage();
  // Of the 300 characters 255 may land: rows 1 to 3 take 240 and row 4 the remaining 15. The
  // comparison of the whole page shows that the other 45 are dropped.
  const std::string text(300, 'z');
  WriteDirect(1, 1, text, 0x07);
  EXPECT_TRUE(PageIsBeforeWith(before, TextCells(1, 1, text.substr(0, 255), 0x07)));
}

TEST_F(ScreenTest, RectanglesFillPaintAndComeBackExactly) {
  FillCells(kWholeScreen, ' ', 0x07);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(ScreenCell(row, col), (Cell{' ', 0x07}));
  }

  FillWithPattern();
  testing::Page before = VisiblePage();
  PaintCells({.top = 4, .left = 70, .height = 3, .width = 11}, 0x4E);
  std::vector<PlacedCell> painted;
  for (int row = 4; row <= 6; ++row) {
    for (int col = 70; col <= 80; ++col) {
      // Painting changes the attribute alone, so the expected character comes from the page as it
      // was before.
      painted.push_back({row, col, {testing::CellOf(before, row, col).ch, 0x4E}});
    }
  }
  EXPECT_TRUE(PageIsBeforeWith(before, painted));

  FillWithPattern(11);
  before = VisiblePage();
  // Two bytes for each of the 5 x 17 cells make 170. The caller owns the buffer and must size it,
  // as SaveCells receives only a pointer.
  std::vector<std::uint8_t> buffer(std::size_t{2} * 5 * 17);
  const Rect saved{.top = 8, .left = 30, .height = 5, .width = 17};
  SaveCells(saved, buffer.data());
  // The buffer holds the rectangle row by row, character then attribute.
  EXPECT_EQ(buffer[0], testing::CellOf(before, 8, 30).ch);
  // One full row takes 2 * 17 = 34 bytes, so byte 34 is the first character of row 9 and byte 35
  // its attribute.
  EXPECT_EQ(buffer[2 * 17 + 1], testing::CellOf(before, 9, 30).attr);
  // Cell 4 * 17 + 16 = 84 is the last of the rectangle; its character stands at byte 168 and its
  // attribute ends the buffer at 169.
  EXPECT_EQ(buffer[std::size_t{2} * (4 * 17 + 16)], testing::CellOf(before, 12, 46).ch);
  // Everything is overwritten first, so the old cells can come back only from the buffer. The text
  // then crosses the rectangle's right edge, from column 35 to 58.
  FillCells(kWholeScreen, 0xB1, 0x1F);
  WriteDirect(10, 35, "over the saved rectangle", 0x4F);
  RestoreCells(saved, buffer.data());
  for (int row = 8; row <= 12; ++row) {
    for (int col = 30; col <= 46; ++col) {
      ASSERT_EQ(ScreenCell(row, col), testing::CellOf(before, row, col)) << row << "," << col;
    }
  }
  // One neighbour above, one to the right and one below must still show the fill, which proves
  // that restoring stops at the edges.
  EXPECT_EQ(ScreenCell(7, 30), (Cell{0xB1, 0x1F}));
  EXPECT_EQ(ScreenCell(8, 47), (Cell{0xB1, 0x1F}));
  EXPECT_EQ(ScreenCell(13, 46), (Cell{0xB1, 0x1F}));
}

TEST_F(ScreenTest, CellsOffThePageAreLeftAloneAndNothingBeyondItIsTouched) {
  const testing::Page before = VisiblePage();
  // Only "a" and "b" fit on the last row; the rest would run on to row 26 and must be dropped. The
  // fill that follows covers both, so row 25 is expected to hold only '#'.
  WriteDirect(25, 79, "abcdef", 0x07);
  // The rectangles are cut to the page: of rows 24 to 28 only 24 and 25 are filled, and of rows 0
  // and 1 only row 1 is painted.
  FillCells({.top = 24, .left = 1, .height = 5, .width = 80}, '#', 0x70);
  PaintCells({.top = 0, .left = 1, .height = 2, .width = 80}, 0x12);
  PutCell(26, 1, '!', 0x07);
  std::vector<PlacedCell> cells;
  for (int col = 1; col <= 80; ++col) {
    cells.push_back({1, col, {testing::CellOf(before, 1, col).ch, 0x12}});
    cells.push_back({24, col, {'#', 0x70}});
    cells.push_back({25, col, {'#', 0x70}});
  }
  EXPECT_TRUE(PageIsBeforeWith(before, cells));
}

TEST(ScreenMemoryTest, TheModeInForceChoosesThePageOnEveryCall) {
  HeadlessRun run(AdapterModel::kMda, 7);
  platform::Machine& machine = run.machine();
  // The colour page is copied before any write, to show later that output in mode 7 leaves it as
  // it was.
  const testing::Page colour = testing::PageBytes(machine.Segment(platform::kColorSegment));
  WriteDirect(2, 3, "mono", 0x0F);
  PutCell(3, 3, 'M', 0x70);
  EXPECT_EQ(testing::CellOf(machine.Segment(platform::kMonoSegment), 2, 4), (Cell{'o', 0x0F}));
  EXPECT_EQ(testing::CellOf(machine.Segment(platform::kMonoSegment), 3, 3), (Cell{'M', 0x70}));
  EXPECT_EQ(testing::PageBytes(machine.Segment(platform::kColorSegment)), colour);

  // A mode change between two calls is followed at once.
  machine.SetBiosByte(platform::kBiosVideoMode, 3);
  FillCells({.top = 5, .left = 5, .height = 1, .width = 2}, 'C', 0x1F);
  EXPECT_EQ(testing::CellOf(machine.Segment(platform::kColorSegment), 5, 6), (Cell{'C', 0x1F}));
  EXPECT_EQ(testing::CellOf(machine.Segment(platform::kMonoSegment), 5, 6), (Cell{' ', 0x07}));
}

TEST(AttributeTest, ColorAttrDropsTheBackgroundsBrightBitAndBlinksForForegroundsFrom16) {
  struct Case {
    int fore, back;
    std::uint8_t attr;
  };
  // The background keeps its low three bits, so 15 on 9 becomes 15 on 1, or 0x1F. A foreground
  // from 16 sets bit 0x80 and keeps its low four bits: 31 on 1 gives 0x0F + 0x10 + 0x80 = 0x9F.
  for (const Case& c : std::vector<Case>{{15, 1, 0x1F},
                                         {14, 1, 0x1E},
                                         {1, 1, 0x11},
                                         {15, 0, 0x0F},
                                         {0, 0, 0x00},
                                         {31, 1, 0x9F},
                                         {15, 9, 0x1F},
                                         {16, 7, 0xF0},
                                         {7, 0, 0x07},
                                         {4, 15, 0x74}}) {
    EXPECT_EQ(ColorAttr(c.fore, c.back), c.attr) << c.fore << " on " << c.back;
  }
}

TEST(AttributeTest, ComposeAttrKeepsTheBackgroundsBrightBit) {
  struct Case {
    int fore, back;
    std::uint8_t attr;
  };
  // Here four background bits survive, so 15 on 9 gives 0x9F, where ColorAttr gives 0x1F. A
  // background of 16 has none of them set and leaves 0x0F.
  for (const Case& c : std::vector<Case>{{7, 0, 0x07},
                                         {15, 9, 0x9F},
                                         {15, 1, 0x1F},
                                         {0, 15, 0xF0},
                                         {31, 1, 0x9F},
                                         {15, 16, 0x0F}}) {
    EXPECT_EQ(ComposeAttr(c.fore, c.back), c.attr) << c.fore << " on " << c.back;
  }
  // Blinking foregrounds on the eight true backgrounds give what ColorAttr gives.
  for (int fore = 16; fore <= 31; ++fore) {
    for (int back = 0; back <= 7; ++back) EXPECT_EQ(ComposeAttr(fore, back), ColorAttr(fore, back));
  }
}

TEST(CursorTest, OffAndOnToggleOnlyTheHidingBitAndRepeatHarmlessly) {
  HeadlessRun run;
  platform::Machine& machine = run.machine();
  // A shape of its own, to see that it is kept.
  platform::SetCursorShape({.startLine = 0x0B, .endLine = 0x0C});

  CursorOff();
  EXPECT_FALSE(machine.CursorVisible());
  // Hiding sets bit 0x20 of the start line and leaves the rest: 0x0B becomes 0x2B and the end line
  // stays 0x0C.
  EXPECT_EQ(machine.cursorShape(), 0x2B0C);
  CursorOff();
  EXPECT_EQ(machine.cursorShape(), 0x2B0C);
  CursorOn();
  EXPECT_TRUE(machine.CursorVisible());
  EXPECT_EQ(machine.cursorShape(), 0x0B0C);
  CursorOn();
  EXPECT_EQ(machine.cursorShape(), 0x0B0C);
}

TEST(VideoTest, CurrentVideoModeAsksTheBiosAndRemembersTheMode) {
  HeadlessRun run(AdapterModel::kVga, 1);
  EXPECT_EQ(CurrentVideoMode(), 1);
  EXPECT_EQ(LastVideoMode(), 1);
  // A second machine takes over while the first still exists. The remembered mode stays 1 until
  // CurrentVideoMode asks again, so the order of these three checks matters.
  HeadlessRun mono(AdapterModel::kMda, 7);
  EXPECT_EQ(LastVideoMode(), 1);
  EXPECT_EQ(CurrentVideoMode(), 7);
  EXPECT_EQ(LastVideoMode(), 7);
}

TEST(VideoTest, DetectAdapterProbesTheBiosInOrder) {
  struct Case {
    AdapterModel model;
    std::uint8_t startMode;
    std::uint8_t activeMode;  // the mode byte when the probes run
    std::uint8_t adapter;
  };
  const std::vector<Case> cases = {
      {AdapterModel::kMda, 7, 7, 0},     {AdapterModel::kCga, 3, 3, 1},
      {AdapterModel::kCga, 1, 1, 1},     {AdapterModel::kEgaColor, 3, 3, 2},
      {AdapterModel::kEgaMono, 7, 7, 2}, {AdapterModel::kEgaColor, 3, 7, 0},
      {AdapterModel::kEgaMono, 7, 3, 1}, {AdapterModel::kMcga, 3, 3, 3},
      {AdapterModel::kVga, 3, 3, 4},     {AdapterModel::kVga, 0, 0, 4},
      {AdapterModel::kVga, 3, 7, 4},
  };
  for (const Case& c : cases) {
    HeadlessRun run(c.model, c.startMode);
    // Only the mode byte is changed, not the adapter. A colour EGA with mode 7 is then reported as
    // 0 and a monochrome one with mode 3 as 1, while a VGA stays 4 whatever the byte says.
    run.machine().SetBiosByte(platform::kBiosVideoMode, c.activeMode);
    EXPECT_EQ(DetectAdapter(), c.adapter)
        << "model " << static_cast<int>(c.model) << ", mode " << int{c.activeMode};
    EXPECT_EQ(LastVideoMode(), c.activeMode);
  }
}

}  // namespace
}  // namespace quillmark::winkit
