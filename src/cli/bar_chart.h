// The bars of the comparison chart: one figure of one file as a bar.
//
// A row of the chart holds one bar per file, each in a field of the same
// width. A bar's length is its value's magnitude as a share of the largest
// magnitude in the row: the largest fills its side of the field, any other
// value that is not zero gets at least the smallest step, and zero, a
// figure without a value and an overflow get no bar. In a row that holds a
// negative value every field has a centre mark: positive bars grow
// rightwards from it, negative bars leftwards, so a loss never reads as a
// small profit. Bars are drawn with block characters, in eighths of a column
// rightwards and halves leftwards (the eighth blocks are left-aligned; only
// the half has a right-aligned form), or with "#" in whole columns where the
// output cannot take UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/real.h"

namespace quillmark::cli {

using base::Real;

enum class BarGlyphs { kBlocks, kHash };

// What every bar of one row is measured against.
struct BarScale {
  Real largest;      // the largest magnitude in the row; zero: no bars at all
  bool hasNegative;  // the row's fields have a centre mark
};

// The scale of a row of values.
// REQUIRES: no value is the overflow value.
BarScale ScaleOfRow(const std::vector<Real>& values);

// A field, `width` columns wide, in three pieces so that the bar alone can
// be coloured: what stands before the bar (blanks, or blanks and the centre
// mark), the bar, and what stands after it.
struct BarField {
  std::string before;
  std::string bar;
  std::string after;
};

// The field for `value` (none: a figure without a value or an overflow).
// REQUIRES: width >= 3; the value is one of those `scale` was made of.
BarField DrawBar(std::optional<Real> value, const BarScale& scale, int width, BarGlyphs glyphs);

}  // namespace quillmark::cli
