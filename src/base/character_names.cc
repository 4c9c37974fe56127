#include "base/character_names.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace quillmark::base {
namespace {

// Characters that spreadsheets, word processors and other locales put where
// an ASCII one belongs: minus signs and dashes, blanks, separators, currency
// signs and quotes.
constexpr std::array<std::pair<char32_t, std::string_view>, 24> kNamedCharacters = {{
    {0x00A0, "NO-BREAK SPACE"},
    {0x00A2, "CENT SIGN"},
    {0x00A3, "POUND SIGN"},
    {0x00A5, "YEN SIGN"},
    {0x00B7, "MIDDLE DOT"},
    {0x066B, "ARABIC DECIMAL SEPARATOR"},
    {0x066C, "ARABIC THOUSANDS SEPARATOR"},
    {0x2009, "THIN SPACE"},
    {0x200B, "ZERO WIDTH SPACE"},
    {0x2010, "HYPHEN"},
    {0x2011, "NON-BREAKING HYPHEN"},
    {0x2012, "FIGURE DASH"},
    {0x2013, "EN DASH"},
    {0x2014, "EM DASH"},
    {0x2018, "LEFT SINGLE QUOTATION MARK"},
    {0x2019, "RIGHT SINGLE QUOTATION MARK"},
    {0x201C, "LEFT DOUBLE QUOTATION MARK"},
    {0x201D, "RIGHT DOUBLE QUOTATION MARK"},
    {0x202F, "NARROW NO-BREAK SPACE"},
    {0x20AC, "EURO SIGN"},
    {0x2212, "MINUS SIGN"},
    {0xFE63, "SMALL HYPHEN-MINUS"},
    {0xFEFF, "ZERO WIDTH NO-BREAK SPACE"},
    {0xFF0D, "FULLWIDTH HYPHEN-MINUS"},
}};

// The code point of the UTF-8 character at the start of `bytes`, if the
// bytes there are one: no overlong form, no surrogate, nothing past U+10FFFF.
std::optional<char32_t> CodePointAt(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t point = 0;
  char32_t least = 0;  // the smallest code point that needs `length` bytes
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return std::nullopt;
  }
  return point;
}

std::string Hex(std::uint32_t value, int digits) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    text += kDigits[(value >> shift) & 0xF];
  return text;
}

}  // namespace

std::string CharacterName(std::string_view text, std::size_t at) {
  const std::optional<char32_t> point = CodePointAt(text.substr(at));
  if (!point) {
    return "the byte 0x" + Hex(static_cast<std::uint8_t>(text[at]), 2) + ", which is not UTF-8";
  }
  std::string name = "U+" + Hex(*point, *point > 0xFFFF ? 6 : 4);
  for (const auto& [named, unicodeName] : kNamedCharacters) {
    if (named == *point) return name + " " + std::string(unicodeName);
  }
  return name;
}

}  // namespace quillmark::base
