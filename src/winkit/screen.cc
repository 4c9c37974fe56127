#include "winkit/screen.h"

#include "platform/cursor_shape.h"
#include "platform/machine.h"

namespace quillmark::winkit {
namespace {

using platform::TheMachine;

constexpr std::uint8_t kMonoMode = 7;

// Calls visit(cell, index) for each cell of the rectangle on the page the
// video mode shows, row by row from the top; `index` counts every cell, also
// those off the page, so a cell buffer keeps the same layout whatever part of
// the rectangle is visible. The page is looked up afresh by every operation,
// so a mode change between two calls is followed at once.
template <typename Visit>
void ForEachCell(const Rect& area, Visit visit) {
  const platform::PageView page = TheMachine().VisiblePage();
  long index = 0;
  for (int r = 0; r < area.height; ++r) {
    for (int c = 0; c < area.width; ++c, ++index) {
      const int row = area.top + r, column = area.left + c;
      if (page.Contains(row, column)) visit(page.Cell(row, column), index);
    }
  }
}

}  // namespace

void WriteDirect(int row, int col, std::string_view text, std::uint8_t attr) {
  text = ShortString(text);
  // A text running past the right edge goes on at the start of the next row:
  // the cells of consecutive rows follow each other in screen memory.
  const platform::PageView page = TheMachine().VisiblePage();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = col + static_cast<int>(i);
    if (!page.Contains(row, column)) continue;
    std::uint8_t* cell = page.Cell(row, column);
    cell[0] = static_cast<std::uint8_t>(text[i]);
    cell[1] = attr;
  }
}

void FillCells(const Rect& area, std::uint8_t ch, std::uint8_t attr) {
  ForEachCell(area, [&](std::uint8_t* cell, long) {
    cell[0] = ch;
    cell[1] = attr;
  });
}

void PaintCells(const Rect& area, std::uint8_t attr) {
  ForEachCell(area, [&](std::uint8_t* cell, long) { cell[1] = attr; });
}

void SaveCells(const Rect& area, std::uint8_t* buffer) {
  ForEachCell(area, [&](std::uint8_t* cell, long index) {
    buffer[2 * index] = cell[0];
    buffer[2 * index + 1] = cell[1];
  });
}

void RestoreCells(const Rect& area, const std::uint8_t* buffer) {
  ForEachCell(area, [&](std::uint8_t* cell, long index) {
    cell[0] = buffer[2 * index];
    cell[1] = buffer[2 * index + 1];
  });
}

void PutCell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  FillCells({.top = row, .left = col}, ch, attr);
}

void WriteCentered(int row, int left, int right, std::string_view text, std::uint8_t attr) {
  text = ShortString(text);
  const int length = static_cast<int>(text.size());
  WriteDirect(row, (left + right) / 2 - length / 2, text, attr);
}

std::uint8_t ComposeAttr(int fore, int back) {
  const int blink = fore > 15 ? 0x70 : 0;
  return static_cast<std::uint8_t>(16 * back + fore + blink);
}

namespace {

// Every other bit of the shape stays, so CursorOn shows the cursor in the
// shape it has at that moment.
void SetCursorHidden(bool hidden) {
  platform::CursorShape shape = platform::ReadCursorShape();
  shape.startLine =
      static_cast<std::uint8_t>(hidden ? shape.startLine | platform::kCursorHiddenBit
                                       : shape.startLine & ~platform::kCursorHiddenBit);
  platform::SetCursorShape(shape);
}

std::uint8_t LatestVideoMode = 0;

}  // namespace

void CursorOff() { SetCursorHidden(true); }
void CursorOn() { SetCursorHidden(false); }

std::uint8_t CurrentVideoMode() {
  platform::Registers registers;
  registers.ax = 0x0F00;
  TheMachine().VideoBios(registers);
  LatestVideoMode = registers.al();
  return LatestVideoMode;
}

std::uint8_t LastVideoMode() { return LatestVideoMode; }

void ResetLastVideoMode() { LatestVideoMode = 0; }

std::uint8_t DetectAdapter() {
  constexpr std::uint8_t kMono = 0, kCga = 1, kEga = 2, kMcga = 3, kVga = 4;
  CurrentVideoMode();
  platform::Machine& machine = TheMachine();

  // Only a VGA knows the video-state buffer service.
  platform::Registers registers;
  registers.ax = 0x1C00;
  registers.cx = 0xFFFF;
  machine.VideoBios(registers);
  if (registers.al() == 0x1C) return kVga;

  // Of the rest, only an MCGA answers the video-addressing select.
  registers = {};
  registers.ax = 0x1200;
  registers.bx = 0x0032;
  machine.VideoBios(registers);
  if (registers.al() == 0x12) return kMcga;

  // An EGA reports its display in BH; one that drives the other kind of
  // display than the current mode needs is not the active adapter.
  registers = {};
  registers.ax = 0x1200;
  registers.bx = 0xFF10;
  registers.cx = 0xFFFF;
  machine.VideoBios(registers);
  const bool monoMode = LatestVideoMode == kMonoMode;
  if (registers.cx != 0xFFFF && registers.bh() <= 1) {
    const bool monoDisplay = registers.bh() == 1;
    if (monoDisplay == monoMode) return kEga;
  }
  return monoMode ? kMono : kCga;
}

}  // namespace quillmark::winkit
