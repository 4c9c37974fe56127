#include "analysis/figure_text.h"

#include "base/blanks.h"
#include "base/real.h"

namespace quillmark::analysis {

using base::TrimBlanks;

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

}  // namespace quillmark::analysis
