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

namespace quillmark::winkit {

// Six characters: top-left, top-right, bottom-left, bottom-right, vertical, horizontal.
using BorderSet = std::array<std::uint8_t, 6>;
inline constexpr int kBorderStyles = 17;
extern const std::array<BorderSet, kBorderStyles> BorderChars;

// A box over rows top..top+height-1 and columns left..left+width-1.
// effect 1 runs the opening effect, idling `idleTurns` turns before each step.
// REQUIRES: height, width >= 3; box and shadow on the screen; shadowKind >= 0.
void DrawBox(int top, int left, int height, int width, const BorderSet& chars,
             std::uint8_t borderAttr, std::uint8_t fillAttr, int effect, int shadowKind,
             std::uint8_t shadowAttr, int idleTurns);

// DrawBox with BorderChars[style] and no idling. REQUIRES: style 1 to 8.
void FrameBox(int top, int left, int height, int width, std::uint8_t fillAttr,
              std::uint8_t borderAttr, int style, std::uint8_t shadowAttr, int shadowKind,
              int effect);

// Every cell of the screen a blank in light grey on black (07h).
void InitBackdrop();

}  // namespace quillmark::winkit
