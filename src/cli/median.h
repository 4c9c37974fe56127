// The median of a row of figures, in the program's own arithmetic.
//
// The values are ordered by Real's exact comparison. Of an odd count the
// median is the middle value itself; of an even count it is the two middle
// values added and halved with Real arithmetic, so it is exactly what the
// program would compute from them: their sum may be beyond range, and the
// median is then the overflow value.
#pragma once

#include <optional>
#include <vector>

#include "base/real.h"

namespace quillmark::cli {

using base::Real;

// The median of `values`; none when there are no values.
// REQUIRES: no value is the overflow value (it has no place in the order).
std::optional<Real> Median(std::vector<Real> values);

}  // namespace quillmark::cli
