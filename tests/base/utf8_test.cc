#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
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

TEST(Utf8Test, DecodesValidTextAndRefusesTheRest) {
  EXPECT_EQ(DecodeUtf8("Nestl\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
            std::u32string(U"Nestl\u00E9 \u20AC \U0001F600"));
  for (const char* invalid :
       {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xC3\x28", "\xFF"}) {
    EXPECT_FALSE(DecodeUtf8(invalid).has_value()) << invalid;
  }
  EXPECT_EQ(EncodeUtf8(U"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
}

TEST(Utf8Test, CountsAndCutsCharactersNeverInsideOne) {
  const std::string text =
      "a\xC3\xA9\xE2\x82\xAC"
      "b";
  EXPECT_EQ(Utf8Length(text), 4U);
  EXPECT_EQ(Utf8Prefix(text, 0), "");
  EXPECT_EQ(Utf8Prefix(text, 2), "a\xC3\xA9");
  EXPECT_EQ(Utf8Prefix(text, 3), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf8Prefix(text, 9), text);
}

TEST(Utf8Test, KnowsTheControlCharacters) {
  for (char32_t c : {U'\0', U'\t', U'\x1F', U'\x7F', U'\x80', U'\x9F'}) {
    EXPECT_TRUE(IsControlCharacter(c)) << static_cast<int>(c);
  }
  for (char32_t c : {U' ', U'~', U'\xA0', U'\u00E9'}) {
    EXPECT_FALSE(IsControlCharacter(c)) << static_cast<int>(c);
  }
}

TEST(Utf8Test, ShowsCodePage437GlyphsOrAQuestionMark) {
  // e acute 82h, a grave 85h, u diaeresis 81h, the pound sign 9Ch; L with
  // stroke, the euro sign and a wide character have none, nor has a glyph
  // of a control code (U+263A is 01h's) a place in a text.
  EXPECT_EQ(ScreenText("Soci\xC3\xA9t\xC3\xA9 \xC3\xA0 \xC3\xBC \xC2\xA3"),
            "Soci\x82t\x82 \x85 \x81 \x9C");
  EXPECT_EQ(ScreenText("\xC5\x81\xE2\x82\xAC\xE4\xB8\xAD\xE2\x98\xBA"), "????");
  EXPECT_EQ(ScreenText("plain ASCII"), "plain ASCII");
  EXPECT_EQ(ScreenText("bad \xFF byte"), "bad ? byte");
}

}  // namespace
}  // namespace quillmark::base
