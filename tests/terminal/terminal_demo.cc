// terminal_demo: the platform's console and terminal backend as a user meets
// them, for the tests in tmux.
//
// Shows the 256 glyphs of code page 437 (rows 3-10: 32 codes a row from
// column 1 in light grey on black, and from column 41 in a colour of each
// row), a chart of the text attributes (rows 12-19: background 0-7 by row,
// foreground 0-15 by column, each cell the attribute's hex in itself), and
// the attributes a monochrome display treats specially (row 21). Each key is
// echoed on row 24 as "Key N: codes" with the codes GetKey returned (an
// extended key as 0 and its scan code). Ins also hides or shows the cursor.
// Ctrl-C is the break key; Ctrl-X ends the demo with exit code 0, leaving
// "terminal demo done" on the normal screen; Ctrl-O overflows the stack.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/cursor_shape.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "terminal/terminal_backend.h"

namespace quillmark::terminal {

using platform::EndProgram;
using platform::GetKey;
using platform::kBiosVideoMode;
using platform::kColorSegment;
using platform::kMonoSegment;
using platform::kScreenColumns;
using platform::Machine;
using platform::MoveCursor;
using platform::SetTextAttr;
using platform::TheMachine;
using platform::WriteText;
namespace scan = platform::scan;
namespace {

constexpr std::uint8_t kCtrlO = 15;
constexpr std::uint8_t kCtrlX = 24;
constexpr std::uint8_t kRowAttributes[8] = {0x1E, 0x4F, 0x2F, 0x0E, 0x70, 0x3C, 0x5B, 0x0A};
constexpr std::uint8_t kMonochromeAttributes[] = {0x00, 0x07, 0x0F, 0x01, 0x09, 0x70, 0x87, 0x88};

// Writes one cell of the visible page, 1-based, past the console: the
// console's text output would act on the control codes.
void PutCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  std::uint8_t* cell = TheMachine().VisiblePage().Cell(row, column);
  cell[0] = code;
  cell[1] = attribute;
}

void WriteAt(int column, int row, std::uint8_t attribute, const std::string& text) {
  SetTextAttr(attribute);
  MoveCursor(column, row);
  WriteText(text);
}

std::string Hex(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

void DrawScreen() {
  WriteAt(1, 1, 0x1F, " Terminal demo: code page 437, attributes and keys ");
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 32; ++column) {
      const auto code = static_cast<std::uint8_t>(row * 32 + column);
      PutCell(3 + row, 1 + column, code, 0x07);
      PutCell(3 + row, 41 + column, code, kRowAttributes[row]);
    }
  }
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const auto attribute = static_cast<std::uint8_t>(background * 16 + foreground);
      WriteAt(1 + 3 * foreground, 12 + background, attribute, Hex(attribute));
    }
  }
  WriteAt(50, 12, 0x8F, "8F");
  WriteAt(53, 12, 0xCE, "CE");
  for (std::size_t i = 0; i < std::size(kMonochromeAttributes); ++i) {
    WriteAt(1 + 3 * static_cast<int>(i), 21, kMonochromeAttributes[i],
            Hex(kMonochromeAttributes[i]));
  }
  WriteAt(1, 23, 0x07, "Type keys; Ins hides or shows the cursor, Ctrl-C breaks, Ctrl-X ends.");
}

void ToggleCursor() {
  platform::CursorShape shape = platform::ReadCursorShape();
  shape.startLine ^= platform::kCursorHiddenBit;
  platform::SetCursorShape(shape);
}

// Recurses until the stack runs out (the depth is never reached).
volatile int UnreachedDepth = -1;
int OverflowStack(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == UnreachedDepth) return frame[0];
  return OverflowStack(depth + 1) + frame[0];
}

void EchoKeys() {
  for (int count = 1;; ++count) {
    const std::uint8_t character = GetKey();
    std::string codes = std::to_string(character);
    if (character == 0) {
      const std::uint8_t scanCode = GetKey();
      codes += " " + std::to_string(scanCode);
      if (scanCode == scan::kIns) ToggleCursor();
    }
    if (character == kCtrlX) EndProgram(0, {"terminal demo done"});
    if (character == kCtrlO) OverflowStack(0);
    WriteAt(1, 24, 0x07, std::string(79, ' '));
    WriteAt(1, 24, 0x0E, "Key " + std::to_string(count) + ": " + codes);
  }
}

}  // namespace
}  // namespace quillmark::terminal

int main() {
  namespace qt = quillmark::terminal;
  return qt::RunInTerminal([] {
    quillmark::platform::StartConsole();
    qt::DrawScreen();
    qt::EchoKeys();
  });
}
