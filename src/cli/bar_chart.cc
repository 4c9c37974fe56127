/*
 * Turns a row of figures into bars of text. ScaleOfRow finds the largest magnitude and whether a
 * centre mark is needed; DrawBar measures each value against that scale in steps, then splits the
 * steps into whole blocks and a partial one. For a given width and scale its three pieces fill the
 * same number of columns, which keeps the bars aligned.
 */
#include "cli/bar_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace quillmark::cli {
namespace {

constexpr std::string_view kFullBlock = "\u2588";
constexpr std::string_view kRightHalfBlock = "\u2590";
// The left-aligned blocks of 1 to 7 eighths of a column.
constexpr std::array<std::string_view, 8> kLeftEighths = {"",       "\u258F", "\u258E", "\u258D",
                                                          "\u258C", "\u258B", "\u258A", "\u2589"};

Real Magnitude(Real value) { return value.IsNegative() ? -value : value; }

// `value` rounded half up to an integer, by the number type's own rounding.
// REQUIRES: 0 <= value < 2^31.
int Nearest(Real value) {
  const std::string digits = base::FormatFixed(value, 0, 0);
  int result = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), result);
  return result;
}

// How many of `steps` steps the magnitude of `value` takes: at least one for
// a value that is not zero, all of them for the largest.
int Steps(Real value, Real largest, int steps) {
  const Real share = (Magnitude(value) / largest) * Real::FromInteger(steps);
  // A share that rounds to 0 is raised to one step: 1 against 1000 over 40 steps is 0.04, drawn as
  // 1. The bounds need `steps` to be at least 1, which a width of 3 or more ensures on both sides.
  return std::clamp(Nearest(share), 1, steps);
}

std::string Repeat(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string Blanks(int count) { return std::string(std::max(count, 0), ' '); }

}  // namespace

BarScale ScaleOfRow(const std::vector<Real>& values) {
  BarScale scale{};
  for (const Real value : values) {
    scale.largest = std::max(scale.largest, Magnitude(value), [](Real a, Real b) { return a < b; });
    scale.hasNegative = scale.hasNegative || value.IsNegative();
  }
  return scale;
}

BarField DrawBar(std::optional<Real> value, const BarScale& scale, int width, BarGlyphs glyphs) {
  const bool blocks = glyphs == BarGlyphs::kBlocks;
  // The mark takes one column of its own: a width of 20 gives 9 columns left, the mark and 10
  // right.
  const int leftColumns = scale.hasNegative ? (width - 1) / 2 : 0;
  const int rightColumns = scale.hasNegative ? width - 1 - leftColumns : width;
  const std::string mark = !scale.hasNegative ? "" : blocks ? "\u2502" : "|";

  if (!value || value->IsZero() || scale.largest.IsZero()) {
    return {Blanks(leftColumns) + mark, "", Blanks(rightColumns)};
  }
  if (value->IsNegative()) {
    const int perColumn = blocks ? 2 : 1;
    const int steps = Steps(*value, scale.largest, leftColumns * perColumn);
    // Rounded up, as a half block still takes a whole column: 5 half steps take 3 columns, a half
    // block and then two full ones.
    const int columns = (steps + perColumn - 1) / perColumn;
    std::string bar = steps % perColumn != 0 ? std::string(kRightHalfBlock) : "";
    bar += Repeat(blocks ? kFullBlock : "#", steps / perColumn);
    return {Blanks(leftColumns - columns), bar, mark + Blanks(rightColumns)};
  }
  const int perColumn = blocks ? 8 : 1;
  const int steps = Steps(*value, scale.largest, rightColumns * perColumn);
  const int columns = (steps + perColumn - 1) / perColumn;
  std::string bar = Repeat(blocks ? kFullBlock : "#", steps / perColumn);
  // For 19 eighths this adds the three-eighths block after two full ones. With "#" the remainder
  // is 0 and the empty entry is added.
  bar += kLeftEighths[steps % perColumn];
  return {Blanks(leftColumns) + mark, bar, Blanks(rightColumns - columns)};
}

}  // namespace quillmark::cli
