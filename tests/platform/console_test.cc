/*
 * Runs the text console on an emulated machine with no terminal and checks what reaches screen
 * memory, the BIOS cursor, the keyboard and the backend's records. A test usually queues its keys,
 * runs a body through RunStarted, which starts the console first, and compares the text and
 * attribute rows once the run is over. Console coordinates are 1-based and relative to the window,
 * while the machine's cursor and the row vectors count from 0, so many expected values differ by
 * one. When the break key ends a run, the rest of the body is skipped, and what must hold then is
 * checked after RunStarted returns.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/headless_run.h"

namespace quillmark::platform {
namespace {

using ::quillmark::testing::HeadlessRun;

// The character at 1-based screen column x and row y of the visible page.
std::uint8_t CharAt(int x, int y) { return *TheMachine().VisiblePage().Cell(y, x); }

// A screen row as 80 characters, with `text` from column x on a blank row.
std::string RowWith(int x, const std::string& text) {
  // The text replaces as many blanks as it has characters, so the row stays 80 wide as long as the
  // text ends by column 80. Column 21 is index 20.
  std::string row(kScreenColumns, ' ');
  row.replace(x - 1, text.size(), text);
  return row;
}

// `count` two-digit hex attributes, as ScreenAttrRows writes them.
std::string Attrs(int count, const char* attr) {
  // Two digits for each cell: Attrs(2, "07") gives "0707".
  std::string hex;
  for (int i = 0; i < count; ++i) hex += attr;
  return hex;
}

// Each test runs its body as a program on a fresh VGA in mode 3 with the
// console started.
class ConsoleTest : public ::testing::Test {
 protected:
  // Returns the exit code of the run. A break leaves the body at the call that saw it, so nothing
  // after that call may be counted on to run.
  int RunStarted(const std::function<void()>& body) {
    return run_.Run([&] {
      StartConsole();
      body();
    });
  }

  // GoogleTest builds a new fixture for each test, so no screen, key or cursor carries over. It
  // outlives the run, which lets a test read the screen afterwards.
  HeadlessRun run_;
};

TEST_F(ConsoleTest, StartsWithTheWholeScreenAndTheAttributeUnderTheCursor) {
  // The cell under the cursor blinks yellow on blue; the console takes its
  // colours without the blink.
  TheMachine().SetCursorPosition(4, 9);
  // The cursor was set to row 4, column 9 counted from 0, which is this cell at row 5, column 10
  // counted from 1. 9Eh is the blink bit 80h plus 1Eh, so 1Eh is what the console must take.
  TheMachine().Segment(kColorSegment).Cell(5, 10)[1] = 0x9E;
  RunStarted([] {
    const ConsoleWindow w = CurrentWindow();
    EXPECT_EQ(w.x1, 1);
    EXPECT_EQ(w.y1, 1);
    EXPECT_EQ(w.x2, 80);
    EXPECT_EQ(w.y2, 25);
    EXPECT_EQ(TextAttr(), 0x1E);
    EXPECT_EQ(CursorX(), 10);
    EXPECT_EQ(CursorY(), 5);
  });
}

// A start mode on a given adapter, and the mode expected once the console has started.
struct StartModeCase {
  AdapterModel model;
  std::uint8_t mode;
  std::uint8_t modeAfter;
};

// Does not use the fixture, because each case needs its own adapter and mode. Mode 7 is above
// three but is kept.
TEST(ConsoleStart, SwitchesModesAboveThreeButSevenToThree) {
  const std::vector<StartModeCase> cases = {
      {AdapterModel::kVga, 0, 0}, {AdapterModel::kVga, 1, 1}, {AdapterModel::kVga, 2, 2},
      {AdapterModel::kVga, 3, 3}, {AdapterModel::kVga, 4, 3}, {AdapterModel::kCga, 5, 3},
      {AdapterModel::kVga, 6, 3}, {AdapterModel::kMda, 7, 7}, {AdapterModel::kEgaMono, 7, 7},
  };
  for (const StartModeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode});
    HeadlessRun run(c.model, c.mode);
    // A mark in the page the start mode shows: a mode switch clears it.
    std::uint8_t* page = run.machine().VisiblePage().Cell(1, 1);
    page[0] = 'X';
    page[1] = 0x4F;
    StartConsole();
    EXPECT_EQ(run.machine().BiosByte(kBiosVideoMode), c.modeAfter);
    // The page pointer was taken before the start and is read again here. After a switch the cell
    // is blank in 07h. Without one the mark survives, and its attribute 4Fh, which has no blink
    // bit, becomes the console's own.
    const bool switched = c.mode != c.modeAfter;
    EXPECT_EQ(page[0], switched ? ' ' : 'X');
    EXPECT_EQ(TextAttr(), switched ? 0x07 : 0x4F);
  }
}

TEST_F(ConsoleTest, StartingAgainForgetsWindowAttributeAndPendingScanCode) {
  // An extended key, so that one GetKey call can leave its scan code pending.
  run_.keys().TypeNow({0, scan::kF1});
  RunStarted([] {
    SetWindow(10, 5, 20, 8);
    SetTextAttr(0x4E);
    // The first half of F1. The second half stays with the console until the next read, or until
    // the console starts again.
    EXPECT_EQ(GetKey(), 0);
    ASSERT_TRUE(KeyWaiting());
    TheMachine().SetCursorPosition(0, 0);
    // Nothing was written in 4Eh, so the cell under the cursor still holds 07h, and the restart
    // picks that up.
    StartConsole();
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(CurrentWindow().x1, 1);
    EXPECT_EQ(CurrentWindow().y2, 25);
    EXPECT_EQ(TextAttr(), 0x07);
  });
}

// The corners are inclusive and 1-based, so equal corners make a window of one cell.
struct WindowCase {
  int x1, y1, x2, y2;
  bool accepted;
};

// A window that reaches off the screen or has its corners crossed is refused whole, not cut to
// fit: {1, 1, 81, 25} changes nothing.
TEST_F(ConsoleTest, SetWindowAcceptsOnlyWindowsOnTheScreen) {
  const std::vector<WindowCase> cases = {
      {1, 1, 80, 25, true},  {2, 2, 79, 24, true},  {40, 12, 40, 12, true},  {80, 25, 80, 25, true},
      {0, 1, 80, 25, false}, {1, 0, 80, 25, false}, {1, 1, 81, 25, false},   {1, 1, 80, 26, false},
      {11, 5, 10, 8, false}, {10, 9, 20, 8, false}, {-5, -5, 10, 10, false},
  };
  RunStarted([&] {
    for (const WindowCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
      // Each case starts from a window and a cursor position that differ from those a success
      // would give, so a refused call that moved either one would show.
      SetWindow(5, 6, 30, 20);
      MoveCursor(3, 4);
      SetWindow(c.x1, c.y1, c.x2, c.y2);
      const ConsoleWindow w = CurrentWindow();
      if (c.accepted) {
        EXPECT_EQ((std::vector<int>{w.x1, w.y1, w.x2, w.y2}),
                  (std::vector<int>{c.x1, c.y1, c.x2, c.y2}));
        // An accepted window takes the cursor to its top left cell. For {2, 2, 79, 24} the BIOS
        // cursor is at column 1, row 1, counted from 0.
        EXPECT_EQ(TheMachine().cursorColumn(), c.x1 - 1);
        EXPECT_EQ(TheMachine().cursorRow(), c.y1 - 1);
      } else {
        EXPECT_EQ((std::vector<int>{w.x1, w.y1, w.x2, w.y2}), (std::vector<int>{5, 6, 30, 20}));
        EXPECT_EQ(CursorX(), 3);
        EXPECT_EQ(CursorY(), 4);
      }
    }
  });
}

// The position is relative to the window, and `moves` tells whether the cursor may go there.
struct MoveCase {
  int x, y;
  bool moves;
};

TEST_F(ConsoleTest, MoveCursorIsWindowRelativeAndIgnoresCellsOutside) {
  // A window 11 columns by 4 rows at screen column 10, row 5.
  const std::vector<MoveCase> cases = {
      {1, 1, true},   {11, 4, true}, {6, 2, true},   {0, 1, false},   {1, 0, false},
      {12, 1, false}, {1, 5, false}, {-1, 2, false}, {80, 25, false},
  };
  RunStarted([&] {
    SetWindow(10, 5, 20, 8);
    for (const MoveCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
      // A known position inside the window, to which an ignored move must leave the cursor.
      MoveCursor(2, 3);
      MoveCursor(c.x, c.y);
      EXPECT_EQ(CursorX(), c.moves ? c.x : 2);
      EXPECT_EQ(CursorY(), c.moves ? c.y : 3);
      // The BIOS cursor is the console's cursor.
      EXPECT_EQ(TheMachine().cursorColumn(), 10 + CursorX() - 2);
      // One is taken off for the 1-based window edge and one for the 1-based cursor: window row 3
      // in a window that starts at screen row 5 is screen row 7, BIOS row 6.
      EXPECT_EQ(TheMachine().cursorRow(), 5 + CursorY() - 2);
    }
  });
}

TEST_F(ConsoleTest, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  RunStarted([] {
    // 480 characters fill six rows exactly, and the cursor stops on row 7, so nothing scrolls and
    // the window below has text on all sides.
    WriteText(std::string(std::size_t{80} * 6, '#'));
    SetWindow(3, 2, 6, 4);
    SetTextAttr(0x1F);
    // Away from the top left cell, so that the cursor's return there is the work of ClearWindow.
    MoveCursor(4, 3);
    ClearWindow();
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 1);
  });
  const std::vector<std::string> text = run_.TextRows();
  const std::vector<std::string> attrs = run_.AttrRows();
  const std::string full(80, '#');
  // The window covers columns 3 to 6: two characters kept, four blanked, 74 kept.
  const std::string cleared = "##    " + std::string(74, '#');
  EXPECT_EQ(text[0], full);
  // Indices 1 to 3 are screen rows 2 to 4, the window's full height. The rows just above and below
  // must be untouched.
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(text[row], cleared);
    EXPECT_EQ(attrs[row], Attrs(2, "07") + Attrs(4, "1F") + Attrs(74, "07"));
  }
  EXPECT_EQ(text[4], full);
  EXPECT_EQ(attrs[4], Attrs(80, "07"));
}

// An attribute before and after one colour call. The low four bits are the foreground, the next
// three the background, and the top bit is the blink.
struct ColorCase {
  std::uint8_t before;
  bool foreground;  // else background
  int color;
  std::uint8_t after;
};

// A foreground above 15 turns the blink on and gives its low four bits as the colour. The test is
// the size, not bit 16: 47 is 32 + 15, yet 17h becomes 9Fh. A foreground up to 15 turns the blink
// off, as 9Fh with 3 gives 13h. A background uses its low three bits and leaves the blink alone: 9
// counts as 1, and 9Fh with 4 gives CFh.
TEST_F(ConsoleTest, ForegroundAndBackgroundSetTheirBits) {
  const std::vector<ColorCase> cases = {
      {0x07, true, 15, 0x0F},  {0x17, true, 14, 0x1E}, {0x17, true, 31, 0x9F},
      {0x17, true, 16, 0x90},  {0x9F, true, 3, 0x13},  {0x17, true, 47, 0x9F},
      {0x07, false, 1, 0x17},  {0x9F, false, 4, 0xCF}, {0x1E, false, 9, 0x1E},
      {0x1E, false, 15, 0x7E}, {0x7E, false, 0, 0x0E},
  };
  RunStarted([&] {
    for (const ColorCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << std::hex << int{c.before} << " " << c.foreground << " "
                                        << std::dec << c.color);
      SetTextAttr(c.before);
      if (c.foreground) {
        SetForeground(c.color);
      } else {
        SetBackground(c.color);
      }
      EXPECT_EQ(TextAttr(), c.after);
    }
  });
}

TEST_F(ConsoleTest, TextWrapsAtTheWindowEdgeAndScrollsTheWindowUp) {
  RunStarted([] {
    WriteText(std::string(std::size_t{80} * 10, '.'));
    // Five columns by three rows, so 13 letters fill two rows and three cells of the last.
    SetWindow(11, 3, 15, 5);
    SetTextAttr(0x1E);
    WriteText("abcdefghijklm");  // rows 3 and 4, three letters on row 5
    SetTextAttr(0x2F);
    // The scroll comes as soon as "o" fills the last cell, not when the next letter needs room.
    // "p" and "q" then land on the new row, which leaves the cursor in column 3.
    WriteText("nopq");  // fills row 5, scrolls, two letters on the new row
    EXPECT_EQ(CursorX(), 3);
    EXPECT_EQ(CursorY(), 3);
  });
  const std::vector<std::string> text = run_.TextRows();
  const std::vector<std::string> attrs = run_.AttrRows();
  const std::string dots(80, '.');
  EXPECT_EQ(text[1], dots);
  EXPECT_EQ(text[2], std::string(10, '.') + "fghij" + std::string(65, '.'));
  EXPECT_EQ(text[3], std::string(10, '.') + "klmno" + std::string(65, '.'));
  EXPECT_EQ(text[4], std::string(10, '.') + "pq   " + std::string(65, '.'));
  EXPECT_EQ(text[5], dots);
  EXPECT_EQ(attrs[2], Attrs(10, "07") + Attrs(5, "1E") + Attrs(65, "07"));
  // A scroll moves attributes along with characters: "klm" keeps 1Eh and "no" keeps 2Fh.
  EXPECT_EQ(attrs[3], Attrs(10, "07") + Attrs(3, "1E") + Attrs(2, "2F") + Attrs(65, "07"));
  // The new bottom row is blank in the attribute in force when it scrolled in.
  EXPECT_EQ(attrs[4], Attrs(10, "07") + Attrs(5, "2F") + Attrs(65, "07"));
}

TEST_F(ConsoleTest, ControlCodesMoveTheCursorAndRingTheBell) {
  std::vector<std::string> before;
  RunStarted([&] {
    SetWindow(21, 11, 40, 13);
    // A line feed keeps the column, and only a carriage return goes to column 1. "T" replaces the
    // "t" of "two", the first backspace returns to column 1, the second has nowhere to go, and "x"
    // replaces "T". The line feed then leaves the cursor in column 2, where "!" is written.
    WriteText("one\r\ntwo\rT\x08\x08x\n!");
    before = run_.TextRows();
    WriteText("\a\a");
    // A carriage return and a line feed together, so "end" starts in column 1.
    WriteLine();  // below the bottom row: a scroll
    // The line feed after "end" scrolls but stays in column 4, so "last" takes columns 4 to 7. The
    // final line feed scrolls once more and leaves the cursor in column 8.
    WriteText("end\nlast\n");
    EXPECT_EQ(CursorX(), 8);
    EXPECT_EQ(CursorY(), 3);
  });
  EXPECT_EQ(run_.backend().beeps(), 2);
  EXPECT_EQ(before[10], RowWith(21, "one"));
  EXPECT_EQ(before[11], RowWith(21, "xwo"));
  EXPECT_EQ(before[12], RowWith(21, " !"));
  const std::vector<std::string> text = run_.TextRows();
  EXPECT_EQ(text[9], std::string(80, ' '));
  EXPECT_EQ(text[10], RowWith(21, "end"));
  EXPECT_EQ(text[11], RowWith(21, "   last"));
  EXPECT_EQ(text[12], std::string(80, ' '));
  EXPECT_EQ(text[13], std::string(80, ' '));
}

TEST_F(ConsoleTest, BackspaceStopsAtTheLeftEdgeAndCarriageReturnGoesThere) {
  RunStarted([] {
    SetWindow(5, 1, 15, 3);
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // last \x08. Two of the four backspaces have no effect, and "c" overwrites "a".
    WriteText(
        "ab\x08\x08\x08\x08"
        "c");
    EXPECT_EQ(CursorX(), 2);
    MoveCursor(9, 2);
    WriteText("\r");
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 2);
  });
  EXPECT_EQ(run_.TextRows()[0], RowWith(5, "cb"));
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheScreenScrollsTheWholeScreen) {
  RunStarted([] {
    WriteText("top");
    MoveCursor(1, 25);
    // Exactly 80 characters, so the bar lands in the bottom right cell and the screen moves up a
    // row at once. The line ends on row 24, and "top" leaves the screen.
    WriteText(std::string(79, '-') + "|");
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 25);
  });
  const std::vector<std::string> text = run_.TextRows();
  EXPECT_EQ(text[0], std::string(80, ' '));
  EXPECT_EQ(text[23], std::string(79, '-') + "|");
  EXPECT_EQ(text[24], std::string(80, ' '));
}

TEST_F(ConsoleTest, TextOutsideTheWindowsCursorLandsInTheWindow) {
  RunStarted([] {
    SetWindow(2, 2, 10, 4);
    // A BIOS call may leave the cursor anywhere, even off the screen.
    TheMachine().SetCursorPosition(0, 200);
    // Row 0 and column 200 are brought to the nearest cell of the window, its top right one at
    // (10, 2). "x" fills it, and "y" wraps to (2, 3).
    WriteText("xy");
    TheMachine().SetCursorPosition(250, 0);
    // Row 250 and column 0 come to the bottom left cell, (2, 4).
    WriteText("z");
  });
  EXPECT_EQ(CharAt(10, 2), 'x');
  EXPECT_EQ(CharAt(2, 3), 'y');
  EXPECT_EQ(CharAt(2, 4), 'z');
}

TEST(ConsoleMono, WritesGoToTheMonochromePageInModeSeven) {
  HeadlessRun run(AdapterModel::kMda, 7);
  run.Run([] {
    StartConsole();
    WriteText("mono");
  });
  const std::uint8_t* mono = run.machine().Segment(kMonoSegment).Cell(1, 1);
  const std::uint8_t* color = run.machine().Segment(kColorSegment).Cell(1, 1);
  // Character and attribute bytes alternate in screen memory, so four letters in attribute 07h
  // take eight bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mono), 8), "m\x07o\x07n\x07o\x07");
  EXPECT_EQ(color[0], ' ');
  EXPECT_EQ(run.TextRows()[0], RowWith(1, "mono"));
}

TEST_F(ConsoleTest, AWindowOfColouredTextAsTheUserSeesIt) {
  RunStarted([] {
    SetBackground(1);
    SetForeground(15);
    ClearWindow();
    WriteText("Whole screen in white on blue");
    SetWindow(21, 6, 60, 12);
    SetBackground(4);
    SetForeground(14);
    ClearWindow();
    for (int line = 1; line <= 9; ++line) {
      // 44 characters in a window 40 wide take two rows. Nine such lines need 18 rows where there
      // are seven, so the picture also covers scrolling in colour.
      WriteText("Line " + std::to_string(line) + ": text long enough to wrap at the edge");
      WriteLine();
    }
    // Above 15, so it adds the blink: on background 4 the attribute becomes CFh.
    SetForeground(31);
    WriteText("blinking \xB0\xB1\xB2\xDB");
  });
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(run_.machine(), "console_window"));
}

TEST_F(ConsoleTest, ExtendedKeysComeAsZeroThenTheirScanCode) {
  run_.keys().Type("a");
  run_.keys().TypeExtended(scan::kUp);
  run_.keys().Type("\r");
  run_.keys().TypeExtended(scan::kCtrlDel);
  std::vector<int> keys;
  std::vector<bool> waiting;
  RunStarted([&] {
    // Six reads for four keys, because each of the two extended keys takes two.
    for (int i = 0; i < 6; ++i) {
      keys.push_back(GetKey());
      waiting.push_back(KeyWaiting());
    }
  });
  EXPECT_EQ(keys, (std::vector<int>{'a', 0, scan::kUp, '\r', 0, scan::kCtrlDel}));
  // Only the pending scan code waits: scripted keys arrive at blocking reads.
  EXPECT_EQ(waiting, (std::vector<bool>{false, true, false, false, true, false}));
}

TEST_F(ConsoleTest, AWholeKeyLeavesNoScanCodeWaiting) {
  run_.keys().TypeExtended(scan::kPgDn);
  run_.keys().Type("q");
  std::vector<KeyPress> keys;
  bool waiting = true;
  RunStarted([&] {
    // Takes both halves in one call, so the poll that follows finds no pending scan code, unlike
    // after GetKey.
    keys.push_back(GetWholeKey());
    waiting = KeyWaiting();
    keys.push_back(GetWholeKey());
  });
  EXPECT_EQ(keys, (std::vector<KeyPress>{{0, scan::kPgDn}, {'q', 0}}));
  EXPECT_FALSE(waiting);
}

TEST_F(ConsoleTest, GetKeyShowsTheScreenBeforeItBlocks) {
  run_.keys().Type("ab");
  run_.keys().TypeNow({'z', 0});
  RunStarted([&] {
    // The start may have shown the screen already, so only the difference from this count matters.
    const long presents = run_.backend().presents();
    EXPECT_EQ(GetKey(), 'z');  // already waiting: no wait, nothing shown
    EXPECT_EQ(run_.backend().presents(), presents);
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(GetKey(), 'b');
    // One presentation for each of the two reads that had to wait.
    EXPECT_EQ(run_.backend().presents(), presents + 2);
  });
}

TEST_F(ConsoleTest, KeyWaitingPollsTheKeyboard) {
  run_.keys().TypeAfterPolls({'k', 0}, 3);
  std::vector<bool> waiting;
  RunStarted([&] {
    // The key arrives at the third poll and is still there at the fourth, since a poll does not
    // take it. GetKey then finds it waiting and adds no poll of its own.
    for (int i = 0; i < 4; ++i) waiting.push_back(KeyWaiting());
    EXPECT_EQ(GetKey(), 'k');
    EXPECT_EQ(run_.backend().polls(), 4);
  });
  EXPECT_EQ(waiting, (std::vector<bool>{false, false, true, true}));
}

TEST_F(ConsoleTest, BreakDuringAKeyWaitEndsTheRunWithCaretC) {
  run_.keys().Type("q");
  bool reachedEnd = false;
  const int code = RunStarted([&] {
    SetWindow(1, 1, 80, 25);
    WriteText("Name: ");
    EXPECT_EQ(GetKey(), 'q');
    GetKey();  // the script is empty: the break key
    reachedEnd = true;
  });
  EXPECT_EQ(code, kExitBreak);
  EXPECT_FALSE(reachedEnd);
  EXPECT_TRUE(run_.backend().closed());
  EXPECT_EQ(run_.backend().linesLeft(), (std::vector<std::string>{"^C"}));
  // The caret text goes where the cursor stood, after the prompt, and the cursor then moves to the
  // start of the next row. The backend is left with "^C" alone, not the whole screen row.
  EXPECT_EQ(run_.TextRows()[0], RowWith(1, "Name: ^C"));
  EXPECT_EQ(run_.machine().cursorRow(), 1);
  EXPECT_EQ(run_.machine().cursorColumn(), 0);
  // The request is used up by the break it caused.
  EXPECT_FALSE(run_.machine().breakRequested);
}

TEST_F(ConsoleTest, BreakSeenByAPollEmptiesTheKeyboard) {
  run_.keys().TypeNow({'a', 0});
  run_.keys().TypeNow({'b', 0});
  const int code = RunStarted([] {
    // Sets the request directly, as if the break key had been pressed while both keys were still
    // unread.
    TheMachine().breakRequested = true;
    KeyWaiting();
    ADD_FAILURE() << "the poll did not end the run";
  });
  EXPECT_EQ(code, kExitBreak);
  // Keys typed before the break are thrown away with it.
  EXPECT_TRUE(run_.machine().keyboard().empty());
  EXPECT_EQ(run_.backend().linesLeft(), (std::vector<std::string>{"^C"}));
  EXPECT_EQ(run_.TextRows()[0], RowWith(1, "^C"));
}

TEST_F(ConsoleTest, BreakIsSeenBeforeKeysAlreadyWaiting) {
  run_.keys().TypeNow({'a', 0});
  const int code = RunStarted([] {
    // The request must win over the key that GetKey could return at once.
    TheMachine().breakRequested = true;
    GetKey();
    ADD_FAILURE() << "the key read did not end the run";
  });
  EXPECT_EQ(code, kExitBreak);
  EXPECT_TRUE(run_.machine().keyboard().empty());
}

TEST_F(ConsoleTest, LinesAboveTheCursorAreTheScreenRowsTrimmed) {
  std::vector<std::string> lines;
  RunStarted([&] {
    WriteText("Thanks   ");
    WriteLine();
    WriteLine();
    WriteText("\xC4\xC4 box \xB3");
    // Row 4 gets only blanks and must come back as an empty line, not be left out.
    MoveCursor(40, 4);
    WriteText("   ");
    WriteLine();
    lines = ScreenLinesAboveCursor();
  });
  // Trailing blanks go, inner ones stay, and code page 437 bytes come back as UTF-8. The cursor is
  // on row 5, so there are four lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"Thanks", "", "── box │", ""}));
}

TEST_F(ConsoleTest, NoLinesAboveACursorOnTheTopRow) {
  // Starts with an entry, so the check fails if the result is never assigned.
  std::vector<std::string> lines{"unset"};
  RunStarted([&] {
    WriteText("only the top row");
    // The cursor's own row is not above it, so its text is not returned.
    lines = ScreenLinesAboveCursor();
  });
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace quillmark::platform
