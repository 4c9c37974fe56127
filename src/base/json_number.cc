/*
 * Checks a token against JSON's number grammar in one pass from left to right, returning the index
 * where it first fails.
 */
#include "base/json_number.h"

namespace quillmark::base {

std::optional<std::size_t> JsonNumberFault(std::string_view token) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - start;
  };
  if (i < token.size() && token[i] == '-') ++i;
  // A leading zero stands alone, so "01" fails at index 1.
  if (i < token.size() && token[i] == '0') {
    ++i;
  } else if (digits() == 0) {
    return i;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    // "1." fails at 2, its size.
    if (digits() == 0) return i;
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() == 0) return i;
  }
  if (i < token.size()) return i;
  return std::nullopt;
}

}  // namespace quillmark::base
