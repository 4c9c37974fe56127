/*
 * Writes text into a window of the machine's visible page and hands out its buffered keys one byte
 * at a time. The window, attribute and pending scan code are kept in Console, while the cursor and
 * the cells belong to the machine and are looked up afresh at each use. Writing changes only the
 * page; the backend is given it to show when GetKey finds no key buffered or KeyWaiting polls.
 */
#include "platform/console.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace quillmark::platform {
namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBlank = 0x20;
constexpr char kCarriageReturn = 13, kLineFeed = 10, kBackspace = 8, kBell = 7;

// Console state; StartConsole sets all of it afresh.
struct ConsoleState {
  ConsoleWindow window{1, 1, kScreenColumns, kScreenRows};
  std::uint8_t attr = 0x07;
  // Holds the second half of an extended key between two GetKey calls; GetKey returns it ahead of
  // the break check and the buffer.
  std::optional<std::uint8_t> pendingScanCode;
};
ConsoleState Console;

// The console's cursor is the BIOS cursor, 0-based; these give it 1-based
// screen coordinates.
int ScreenX() { return TheMachine().cursorColumn() + 1; }
int ScreenY() { return TheMachine().cursorRow() + 1; }
void PlaceCursor(int screenX, int screenY) {
  TheMachine().SetCursorPosition(screenY - 1, screenX - 1);
}

// A cell of the page the current video mode shows.
std::uint8_t* CellAt(int screenX, int screenY) {
  return TheMachine().VisiblePage().Cell(screenY, screenX);
}

void BlankRow(int screenY) {
  for (int x = Console.window.x1; x <= Console.window.x2; ++x) {
    std::uint8_t* cell = CellAt(x, screenY);
    cell[0] = kBlank;
    cell[1] = Console.attr;
  }
}

void ScrollWindowUp() {
  const ConsoleWindow& w = Console.window;
  const int rowBytes = (w.x2 - w.x1 + 1) * 2;
  // Top to bottom, so that each row is copied up before it is overwritten. A cell is two bytes,
  // character and attribute, so a row of 80 cells moves 160; a window of one row skips the loop
  // and is just blanked.
  for (int y = w.y1; y < w.y2; ++y) std::copy_n(CellAt(w.x1, y + 1), rowBytes, CellAt(w.x1, y));
  BlankRow(w.y2);
}

// The cursor to the next row of the window, scrolling below the bottom row.
void NextRow() {
  if (ScreenY() < Console.window.y2) {
    PlaceCursor(ScreenX(), ScreenY() + 1);
  } else {
    ScrollWindowUp();
  }
}

void PutCharacter(std::uint8_t character) {
  // The BIOS cursor may have been put anywhere, even off the screen, by a
  // BIOS call; text always lands inside the window.
  const ConsoleWindow& w = Console.window;
  PlaceCursor(std::clamp(ScreenX(), w.x1, w.x2), std::clamp(ScreenY(), w.y1, w.y2));
  std::uint8_t* cell = CellAt(ScreenX(), ScreenY());
  cell[0] = character;
  cell[1] = Console.attr;
  if (ScreenX() < Console.window.x2) {
    PlaceCursor(ScreenX() + 1, ScreenY());
  } else {
    // The column is reset first because NextRow keeps it.
    PlaceCursor(Console.window.x1, ScreenY());
    NextRow();
  }
}

// Ctrl-Break: what a PC's console does when it sees the break key while the
// program reads the keyboard.
[[noreturn]] void BreakProgram() {
  Machine& machine = TheMachine();
  // The flag, the buffered keys and a half-read extended key are all dropped, so that no later
  // read finds them.
  machine.breakRequested = false;
  machine.keyboard().clear();
  Console.pendingScanCode.reset();
  WriteText("^C");
  WriteLine();
  EndProgram(kExitBreak, {"^C"});
}

void CheckBreak() {
  if (TheMachine().breakRequested) BreakProgram();
}

}  // namespace

