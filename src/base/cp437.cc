/*
 * Translates code page 437 bytes to Unicode, UTF-8, line-drawing glyphs or plain ASCII by table
 * lookup. The glyph and ASCII tables cover only the codes outside 20h to 7Eh, since those in
 * between stand for themselves. The way back from Unicode uses a map built from the forward
 * translation, so the two directions cannot drift apart.
 */
#include "base/cp437.h"

#include <array>
#include <unordered_map>

namespace quillmark::base {
namespace {

// Glyphs of codes 00h-1Fh (00h shows as a blank) and 7Fh-FFh; 20h-7Eh are ASCII.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Entry 0 is code 7Fh, so a code's index is the code less 7Fh: E1h is entry 98, U+00DF.
constexpr std::array<char32_t, 129> kHighGlyphs = {
    U'\u2302',                                                                               // 7F
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Close ASCII characters for codes 00h-1Fh and 7Fh-FFh.
constexpr char kLowAscii[] = " oO****.#o#o+dd*><|!PS-|^v><L-^v";
// The pieces join into one string indexed like kHighGlyphs, so a character added or dropped shifts
// all that follow.
constexpr char kHighAscii[] =
    "^"                  // 7F
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--//!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0
    "aBGnSsutOOOd8oen"   // E0
    "=+><||/~o..vn2# ";  // F0
// sizeof counts the terminating NUL, hence the 1 taken off.
static_assert(sizeof kLowAscii - 1 == 32 && sizeof kHighAscii - 1 == 129);

using enum LineGlyph;
// Box drawing by the arms each character has; single and double alike.
constexpr std::array<LineGlyph, 0xDB - 0xB0> kLineGlyphs = {
    kShade,       kShade,       kShade,       kVertical, kTeeLeft,    kTeeLeft,      // B0
    kTeeLeft,     kTopRight,    kTopRight,    kTeeLeft,  kVertical,   kTopRight,     // B6
    kBottomRight, kBottomRight, kBottomRight, kTopRight, kBottomLeft, kTeeUp,        // BC
    kTeeDown,     kTeeRight,    kHorizontal,  kCross,    kTeeRight,   kTeeRight,     // C2
    kBottomLeft,  kTopLeft,     kTeeUp,       kTeeDown,  kTeeRight,   kHorizontal,   // C8
    kCross,       kTeeUp,       kTeeUp,       kTeeDown,  kTeeDown,    kBottomLeft,   // CE
    kBottomLeft,  kTopLeft,     kTopLeft,     kCross,    kCross,      kBottomRight,  // D4
    kTopLeft,                                                                        // DA
};

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 0x20) return kLowGlyphs[code];
  if (code < 0x7F) return code;
  return kHighGlyphs[code - 0x7F];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  // Built on the first call and deliberately left on the heap: with no destructor run at exit, the
  // map stays usable until the process ends.
  static const auto* const kCodes = [] {
    auto* codes = new std::unordered_map<char32_t, std::uint8_t>;
    // Starting at 1 leaves the blank U+0020 to 20h, as code 00h has the same glyph and emplace
    // keeps the first entry. The counter is an int because a std::uint8_t would wrap at 255 and
    // never end the loop.
    for (int code = 1; code < 256; ++code) codes->emplace(Cp437ToUnicode(code), code);
    return codes;
  }();
  auto it = kCodes->find(c);
  if (it == kCodes->end()) return std::nullopt;
  return it->second;
}

// Expects a valid code point and does not check it. The glyphs in the tables above all lie below
// U+10000, so they take at most three bytes.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // The top 4 bits go into the lead byte and 6 into each of the others: U+2500 becomes E2 94 80.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::optional<LineGlyph> LineDrawing(std::uint8_t code) {
  // The full block lies just past the end of the table, so it is answered before the range test.
  if (code == 0xDB) return LineGlyph::kBlock;
  // The half blocks DCh to DFh have no line-drawing glyph either and get nothing here;
  // AsciiFallback gives '#' for them.
  if (code < 0xB0 || code > 0xDA) return std::nullopt;
  // C4h, the single horizontal line, is entry 20.
  return kLineGlyphs[code - 0xB0];
}

char AsciiFallback(std::uint8_t code) {
  // The arrow 1Ah becomes '>', for example.
  if (code < 0x20) return kLowAscii[code];
  if (code < 0x7F) return static_cast<char>(code);
  return kHighAscii[code - 0x7F];
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Control codes come out as their pictures, not as controls: 0Ah gives U+25D9 and no line break.
  for (char ch : text) out += Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

}  // namespace quillmark::base
