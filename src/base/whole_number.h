// A whole number given as text: an option's count, a year, a seconds value.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace quillmark::base {

// The number `text` is, whole: decimal digits, a minus first for a signed
// type; nothing when anything else stands before, among or after them, or the
// value does not fit `Integer`.
template <typename Integer>
std::optional<Integer> WholeNumber(std::string_view text) {
  Integer value{};
  const char* const end = text.data() + text.size();
  const auto [stop, fault] = std::from_chars(text.data(), end, value);
  if (text.empty() || fault != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace quillmark::base
