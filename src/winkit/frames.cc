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

// The rows t..b and columns l..r of a box, border included: the opening
// effect moves each edge on its own.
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
  FillCells({.top = box.t + 1,
             .left = box.l + 1,
             .height = box.b - box.t - 1,
             .width = box.r - box.l - 1},
            kBlank, fillAttr);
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
  const auto strip = [&](const Rect& area) {
    if (attributeOnly) {
      PaintCells(area, shadowAttr);
    } else {
      FillCells(area, shade, shadowAttr);
    }
  };
  const int width = box.r - box.l + 1;
  if (leftSide) {
    strip({.top = box.t + 1, .left = box.l - 2, .height = box.b - box.t + 1, .width = 2});
    strip({.top = box.b + 1, .left = box.l - 2, .height = 1, .width = width});
  } else {
    strip({.top = box.t + 1, .left = box.r + 1, .height = box.b - box.t, .width = 2});
    strip({.top = box.b + 1, .left = box.l + 2, .height = 1, .width = width});
  }
}

}  // namespace

void DrawBox(const Rect& box, const BoxLook& look, int idleTurns) {
  const Span span{box.top, box.top + box.height - 1, box.left, box.left + box.width - 1};
  const BorderSet& chars = BorderChars[look.borderStyle];
  if (look.effect == kOpeningEffect) {
    RunOpeningEffect(span, chars, look.borderAttr, look.fillAttr, idleTurns);
  }
  PaintBox(span, chars, look.borderAttr, look.fillAttr);
  DrawShadow(span, look.shadowKind, look.shadowAttr);
}

void FrameBox(const Rect& box, const BoxLook& look) { DrawBox(box, look, 0); }

void InitBackdrop() { FillCells(kWholeScreen, kBlank, ComposeAttr(7, 0)); }

}  // namespace quillmark::winkit
