/*
 * Decodes, checks, counts and cuts UTF-8. Utf8LeadOf reads a lead byte and ValidLength checks the
 * bytes after it against that lead; the decoding, checking and screen functions build on these
 * two, so they agree on what is valid. Utf8Length and Utf8Prefix only tell continuation bytes from
 * others, so they need text already known to be valid.
 */
#include "base/utf8.h"

#include <algorithm>
#include <cstdint>

#include "base/cp437.h"

namespace quillmark::base {

namespace {

// Where a character starting at `text[0]` stops being valid: its length
// when it is whole.
std::size_t ValidLength(std::string_view text, const Utf8Lead& lead) {
  for (std::size_t k = 1; k <= lead.continuations; ++k) {
    if (k >= text.size()) return k;
    const auto next = static_cast<unsigned char>(text[k]);
    // Only the first continuation byte has a narrowed range. For E0 80 80 the lowest is A0h, so
    // the result is 1 and the overlong form is refused.
    if (next < (k == 1 ? lead.lowestNext : 0x80) || next > (k == 1 ? lead.highestNext : 0xBF)) {
      return k;
    }
  }
  return lead.continuations + 1;
}

}  // namespace

std::optional<Utf8Lead> Utf8LeadOf(unsigned char byte) {
  if (byte < 0x80) return Utf8Lead{0, byte, 0x80, 0xBF};
  if (byte >= 0xC2 && byte <= 0xDF) return Utf8Lead{1, char32_t{byte} & 0x1F, 0x80, 0xBF};
  if (byte >= 0xE0 && byte <= 0xEF) {
    return Utf8Lead{2, char32_t{byte} & 0x0F,
                    static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
                    static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return Utf8Lead{3, char32_t{byte} & 0x07,
                    static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
                    static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
  }
  return std::nullopt;
}

Utf8Character FirstUtf8Character(std::string_view text) {
  const auto byte = static_cast<unsigned char>(text[0]);
  const std::optional<Utf8Lead> lead = Utf8LeadOf(byte);
  // A broken character counts as one byte however far it was valid, so a caller resumes at the
  // next byte: E2 82 41 reads as two invalid bytes, then "A".
  if (!lead || ValidLength(text, *lead) != lead->continuations + 1) return {byte, 1, false};
  char32_t code = lead->bits;
  for (std::size_t k = 1; k <= lead->continuations; ++k) {
    // Each continuation byte adds six bits: E2 82 AC goes from 2h to 82h to 20ACh.
    code = (code << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
  }
  return {code, lead->continuations + 1, true};
}

std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<Utf8Lead> lead = Utf8LeadOf(static_cast<unsigned char>(text[i]));
    if (!lead) return i;
    const std::size_t length = ValidLength(text.substr(i), *lead);
    // The offset is that of the byte that breaks the character, not of its lead: 41 E2 41 gives 2.
    if (length != lead->continuations + 1) return i + length;
    i += length;
  }
  return text.size();
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string characters;
  while (!text.empty()) {
    const Utf8Character character = FirstUtf8Character(text);
    if (!character.valid) return std::nullopt;
    characters += character.code;
    text.remove_prefix(character.length);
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
    // The count is tested only where a character starts, so the last one taken keeps its
    // continuation bytes. A text of fewer characters comes back whole.
    if ((static_cast<std::uint8_t>(text[end]) & 0xC0) != 0x80 && taken++ == count) break;
  }
  return text.substr(0, end);
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string ScreenText(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const Utf8Character character = FirstUtf8Character(text);
    text.remove_prefix(character.length);
    if (!character.valid) {
      shown += '?';
      continue;
    }
    // ASCII bypasses the code page lookup, so a newline or other control byte passes through
    // unchanged.
    if (character.code < 0x80) {
      shown += static_cast<char>(character.code);
      continue;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(character.code);
    // The glyphs of the control codes are no characters of a text.
    shown += code && *code >= 0x80 ? static_cast<char>(*code) : '?';
  }
  return shown;
}

}  // namespace quillmark::base
