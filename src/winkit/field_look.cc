/*
 * Shapes the console cursor to suit the display and writes a field padded to its width, so shorter
 * text covers longer text before it.
 */
#include "winkit/field_look.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/cursor_shape.h"
#include "platform/machine.h"

namespace quillmark::winkit {
namespace {

constexpr std::uint16_t kMonochromeBits = 0x30;  // equipment word bits 4 and 5

}  // namespace

bool IsMonochrome() {
  // Comparing with the whole mask matters: 0x20 has one of the bits, is nonzero, and still gives
  // false.
  return (platform::TheMachine().EquipmentWord() & kMonochromeBits) == kMonochromeBits;
}

void NormalCursor() {
  if (IsMonochrome()) {
    platform::SetCursorShape({.startLine = 12, .endLine = 13});
  } else {
    platform::SetCursorShape({.startLine = 6, .endLine = 7});
  }
}

void HideCursor() {
  platform::SetCursorShape({.startLine = platform::kCursorHiddenBit, .endLine = 0});
}

void PaintField(const FieldPlace& field, std::string_view text) {
  platform::MoveCursor(field.column, field.row);
  platform::SetForeground(field.foreground);
  platform::SetBackground(field.background);
  platform::WriteText(text);
  // Width 10 with 12 characters gives -2: no blanks follow, and the text has run past the field
  // uncut.
  const int blanks = field.width - static_cast<int>(text.size());
  if (blanks > 0) platform::WriteText(std::string(static_cast<std::size_t>(blanks), ' '));
}

}  // namespace quillmark::winkit
