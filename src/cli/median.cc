#include "cli/median.h"

#include <algorithm>
#include <cstddef>

namespace quillmark::cli {

std::optional<Real> Median(std::vector<Real> values) {
  if (values.empty()) return std::nullopt;
  const std::size_t middle = values.size() / 2;
  const auto middleAt = values.begin() + static_cast<std::ptrdiff_t>(middle);
  const auto less = [](Real a, Real b) { return a < b; };
  std::nth_element(values.begin(), middleAt, values.end(), less);
  const Real upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  // The lower middle value is the largest of those before the upper one.
  const Real lower = *std::max_element(values.begin(), middleAt, less);
  return (lower + upper) / Real::FromInteger(2);
}

}  // namespace quillmark::cli
