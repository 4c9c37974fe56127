// A character of a text from outside, named for a message: its code point
// and, for the characters that stray into numbers and names most often, its
// Unicode name ("U+2212 MINUS SIGN"), so that a message tells what the
// character is whatever the terminal shows of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark::base {

// The character of `text` that begins at byte `at`, read as UTF-8:
// "U+2212 MINUS SIGN", "U+00E9" for one without a name here, or, where the
// bytes there are no UTF-8 character, "the byte 0xE9, which is not UTF-8".
// REQUIRES: at < text.size().
std::string CharacterName(std::string_view text, std::size_t at);

}  // namespace quillmark::base
