#include "analysis/figure_text.h"

#include <algorithm>
#include <utility>

#include "base/blanks.h"
#include "base/character_names.h"
#include "base/real.h"

namespace quillmark::analysis {
namespace {

using base::TrimBlanks;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits, or groups of digits parted by points as thousands separators
// (the first of one to three digits, the others of three): the digits.
std::optional<std::string> IntegerDigits(std::string_view text) {
  if (AllDigits(text)) return std::string(text);
  const std::size_t firstPoint = text.find('.');
  if (firstPoint == 0 || firstPoint > 3) return std::nullopt;
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pointPlace = i >= firstPoint && (i - firstPoint) % 4 == 0;
    if (pointPlace ? text[i] != '.' : !IsDigit(text[i])) return std::nullopt;
    if (!pointPlace) digits += text[i];
  }
  if ((text.size() - firstPoint) % 4 != 0) return std::nullopt;
  return digits;
}

// `text` as it is written with a decimal point, when its one comma is a
// decimal comma ("7,5", "-42,50", "1.234,5"): digits after it, and not the
// three of a thousands group after one to three digits ("1,000").
std::optional<std::string> WithDecimalPoint(std::string_view text) {
  std::string sign;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    sign = text.front();
    text.remove_prefix(1);
  }
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view integer = text.substr(0, comma), fraction = text.substr(comma + 1);
  const std::optional<std::string> digits = IntegerDigits(integer);
  if (!digits || !AllDigits(fraction)) return std::nullopt;
  const bool thousandsGroup =
      fraction.size() == 3 && integer.size() <= 3 && integer == *digits && integer.front() != '0';
  if (thousandsGroup) return std::nullopt;
  return sign + *digits + "." + std::string(fraction);
}

std::string CommaReason(std::string_view text) {
  if (const auto written = WithDecimalPoint(TrimBlanks(text))) {
    return "a decimal comma: write " + *written;
  }
  return "no thousands separators";
}

// At a blank at `at`: blanks between digits ("1 000") or after the number.
std::string BlankReason(std::string_view text, std::size_t at) {
  const std::size_t next = text.find_first_not_of(' ', at);
  const bool inside = next != std::string_view::npos && (IsDigit(text[next]) || text[next] == '.');
  return inside ? "blanks inside the number" : "a blank after the number";
}

}  // namespace

std::optional<NumberFault> FindNumberFault(std::string_view text) {
  if (TrimBlanks(text).empty()) return std::nullopt;
  const int position = base::ParseReal(text).position;
  if (position == 0) return std::nullopt;
  if (position > static_cast<int>(text.size())) {
    // The scan ran out: either the text stops short of a number (a sign, or
    // an exponent mark with no digits after it), which one more digit
    // completes, or it is a whole number beyond the range.
    const bool cutShort = base::ParseReal(std::string(text) + "0").position == 0;
    return NumberFault{position, cutShort ? "the number is incomplete" : "out of range"};
  }
  const auto at = static_cast<std::size_t>(position - 1);
  switch (text[at]) {
    case ',': return NumberFault{position, CommaReason(text)};
    case ' ': return NumberFault{position, BlankReason(text, at)};
    default: break;
  }
  std::string reason = "a character that is not part of a number";
  if (static_cast<unsigned char>(text[at]) >= 0x80) reason += ": " + base::CharacterName(text, at);
  return NumberFault{position, std::move(reason)};
}

std::string NumberFaultMessage(std::string_view label, std::string_view text,
                               const NumberFault& fault, std::size_t width) {
  const std::string name(TrimBlanks(label));
  const std::string reason = " is not a number (" + fault.reason + ")";
  const std::string quoted = "\"" + std::string(text) + "\"";
  const std::string lines[] = {name + ": " + quoted + reason,
                               name + ": " + quoted + ": " + fault.reason, name + reason};
  for (const std::string& line : lines) {
    if (line.size() <= width) return line;
  }
  return name + ": " + fault.reason;
}

namespace {

// The places after the point that `text`, a number ParseReal accepts, shows:
// the digits typed after its point, less a decimal exponent.
int DecimalsShown(std::string_view text) {
  const std::size_t mark = text.find_first_of("Ee");
  const std::string_view mantissa = text.substr(0, mark);
  const std::size_t point = mantissa.find('.');
  int decimals =
      point == std::string_view::npos
          ? 0
          : static_cast<int>(TrimBlanks(mantissa).size() - (TrimBlanks(mantissa).find('.') + 1));
  if (mark != std::string_view::npos) {
    // A "$" exponent is hexadecimal; either is within -63..63 in a number
    // ParseReal accepts.
    std::string_view exponent = text.substr(mark + 1);
    const bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
      exponent.remove_prefix(1);
    }
    const bool hexadecimal = !exponent.empty() && exponent.front() == '$';
    if (hexadecimal) exponent.remove_prefix(1);
    int value = 0;
    for (const char c : exponent) {
      const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      value = value * (hexadecimal ? 16 : 10) + digit;
    }
    decimals += negative ? value : -value;
  }
  return std::clamp(decimals, 0, 11);
}

}  // namespace

std::string NumberAsRead(std::string_view text) {
  const std::string fixed = base::FormatFixed(base::ParseReal(text).value, 0, DecimalsShown(text));
  const std::size_t first = fixed.front() == '-' ? 1 : 0;
  const std::size_t end = std::min(fixed.find('.'), fixed.size());
  std::string grouped = fixed.substr(0, first);
  for (std::size_t i = first; i < end; ++i) {
    if (i > first && (end - i) % 3 == 0) grouped += ',';
    grouped += fixed[i];
  }
  return grouped + fixed.substr(end);
}

}  // namespace quillmark::analysis
