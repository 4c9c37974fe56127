// The colours, attributes and styles the program's windows are drawn in,
// named once.
//
// A text attribute is one byte: the foreground colour in bits 0 to 3, the
// background in bits 4 to 6, blink in bit 7. The colours are the sixteen of
// the PC's text palette; a background takes the first eight.
#pragma once

#include <cstdint>

namespace quillmark::winkit {

enum PcColor : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// Two attribute builders that differ for backgrounds 8 to 15 and
// foregrounds from 32: the backdrop's attribute is built with ComposeAttr,
// every other with ColorAttr.
// (fore mod 16) + 16 x (back mod 8), plus 80h when bit 4 of fore is set.
constexpr std::uint8_t ColorAttr(int fore, int back) {
  const int blink = (fore & 0x10) != 0 ? 0x80 : 0;
  return static_cast<std::uint8_t>((fore & 0x0F) + 16 * (back & 0x07) + blink);
}

// The attributes the screens share.
inline constexpr std::uint8_t kGreyOnBlack = ColorAttr(kLightGrey, kBlack);  // 07h
inline constexpr std::uint8_t kWhiteOnBlack = ColorAttr(kWhite, kBlack);     // 0Fh
inline constexpr std::uint8_t kWhiteOnBlue = ColorAttr(kWhite, kBlue);       // 1Fh
inline constexpr std::uint8_t kYellowOnBlue = ColorAttr(kYellow, kBlue);     // 1Eh
inline constexpr std::uint8_t kWhiteOnRed = ColorAttr(kWhite, kRed);         // 4Fh
inline constexpr std::uint8_t kYellowOnRed = ColorAttr(kYellow, kRed);       // 4Eh
inline constexpr std::uint8_t kBlackOnGrey = ColorAttr(kBlack, kLightGrey);  // 70h

// Border styles: rows of BorderChars (frames.h).
inline constexpr int kBlankBorder = 0;   // a frame of blanks
inline constexpr int kSingleBorder = 1;  // single lines
inline constexpr int kDoubleBorder = 2;  // double lines

// How the bar menu shows its current item (MenuRecord::BarStyle).
inline constexpr int kBarAcross = 1;    // a bar across the window
inline constexpr int kBarOverText = 2;  // a bar over the item's text
inline constexpr int kBarMarker = 3;    // a marker left of the text

}  // namespace quillmark::winkit
