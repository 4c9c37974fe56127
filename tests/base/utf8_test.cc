#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace quillmark::base {
namespace {

struct Utf8Case {
  std::string_view text;
  char32_t code;
  std::size_t length;
  bool valid;
  std::size_t firstInvalid;
};

TEST(Utf8Test, DecodesTheShortestFormOnly) {
  using namespace std::string_view_literals;
  const Utf8Case cases[] = {
      {"A", U'A', 1, true, 1},
      {"\xC3\xA9", U'\u00E9', 2, true, 2},
      {"\xE2\x88\x92", U'\u2212', 3, true, 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true, 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true, 4},
      // Overlong forms, a surrogate, past U+10FFFF, a stray continuation, a
      // character cut short: the lead byte alone, not valid.
      {"\xC0\xAF", 0xC0, 1, false, 0},
      {"\xE0\x80\xAF", 0xE0, 1, false, 1},
      {"\xED\xA0\x80", 0xED, 1, false, 1},
      {"\xF4\x90\x80\x80", 0xF4, 1, false, 1},
      {"\x80", 0x80, 1, false, 0},
      {"\xE2\x88", 0xE2, 1, false, 2},
      {"\xE2\x41\x88", 0xE2, 1, false, 1},
  };
  for (const Utf8Case& c : cases) {
    const Utf8Character character = FirstUtf8Character(c.text);
    EXPECT_EQ(character.code, c.code) << c.text;
    EXPECT_EQ(character.length, c.length) << c.text;
    EXPECT_EQ(character.valid, c.valid) << c.text;
    EXPECT_EQ(FirstInvalidUtf8(c.text), c.firstInvalid) << c.text;
  }
  EXPECT_EQ(FirstInvalidUtf8("Soci\xC3\xA9t\xC3\xA9 G\xE9n"), 12U);
}

}  // namespace
}  // namespace quillmark::base
