// The hardware cursor's shape, through the video BIOS (services 03h and 01h).
//
// The one way the program reads and sets the shape: the window kit hides and
// shows the cursor with it, the field editor sets its underline, a file
// command puts back the shape it found. The shape is the start and end scan
// line of the cursor within its cell; bit 5 of the start line hides it.
#pragma once

#include <cstdint>

namespace quillmark::platform {

struct CursorShape {
  std::uint8_t startLine = 0;
  std::uint8_t endLine = 0;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};
inline constexpr std::uint8_t kCursorHiddenBit = 0x20;

// The shape of display page 0's cursor (the same on every page).
CursorShape ReadCursorShape();
void SetCursorShape(CursorShape shape);

}  // namespace quillmark::platform
