// Figure texts as the import writes them: the plain numbers the field editor
// takes, fitted to their fields, and the little exact arithmetic the import
// does on them (adding share classes, taking equity from a total).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::sources {

// Digits with at most one point among or around them, an optional minus
// first, and nothing else.
bool IsPlainNumber(std::string_view text);

// `text` as a field of `width` characters takes it: whole when it fits and
// the number type can hold it; when `mayRound` and it is too long, with
// fewer decimals (rounded half up) until it fits. Nothing when it cannot be
// made to fit or is beyond the number type's range.
// REQUIRES: IsPlainNumber(text).
std::optional<std::string> FitToField(std::string_view text, std::size_t width, bool mayRound);

// a + b and a - b, exactly. Nothing when an operand has more than 24 digits
// or 12 decimals. REQUIRES: IsPlainNumber(a) && IsPlainNumber(b).
std::optional<std::string> AddPlain(std::string_view a, std::string_view b);
std::optional<std::string> SubtractPlain(std::string_view a, std::string_view b);

}  // namespace quillmark::sources