void StartConsole() {
  Machine& machine = TheMachine();
  const std::uint8_t mode = machine.BiosByte(kBiosVideoMode);
  // Modes 0 to 3 and 7 are text modes, whose cells are the character and attribute pairs used
  // here.
  if (mode != 7 && mode > 3) {
    Registers registers;
    registers.ax = 0x0003;
    machine.VideoBios(registers);
  }
  Console = ConsoleState{};
  // A cursor left off the screen would point outside the page.
  PlaceCursor(std::clamp(ScreenX(), 1, kScreenColumns), std::clamp(ScreenY(), 1, kScreenRows));
  // Read only after the cursor is on the screen; a cell of 9Eh gives 1Eh.
  Console.attr = CellAt(ScreenX(), ScreenY())[1] & ~kBlinkBit;
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenColumns || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  Console.window = {x1, y1, x2, y2};
  PlaceCursor(x1, y1);
}

ConsoleWindow CurrentWindow() { return Console.window; }

void ClearWindow() {
  for (int y = Console.window.y1; y <= Console.window.y2; ++y) BlankRow(y);
  PlaceCursor(Console.window.x1, Console.window.y1);
}

void MoveCursor(int x, int y) {
  const ConsoleWindow& w = Console.window;
  // In a window from column 10 to 20, x runs from 1 to 11 and 1 means screen column 10.
  if (x < 1 || y < 1 || x > w.x2 - w.x1 + 1 || y > w.y2 - w.y1 + 1) return;
  PlaceCursor(w.x1 + x - 1, w.y1 + y - 1);
}

int CursorX() { return ScreenX() - Console.window.x1 + 1; }
int CursorY() { return ScreenY() - Console.window.y1 + 1; }

void SetForeground(int color) {
  // The old blink bit is dropped and the background kept: from 17h, color 14 gives 1Eh and color
  // 30 gives 9Eh.
  std::uint8_t attr = (Console.attr & 0x70) | (color & 0x0F);
  if (color >= 16) attr |= kBlinkBit;
  Console.attr = attr;
}

void SetBackground(int color) {
  Console.attr = static_cast<std::uint8_t>((Console.attr & 0x8F) | ((color & 0x07) << 4));
}

std::uint8_t TextAttr() { return Console.attr; }
void SetTextAttr(std::uint8_t attr) { Console.attr = attr; }

void WriteText(std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case kCarriageReturn: PlaceCursor(Console.window.x1, ScreenY()); break;
      case kLineFeed: NextRow(); break;
      case kBackspace:
        // Moves without erasing, and stops at the window's left edge.
        if (ScreenX() > Console.window.x1) PlaceCursor(ScreenX() - 1, ScreenY());
        break;
      case kBell: CurrentBackend().Beep(); break;
      default: PutCharacter(static_cast<std::uint8_t>(c));
    }
  }
}

void WriteLine() { WriteText("\r\n"); }

std::uint8_t GetKey() {
  if (Console.pendingScanCode) {
    const std::uint8_t scanCode = *Console.pendingScanCode;
    Console.pendingScanCode.reset();
    return scanCode;
  }
  Machine& machine = TheMachine();
  CheckBreak();
  // A read may return with only the break flag set or with no key at all, so both are looked at
  // again on each pass.
  while (machine.keyboard().empty()) {
    CurrentBackend().Present(machine);
    CurrentBackend().ReadKeys(machine, std::chrono::microseconds(-1));
    CheckBreak();
  }
  const KeyPress key = machine.keyboard().front();
  machine.keyboard().pop_front();
  if (key.character == 0) Console.pendingScanCode = key.scanCode;
  return key.character;
}

KeyPress GetWholeKey() {
  KeyPress key{GetKey(), 0};
  // For an ordinary key the scan code stays 0, whatever the buffer held.
  if (key.character == 0) key.scanCode = GetKey();
  return key;
}

bool KeyWaiting() {
  if (Console.pendingScanCode) return true;
  Machine& machine = TheMachine();
  CurrentBackend().Present(machine);
  CurrentBackend().ReadKeys(machine, std::chrono::microseconds::zero());
  CheckBreak();
  return !machine.keyboard().empty();
}

std::vector<std::string> ScreenLinesAboveCursor() {
  const ConstPageView page = TheMachine().VisiblePage();
  std::vector<std::string> lines;
  // cursorRow counts from 0, so it equals the number of rows above the cursor: on the fifth row it
  // is 4, and rows 1 to 4 are taken.
  for (int row = 1; row <= std::min(TheMachine().cursorRow(), kScreenRows); ++row) {
    std::string text = page.RowText(row);
    // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace quillmark::platform
