// Frames and fills: the box painter, border styles, shadows, the backdrop.
//
// DrawBox paints a frame of six border characters around a blank interior,
// optionally growing it out of its centre first (the opening effect, each step
// shown and paced by idle turns) and optionally with a drop shadow. FrameBox
// draws such a box without saving what lies beneath. Neither reads nor changes
// the console window, its attribute or the cursor.
#pragma once

#include <array>
#include <cstdint>

#include "winkit/screen.h"

namespace quillmark::winkit {

// Six characters: top-left, top-right, bottom-left, bottom-right, vertical, horizontal.
using BorderSet = std::array<std::uint8_t, 6>;
inline constexpr int kBorderStyles = 17;
extern const std::array<BorderSet, kBorderStyles> BorderChars;

// How a box looks. A call names what it asks for, the rest is left out:
//   FrameBox({.top = 2, .left = 20, .height = 4, .width = 35},
//            {.fillAttr = kWhiteOnBlue, .borderAttr = kWhiteOnBlue, .borderStyle = kSingleBorder});
struct BoxLook {
  std::uint8_t fillAttr = 0;  // the interior, blanked in it
  std::uint8_t borderAttr = 0;
  int borderStyle = kBlankBorder;  // the row of BorderChars (palette.h names the common ones)
  std::uint8_t shadowAttr = 0;
  // 0 none; 1 and 2 the shadow attribute only, 3 to 10 a shade character
  // (DBh, B0h, B1h, B2h) in it; odd kinds fall left, even right; above 10 none.
  int shadowKind = 0;
  int effect = 0;  // kOpeningEffect grows the box out of its centre first
};
inline constexpr int kOpeningEffect = 1;

// Paints `box`, border included, with the border characters of
// BorderChars[look.borderStyle], then its shadow; the opening effect idles
// `idleTurns` turns before each step.
// REQUIRES: height, width >= 3; box and shadow on the screen; borderStyle 0
// to 16; shadowKind >= 0.
void DrawBox(const Rect& box, const BoxLook& look, int idleTurns);

// DrawBox without idling; nothing under the box is saved.
// REQUIRES: as DrawBox, and borderStyle 1 to 8.
void FrameBox(const Rect& box, const BoxLook& look);

// Every cell of the screen a blank in light grey on black (07h).
void InitBackdrop();

}  // namespace quillmark::winkit
