// Code page 437: the PC's character set, and its Unicode forms.
//
// Every one of the 256 codes has a distinct glyph, including the pictures a PC
// shows for the control codes 01h to 1Fh and 7Fh (code 00h shows as a blank).
// Where a terminal cannot show Unicode, the box-drawing characters, shades and
// the full block fall back to the terminal's line-drawing set (LineDrawing),
// and every other code to a close ASCII character (AsciiFallback).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::base {

char32_t Cp437ToUnicode(std::uint8_t code);
// The code whose glyph is `c`, if there is one; never 00h (its blank is 20h).
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// UTF-8 encoding of one code point; of a code page 437 text.
std::string Utf8(char32_t c);
std::string Cp437ToUtf8(std::string_view text);

// The glyphs of a terminal's line-drawing set. Double lines and single lines
// look the same there.
enum class LineGlyph {
  kHorizontal,
  kVertical,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,  // corners
  kTeeRight,
  kTeeLeft,
  kTeeDown,
  kTeeUp,  // the direction of the tee's stem
  kCross,
  kShade,
  kBlock,
};
// The line-drawing glyph of a box-drawing, shade or full-block code.
std::optional<LineGlyph> LineDrawing(std::uint8_t code);

// A printable ASCII character (20h to 7Eh) that looks like the glyph of
// `code`: the character itself for 20h to 7Eh, the base letter of an accented
// letter, '+', '-' and '|' for box drawing.
char AsciiFallback(std::uint8_t code);

}  // namespace quillmark::base
