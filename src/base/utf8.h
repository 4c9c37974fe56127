// UTF-8 as every reader here takes it: the shortest form only, no
// surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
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

}  // namespace quillmark::base
