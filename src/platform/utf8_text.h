// UTF-8 texts: the company name is one (the other texts are ASCII).
//
// A character here is one Unicode code point. The screen shows each as its
// code page 437 glyph, or "?" where that has none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::platform {

// The code points of `text`, or nothing when it is not valid UTF-8
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::optional<std::u32string> DecodeUtf8(std::string_view text);
// UTF-8 of `characters`.
std::string EncodeUtf8(std::u32string_view characters);

// The characters of a valid UTF-8 `text`.
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of a valid UTF-8 `text`: never a character cut.
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

// Whether `c` is a control character (C0, DEL or C1): none belongs in a text.
bool IsControlCharacter(char32_t c);

// A valid UTF-8 `text` as the screen shows it: each character its code page
// 437 code, "?" where it has none; an ASCII text stays as it is. Bytes that
// are not valid UTF-8 show as "?" each.
std::string ScreenText(std::string_view text);

}  // namespace quillmark::platform
