// Code page 437: the PC's character set, and its Unicode forms.
//
// Every one of the 256 codes has a distinct glyph, including the pictures a PC
// shows for the control codes 01h to 1Fh and 7Fh (code 00h shows as a blank).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::platform {

char32_t Cp437ToUnicode(std::uint8_t code);
// The code whose glyph is `c`, if there is one; never 00h (its blank is 20h).
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// UTF-8 encoding of one code point; of a code page 437 text.
std::string Utf8(char32_t c);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace quillmark::platform
