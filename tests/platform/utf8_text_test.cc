#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark::platform {
namespace {

TEST(Utf8Text, DecodesValidTextAndRefusesTheRest) {
  EXPECT_EQ(DecodeUtf8("Nestl\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
            std::u32string(U"Nestl\u00E9 \u20AC \U0001F600"));
  for (const char* invalid :
       {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xC3\x28", "\xFF"}) {
    EXPECT_FALSE(DecodeUtf8(invalid).has_value()) << invalid;
  }
  EXPECT_EQ(EncodeUtf8(U"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
}

TEST(Utf8Text, CountsAndCutsCharactersNeverInsideOne) {
  const std::string text =
      "a\xC3\xA9\xE2\x82\xAC"
      "b";
  EXPECT_EQ(Utf8Length(text), 4U);
  EXPECT_EQ(Utf8Prefix(text, 0), "");
  EXPECT_EQ(Utf8Prefix(text, 2), "a\xC3\xA9");
  EXPECT_EQ(Utf8Prefix(text, 3), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf8Prefix(text, 9), text);
}

TEST(Utf8Text, KnowsTheControlCharacters) {
  for (char32_t c : {U'\0', U'\t', U'\x1F', U'\x7F', U'\x80', U'\x9F'}) {
    EXPECT_TRUE(IsControlCharacter(c)) << static_cast<int>(c);
  }
  for (char32_t c : {U' ', U'~', U'\xA0', U'\u00E9'}) {
    EXPECT_FALSE(IsControlCharacter(c)) << static_cast<int>(c);
  }
}

TEST(Utf8Text, ShowsCodePage437GlyphsOrAQuestionMark) {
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
}  // namespace quillmark::platform
