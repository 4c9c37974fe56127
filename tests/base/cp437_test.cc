/*
 * Checks the mapping between one-byte codes and Unicode in both directions, and the two plainer
 * forms a code can be reduced to: a LineGlyph and a single ASCII character. Loops over the code
 * range check general properties such as uniqueness and printability, while tables pin single
 * values. Code 0 is the exception to keep in mind: it shows as a space, so the loops that need one
 * glyph per code start at 1. The last test ties the two reductions together by comparing them for
 * the same code.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillmark::base {
namespace {

TEST(Cp437Test, EveryCodeHasItsOwnGlyphExceptTheBlankOfZero) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // insert reports false for a glyph already in the set, so two codes sharing one fail here at
    // the second. Starting at 0 would make 20h fail, since both give a space.
    EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << code;
    // A terminal would print a control character as ^X, or not at all.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  const std::pair<int, char32_t> cases[] = {
      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'}, {0x1A, U'\u2192'}, {0x1F, U'\u25BC'},
      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
      {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF9, U'\u2219'},
      {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), glyph) << "code " << code;
  }
}

TEST(Cp437Test, UnicodeToCp437IsTheInverse) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);  // never 00h
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  // Code 0 stands for a space, not for U+0000, so the null character has no code at all.
  EXPECT_EQ(UnicodeToCp437(U'\u0000'), std::nullopt);
}

TEST(Cp437Test, Utf8Encoding) {
  EXPECT_EQ(Utf8(U'A'), "A");
  EXPECT_EQ(Utf8(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(Utf8(U'\u2502'), "\xE2\x94\x82");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
  // The literal is split so that the A is not read as a further digit of the \xBB escape. Its \x00
  // ends the text and adds nothing to the result.
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"
                        "A\x00"),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"
            "A");
  // The explicit length carries the zero byte into the call, where it becomes a space.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01\x00", 2)), "\xE2\x98\xBA ");
}

TEST(Cp437Test, BoxDrawingFallsBackToTheLineDrawingSet) {
  using enum LineGlyph;
  const std::pair<int, LineGlyph> cases[] = {
      {0xC4, kHorizontal},  {0xCD, kHorizontal},  {0xB3, kVertical},    {0xBA, kVertical},
      {0xDA, kTopLeft},     {0xC9, kTopLeft},     {0xD5, kTopLeft},     {0xD6, kTopLeft},
      {0xBF, kTopRight},    {0xBB, kTopRight},    {0xB7, kTopRight},    {0xB8, kTopRight},
      {0xC0, kBottomLeft},  {0xC8, kBottomLeft},  {0xD3, kBottomLeft},  {0xD4, kBottomLeft},
      {0xD9, kBottomRight}, {0xBC, kBottomRight}, {0xBD, kBottomRight}, {0xBE, kBottomRight},
      {0xC3, kTeeRight},    {0xCC, kTeeRight},    {0xC6, kTeeRight},    {0xC7, kTeeRight},
      {0xB4, kTeeLeft},     {0xB9, kTeeLeft},     {0xB5, kTeeLeft},     {0xB6, kTeeLeft},
      {0xC2, kTeeDown},     {0xCB, kTeeDown},     {0xD1, kTeeDown},     {0xD2, kTeeDown},
      {0xC1, kTeeUp},       {0xCA, kTeeUp},       {0xCF, kTeeUp},       {0xD0, kTeeUp},
      {0xC5, kCross},       {0xCE, kCross},       {0xD7, kCross},       {0xD8, kCross},
      {0xB0, kShade},       {0xB1, kShade},       {0xB2, kShade},       {0xDB, kBlock},
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(LineDrawing(static_cast<std::uint8_t>(code)), glyph) << "code " << code;
  }
  // AFh lies just before the shades, and DCh and DFh are half blocks: only the full block DBh has
  // a LineGlyph.
  for (int code : {0x00, 0x41, 0xAF, 0xDC, 0xDF, 0xFE}) {
    EXPECT_EQ(LineDrawing(static_cast<std::uint8_t>(code)), std::nullopt) << "code " << code;
  }
}

TEST(Cp437Test, EveryCodeHasAPrintableAsciiFallback) {
  for (int code = 0; code < 256; ++code) {
    const char fallback = AsciiFallback(static_cast<std::uint8_t>(code));
    // Where char is signed, a byte from 80h up is negative and fails the first comparison.
    EXPECT_TRUE(fallback >= 0x20 && fallback < 0x7F) << "code " << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(fallback, code);
    }
  }
  const std::pair<int, char> cases[] = {
      {0x00, ' '}, {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x80, 'C'}, {0x82, 'e'},
      {0x8E, 'A'}, {0x9A, 'U'}, {0xA4, 'n'}, {0xA8, '?'}, {0xAE, '<'}, {0xAF, '>'}, {0xE1, 'B'},
      {0xF1, '+'}, {0xF2, '>'}, {0xF3, '<'}, {0xF6, '/'}, {0xF8, 'o'}, {0xFD, '2'}, {0xFF, ' '},
  };
  for (const auto& [code, fallback] : cases) {
    EXPECT_EQ(AsciiFallback(static_cast<std::uint8_t>(code)), fallback) << "code " << code;
  }
}

TEST(Cp437Test, BoxDrawingAsciiFallbackFollowsTheLines) {
  // B3h to DAh all have a LineGlyph, which the dereference below relies on; a wider range would
  // reach codes that give nullopt.
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const char fallback = AsciiFallback(static_cast<std::uint8_t>(code));
    switch (*LineDrawing(static_cast<std::uint8_t>(code))) {
      case LineGlyph::kHorizontal: EXPECT_TRUE(fallback == '-' || fallback == '=') << code; break;
      case LineGlyph::kVertical: EXPECT_EQ(fallback, '|') << code; break;
      // Corners, tees and crosses.
      default: EXPECT_EQ(fallback, '+') << code; break;
    }
  }
}

}  // namespace
}  // namespace quillmark::base
