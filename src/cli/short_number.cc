/*
 * Rounds a large value to three significant digits on its decimal text, then places the point and
 * appends a letter or a power of ten. Smaller values go to analysis::FigureText with their sign.
 * For the others the sign is set aside first and put back at the end, so a half rounds away from
 * zero on both sides.
 */
#include "cli/short_number.h"

#include <array>
#include <string_view>

#include "analysis/figure_table.h"

namespace quillmark::cli {
namespace {

using base::Real;

constexpr int kShortFrom = 1000;
constexpr int kKeptDigits = 3;
constexpr int kAllDecimals = 11;  // as many as the number type has digits
constexpr std::array<std::string_view, 4> kThousands = {"K", "M", "B", "T"};

}  // namespace

std::string ShortFigureText(Real value) {
  const bool negative = value.IsNegative();
  const Real magnitude = negative ? -value : value;
  if (magnitude < Real::FromInteger(kShortFrom)) return analysis::FigureText(value, 0);

  // The exact decimal digits, so the rounding is the text's own, not that of
  // a binary division.
  const std::string exact = base::FormatFixed(magnitude, 0, kAllDecimals);
  const std::size_t point = exact.find('.');
  int integerDigits = static_cast<int>(point);
  const std::string digits = exact.substr(0, point) + exact.substr(point + 1);
  int kept = std::stoi(digits.substr(0, kKeptDigits));
  // There is a fourth digit because the magnitude is at least 1000. A carry out of 999 adds an
  // integer digit: 999950 gives kept 100 and seven digits, so the text is 1M, not 1000K.
  if (digits[kKeptDigits] >= '5' && ++kept == 1000) {
    kept = 100;
    ++integerDigits;
  }
  const std::string keptText = std::to_string(kept);

  const int group = (integerDigits - 1) / 3;  // 1: thousands, 2: millions, ...
  const bool lettered = group <= static_cast<int>(kThousands.size());
  const int before = lettered ? integerDigits - 3 * group : 1;
  std::string text = negative ? "-" : "";
  text += keptText.substr(0, static_cast<std::size_t>(before));
  std::string after = keptText.substr(static_cast<std::size_t>(before));
  // When the tail is all zeros the search gives npos, and npos + 1 wraps to 0, so the whole tail
  // is erased.
  after.erase(after.find_last_not_of('0') + 1);
  if (!after.empty()) text += "." + after;
  if (lettered) return text + std::string(kThousands[static_cast<std::size_t>(group - 1)]);
  return text + "E" + std::to_string(integerDigits - 1);
}

}  // namespace quillmark::cli
