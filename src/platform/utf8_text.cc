/*
 * Converts text between UTF-8, code points and code page 437 bytes, and counts and cuts it by
 * character. DecodeUtf8 and ScreenText both decode one character off the front, drop its bytes and
 * repeat; on invalid bytes the first gives up, while the second puts "?" and goes on. Utf8Length
 * and Utf8Prefix only look for bytes that start a character, so they check nothing.
 */
#include "platform/utf8_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"

namespace quillmark::platform {
namespace {

// The character at the start of `text` and the bytes it takes, or nothing
// when those bytes are no valid UTF-8 character.
struct Decoded {
  char32_t character;
  std::size_t length;
};
// `text` must not be empty: its first byte is read unchecked, so both callers test before each
// call.
std::optional<Decoded> FirstCharacter(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t character = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, character = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, character = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, character = lead & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Must come before the loop, which reads up to `length` bytes.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six low bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    character = (character << 6) | (next & 0x3F);
  }
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  // `lowest` catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (character < lowest || character > 0x10FFFF || surrogate) return std::nullopt;
  return Decoded{character, length};
}

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string characters;
  while (!text.empty()) {
    const auto decoded = FirstCharacter(text);
    if (!decoded) return std::nullopt;
    characters += decoded->character;
    text.remove_prefix(decoded->length);
  }
  return characters;
}

std::string EncodeUtf8(std::u32string_view characters) {
  std::string text;
  for (char32_t c : characters) text += Utf8(c);
  return text;
}

std::size_t Utf8Length(std::string_view text) {
  // Every byte but a continuation byte starts a character.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  }));
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size(); ++end) {
    // `taken` grows only at a starting byte, so the stop falls just before character `count` + 1,
    // after all continuation bytes of the last one kept. For 61 C3 A9 62 and a count of 2, `end`
    // is 3.
    if ((static_cast<std::uint8_t>(text[end]) & 0xC0) != 0x80 && taken++ == count) break;
  }
  return text.substr(0, end);
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string ScreenText(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const auto decoded = FirstCharacter(text);
    if (!decoded) {
      shown += '?';
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = decoded->character;
    text.remove_prefix(decoded->length);
    if (c < 0x80) {
      shown += static_cast<char>(c);
      continue;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(c);
    // The glyphs of the control codes are no characters of a text.
    shown += code && *code >= 0x80 ? static_cast<char>(*code) : '?';
  }
  return shown;
}

}  // namespace quillmark::platform
