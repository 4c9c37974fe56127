// UTF-8 as every reader here takes it: the shortest form only, no
// surrogates, nothing past U+10FFFF. A character is one code point; the
// company name is the one text that may hold more than ASCII.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::base {

// What a lead byte says of the character it starts.
struct Utf8Lead {
  std::size_t continuations;  // the bytes that follow it: 0 to 3
  char32_t bits;              // the code point's bits it holds
  // The range the first continuation byte must fall in, which rules out
  // overlong forms, surrogates and code points past U+10FFFF; later ones are
  // 80h to BFh.
  unsigned char lowestNext, highestNext;
};

// What `byte` starts; nothing for a byte that starts no character (a
// continuation byte, C0h, C1h, F5h to FFh).
std::optional<Utf8Lead> Utf8LeadOf(unsigned char byte);

struct Utf8Character {
  char32_t code;       // the byte itself where the text starts no character
  std::size_t length;  // its bytes; 1 where the text starts no character
  bool valid;
};

// The character at the start of `text`.
// REQUIRES: !text.empty()
Utf8Character FirstUtf8Character(std::string_view text);

// The offset of the first byte that does not continue valid UTF-8; the
// text's size where it is all valid.
std::size_t FirstInvalidUtf8(std::string_view text);

// The code points of `text`, or nothing when it is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
// UTF-8 of `characters`.
std::string EncodeUtf8(std::u32string_view characters);

// The characters of a valid UTF-8 `text`.
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of a valid UTF-8 `text`: never a character cut.
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

// Whether `c` is a control character (C0, DEL or C1): none belongs in a text.
bool IsControlCharacter(char32_t c);

// A text as the PC's screen shows it: each character its code page 437
// code, "?" where that has none; an ASCII text stays as it is. Bytes that
// are not valid UTF-8 show as "?" each.
std::string ScreenText(std::string_view text);

}  // namespace quillmark::base
