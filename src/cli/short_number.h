// Short number texts, so that a column of large values stays narrow.
//
// Below 1000 in magnitude a value is written as the report writes it (two
// decimals). From 1000 on it keeps three significant digits, rounded half up
// on its exact decimal digits, without trailing zeros, and a letter for the
// thousands: K, M, B (10^9) and T (10^12): 7.8K, 45.6M, 1.23B, -310K. Beyond
// that it is written with a power of ten: 4.5E15. The text is only shown;
// whatever is computed from the value uses the value itself.
#pragma once

#include <string>

#include "base/real.h"

namespace quillmark::cli {

// REQUIRES: !value.IsOverflow().
std::string ShortFigureText(base::Real value);

}  // namespace quillmark::cli
