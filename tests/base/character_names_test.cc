#include "base/character_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark::base {
namespace {

TEST(CharacterName, NamesTheCodePointAndTheCommonOnesByName) {
  const struct {
    std::string text;
    std::size_t at;
    std::string_view name;
  } cases[] = {
      {"\xE2\x88\x92"
       "1,000",
       0, "U+2212 MINUS SIGN"},
      {"1\xC2\xA0"
       "000",
       1, "U+00A0 NO-BREAK SPACE"},
      {"5\xE2\x82\xAC", 1, "U+20AC EURO SIGN"},
      {"Soci\xC3\xA9t\xC3\xA9", 4, "U+00E9"},
      {"\xF0\x9F\x98\x80", 0, "U+01F600"},
      {"%", 0, "U+0025"},
      // Bytes that are no UTF-8 character: Latin-1, a cut sequence, an
      // overlong form, a surrogate, a lone continuation byte.
      {"1\xE9", 1, "the byte 0xE9, which is not UTF-8"},
      {"\xE2\x88", 0, "the byte 0xE2, which is not UTF-8"},
      {"\xC0\xAF", 0, "the byte 0xC0, which is not UTF-8"},
      {"\xED\xA0\x80", 0, "the byte 0xED, which is not UTF-8"},
      {"\x88", 0, "the byte 0x88, which is not UTF-8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharacterName(c.text, c.at), c.name) << c.name;
  }
}

}  // namespace
}  // namespace quillmark::base
