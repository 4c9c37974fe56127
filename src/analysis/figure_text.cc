#include "analysis/figure_text.h"

#include <algorithm>

#include "platform/blanks.h"
#include "platform/real.h"

namespace quillmark::analysis {

using platform::TrimBlanks;

std::optional<NumberFault> FindNumberFault(std::string_view text) {
  if (TrimBlanks(text).empty()) return std::nullopt;
  const int position = platform::ParseReal(text).position;
  if (position == 0) return std::nullopt;
  if (position > static_cast<int>(text.size())) {
    // The scan ran out: either the text stops short of a number (a sign, or
    // an exponent mark with no digits after it), which one more digit
    // completes, or it is a whole number beyond the range.
    const bool cutShort = platform::ParseReal(std::string(text) + "0").position == 0;
    return NumberFault{position, cutShort ? "the number is incomplete" : "out of range"};
  }
  switch (text[static_cast<std::size_t>(position - 1)]) {
    case ',': return NumberFault{position, "no thousands separators"};
    case ' ': return NumberFault{position, "a blank after the number"};
    default: return NumberFault{position, "a character that is not part of a number"};
  }
}

std::string NumberFaultMessage(std::string_view label, std::string_view text,
                               const NumberFault& fault, std::size_t width) {
  const std::string name(TrimBlanks(label));
  const std::string reason = " is not a number (" + std::string(fault.reason) + ")";
  const std::string quoted = "\"" + std::string(text) + "\"";
  const std::string lines[] = {name + ": " + quoted + reason,
                               name + ": " + quoted + ": " + std::string(fault.reason),
                               name + reason};
  for (const std::string& line : lines) {
    if (line.size() <= width) return line;
  }
  return name + ": " + std::string(fault.reason);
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
  const std::string fixed =
      platform::FormatFixed(platform::ParseReal(text).value, 0, DecimalsShown(text));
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
