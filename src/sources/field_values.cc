/*
 * Checks, adds, subtracts and shortens decimal numbers held as text. Sums and differences turn
 * both operands into scaled 128-bit integers, bring them to one scale and write the result back as
 * text, so the arithmetic never goes through floating point. Shortening works on the characters
 * themselves and drops decimals one at a time until the text fits. The functions share no state,
 * but those that compute or shorten count on text that IsPlainNumber accepts.
 */
#include "sources/field_values.h"

#include <algorithm>

#include "analysis/figure_text.h"

namespace quillmark::sources {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Wide enough for 24 digits scaled by 12 more.
__extension__ using Wide = __int128;

// These limits also leave room for the sum: each scaled operand stays below 10^36, and two of them
// together stay far below the 128-bit limit of about 1.7 * 10^38.
constexpr std::size_t kMaxDigits = 24;
constexpr std::size_t kMaxDecimals = 12;

// A plain number as a count of units of 10^-decimals.
struct Scaled {
  Wide units;
  std::size_t decimals;
};

std::optional<Scaled> ScaledOf(std::string_view text) {
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
  const std::size_t digits = text.size() - (point == std::string_view::npos ? 0 : 1);
  if (digits > kMaxDigits || decimals > kMaxDecimals) return std::nullopt;
  Wide units = 0;
  for (char c : text) {
    if (c != '.') units = units * 10 + (c - '0');
  }
  return Scaled{negative ? -units : units, decimals};
}

Wide PowerOfTen(std::size_t n) {
  Wide power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

// With decimals 2, units 5 yields the digit 5, is padded to three digits and becomes 0.05; the
// padding guarantees a digit before the point. The do loop makes zero come out as 0 rather than as
// an empty text.
std::string TextOf(Scaled value) {
  const bool negative = value.units < 0;
  Wide units = negative ? -value.units : value.units;
  std::string digits;
  do {
    digits += static_cast<char>('0' + static_cast<int>(units % 10));
    units /= 10;
  } while (units != 0);
  while (digits.size() <= value.decimals) digits += '0';
  std::reverse(digits.begin(), digits.end());
  if (value.decimals > 0) digits.insert(digits.size() - value.decimals, ".");
  return negative ? "-" + digits : digits;
}

std::optional<std::string> Combine(std::string_view a, std::string_view b, int sign) {
  const std::optional<Scaled> x = ScaledOf(a), y = ScaledOf(b);
  if (!x || !y) return std::nullopt;
  // 1.5 + 0.25 becomes 150 + 25 at two decimals, so 1.75. The larger scale is kept, trailing zeros
  // included: 1.50 + 0.50 gives 2.00.
  const std::size_t decimals = std::max(x->decimals, y->decimals);
  const Wide sum = x->units * PowerOfTen(decimals - x->decimals) +
                   sign * y->units * PowerOfTen(decimals - y->decimals);
  return TextOf({sum, decimals});
}

// `text` with `decimals` of its decimals kept, rounded half up.
std::string Rounded(std::string_view text, std::size_t decimals) {
  const std::size_t point = text.find('.');
  const bool up = text[point + 1 + decimals] >= '5';
  std::string kept(text.substr(0, decimals == 0 ? point : point + 1 + decimals));
  if (kept.empty() || kept == "-") kept += '0';  // ".5" has no integer digit
  for (std::size_t i = kept.size(); up && i-- > 0;) {
    if (kept[i] == '.') continue;
    if (!IsDigit(kept[i])) {  // the minus: a carry out of the first digit
      kept.insert(i + 1, "1");
      return kept;
    }
    if (kept[i] != '9') {
      ++kept[i];
      return kept;
    }
    kept[i] = '0';
    if (i == 0) kept.insert(0, "1");
  }
  return kept;
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t digits =
      static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsDigit));
  const std::size_t points = static_cast<std::size_t>(std::count(text.begin(), text.end(), '.'));
  return digits > 0 && points <= 1 && digits + points == text.size();
}

std::optional<std::string> FitToField(std::string_view text, std::size_t width, bool mayRound) {
  std::string fitted(text);
  const std::size_t point = text.find('.');
  if (fitted.size() > width && mayRound && point != std::string_view::npos) {
    // Each pass rounds the original text, since rounding a rounded one could push it up twice:
    // 123.4549 in six characters gives 123.455, too long, then 123.45, where rounding 123.455
    // again would give 123.46.
    for (std::size_t decimals = text.size() - point - 1; decimals-- > 0 && fitted.size() > width;) {
      fitted = Rounded(text, decimals);
    }
  }
  if (fitted.size() > width || analysis::FindNumberFault(fitted)) return std::nullopt;
  return fitted;
}

std::optional<std::string> AddPlain(std::string_view a, std::string_view b) {
  return Combine(a, b, 1);
}

std::optional<std::string> SubtractPlain(std::string_view a, std::string_view b) {
  return Combine(a, b, -1);
}

}  // namespace quillmark::sources
