// What is wrong with a figure text that is not a number.
//
// Each figure text is converted with ParseReal, and a text it rejects would
// become 0. FindNumberFault tells which texts would, where the scan stopped
// and why, and NumberFaultMessage puts that into one line for the user; the
// input screens ask it before a screen is confirmed, the company file reader
// before it takes a file. An empty or all-blank text means 0 (a blank) and is
// no fault.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::analysis {

struct NumberFault {
  int position;        // 1-based, where ParseReal stopped
  std::string reason;  // what is wrong, in a user's words
};

// Nothing for a text that is blank or that ParseReal accepts; otherwise
// where the scan stopped and the reason: a decimal comma there ("7,5", with
// the number as it is to be written), another comma (a thousands
// separator), blanks inside the number ("1 000") or after it, the text
// ending before the number is complete, a number out of range, or any other
// character (named by its code point when it is not ASCII: "U+2212 MINUS
// SIGN").
std::optional<NumberFault> FindNumberFault(std::string_view text);

// The one message for a refused figure text, wherever it was typed or read:
// `<label>: "<text>" is not a number (<reason>)`, the label without its edge
// blanks and the text quoted as it is, so a blank the reason speaks of shows.
// When that is longer than `width`, the words "is not a number" are left
// out (`<label>: "<text>": <reason>`), then instead the text, and when that
// is still too long, the line is "<label>: <reason>".
std::string NumberFaultMessage(std::string_view label, std::string_view text,
                               const NumberFault& fault, std::size_t width);

// A figure text ParseReal accepts, as the number it reads: its integer
// digits grouped by thousands, then the decimals typed (at most 11, counting
// those an exponent moves): "394328000000" reads "394,328,000,000",
// "-1234.50" "-1,234.50", "1.5E-3" "0.0015". The digits are those the value
// keeps, so a text with more than it holds reads as what it became.
// REQUIRES: text is not blank and FindNumberFault(text) is nothing.
std::string NumberAsRead(std::string_view text);

}  // namespace quillmark::analysis
