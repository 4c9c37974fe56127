#include "winkit/frames.h"

#include <algorithm>

#include "platform/pacing.h"
#include "winkit/screen.h"

namespace quillmark::winkit {

const std::array<BorderSet, kBorderStyles> BorderChars = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
    {0xC2, 0xC2, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xCB, 0xCB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xD1, 0xD1, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xD2, 0xD2, 0xD3, 0xBD, 0xBA, 0xC4},
    {0xC3, 0xB4, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xCC, 0xB9, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xC6, 0xB5, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xC7, 0xB6, 0xD3, 0xBD, 0xBA, 0xC4},
}};

namespace {

enum BorderIndex { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kVertical, kHorizontal };

constexpr std::uint8_t kBlank = 0x20;
constexpr int kShadowKinds = 10;

// The rows t..b and columns l..r of a box, border included.
struct Span {
  int t, b, l, r;
  friend bool operator==(const Span&, const Span&) = default;
};

void PaintBox(const Span& box, const BorderSet& chars, std::uint8_t borderAttr,
              std::uint8_t fillAttr) {
  PutCell(box.b, box.r, chars[kBottomRight], borderAttr);
  PutCell(box.b, box.l, chars[kBottomLeft], borderAttr);
  PutCell(box.t, box.r, chars[kTopRight], borderAttr);
  PutCell(box.t, box.l, chars[kTopLeft], borderAttr);
  for (int row : {box.t, box.b}) {
    for (int col = box.l + 1; col < box.r; ++col) PutCell(row, col, chars[kHorizontal], borderAttr);
  }
  for (int col : {box.l, box.r}) {
    for (int row = box.t + 1; row < box.b; ++row) PutCell(row, col, chars[kVertical], borderAttr);
  }
  FillCells(box.t + 1, box.l + 1, box.b - box.t - 1, box.r - box.l - 1, kBlank, fillAttr);
}

// Grows a box out of the centre of `full`: the sides move out by up to three
// columns and the top and bottom by one row a step, each step painted whole
// after an idle that shows it on the display.
void RunOpeningEffect(const Span& full, const BorderSet& chars, std::uint8_t borderAttr,
                      std::uint8_t fillAttr, int idleTurns) {
  const int centreCol = full.r - (full.r - full.l) / 2;
  const int centreRow = full.b - (full.b - full.t) / 2;
  Span grow{centreRow - 1, centreRow + 1, centreCol - 1, centreCol + 1};
  for (;;) {
    platform::IdleTurns(idleTurns);
    if (grow == full) return;
    grow.l = std::max(full.l, grow.l - 3);
    grow.r = std::min(full.r, grow.r + 3);
    grow.t = std::max(full.t, grow.t - 1);
    grow.b = std::min(full.b, grow.b + 1);
    PaintBox(grow, chars, borderAttr, fillAttr);
  }
}

// The box moved one row down and two columns to the shadow's side, less the
// box itself: a side strip two columns wide and the row below the box.
void DrawShadow(const Span& box, int shadowKind, std::uint8_t shadowAttr) {
  if (shadowKind < 1 || shadowKind > kShadowKinds) return;
  static constexpr std::array<std::uint8_t, 4> kShades = {0xDB, 0xB0, 0xB1, 0xB2};
  const bool leftSide = shadowKind % 2 == 1;
  const bool attributeOnly = shadowKind <= 2;
  const std::uint8_t shade = attributeOnly ? 0 : kShades[(shadowKind - 3) / 2];
  const auto strip = [&](int row, int col, int rows, int cols) {
    if (attributeOnly) {
      PaintCells(row, col, rows, cols, shadowAttr);
    } else {
      FillCells(row, col, rows, cols, shade, shadowAttr);
    }
  };
  const int width = box.r - box.l + 1;
  if (leftSide) {
    strip(box.t + 1, box.l - 2, box.b - box.t + 1, 2);
    strip(box.b + 1, box.l - 2, 1, width);
  } else {
    strip(box.t + 1, box.r + 1, box.b - box.t, 2);
    strip(box.b + 1, box.l + 2, 1, width);
  }
}

}  // namespace

void DrawBox(int top, int left, int height, int width, const BorderSet& chars,
             std::uint8_t borderAttr, std::uint8_t fillAttr, int effect, int shadowKind,
             std::uint8_t shadowAttr, int idleTurns) {
  const Span box{top, top + height - 1, left, left + width - 1};
  if (effect == 1) RunOpeningEffect(box, chars, borderAttr, fillAttr, idleTurns);
  PaintBox(box, chars, borderAttr, fillAttr);
  DrawShadow(box, shadowKind, shadowAttr);
}

void FrameBox(int top, int left, int height, int width, std::uint8_t fillAttr,
              std::uint8_t borderAttr, int style, std::uint8_t shadowAttr, int shadowKind,
              int effect) {
  DrawBox(top, left, height, width, BorderChars[style], borderAttr, fillAttr, effect, shadowKind,
          shadowAttr, 0);
}

void InitBackdrop() { FillArea(1, 1, 25, 80, kBlank, ComposeAttr(7, 0)); }

}  // namespace quillmark::winkit
