// Real: the program's only number type.
//
// A binary floating-point number with a 40-bit significand (the leading bit
// implicit in the stored form) and an 8-bit exponent biased by 129. Non-zero
// magnitudes lie in 2^-128 <= |x| < 2^127. The stored form is 6 bytes: the
// exponent byte (0 for the value zero), then the 5 significand bytes least
// significant first, the sign in the top bit of the last byte.
//
// Add, subtract, multiply and divide compute the exact result and cut it
// toward zero to 40 significant bits; a result below the smallest magnitude is
// zero (positive). A result of magnitude 2^127 or more, and any division by
// zero, give the overflow value, which every later operation keeps.
// Comparisons are exact.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark::base {

struct ParseResult;
struct FixedTextBuffer;

class Real {
 public:
  using Bytes = std::array<std::uint8_t, 6>;
  static constexpr int kSignificandBits = 40;

  // Zero.
  constexpr Real() = default;

  // The value of a stored form. Any 6 bytes are a valid value; an exponent
  // byte of 0 is zero whatever the other bytes hold.
  static Real FromBytes(const Bytes& bytes) { return FromBytes(bytes.data()); }
  // The same from the stored form where it lies, in place.
  // REQUIRES: `bytes` points to sizeof(Bytes) bytes.
  static Real FromBytes(const std::uint8_t* bytes);
  // The stored form. REQUIRES: !IsOverflow().
  Bytes ToBytes() const {
    Bytes bytes;
    ToBytes(bytes.data());
    return bytes;
  }
  // The same written where it is to lie, in place.
  // REQUIRES: !IsOverflow(); `into` points to room for sizeof(Bytes) bytes.
  void ToBytes(std::uint8_t* into) const;

  // An integer, cut toward zero to 40 significant bits. Every 64-bit integer
  // is in range.
  static Real FromInteger(std::int64_t value);
  static Real Overflow();

  bool IsZero() const { return !overflow_ && exponent_ == 0; }
  bool IsOverflow() const { return overflow_; }
  // Zero and the overflow value are not negative.
  bool IsNegative() const { return negative_; }

  // Nearest double, for diagnostics only. REQUIRES: !IsOverflow().
  double ToDouble() const;

  friend Real operator+(Real a, Real b);
  friend Real operator-(Real a, Real b);
  friend Real operator*(Real a, Real b);
  friend Real operator/(Real a, Real b);
  Real operator-() const;

  // Exact. The overflow value equals only itself and is unordered against
  // every number.
  friend bool operator==(Real a, Real b);
  friend std::partial_ordering operator<=>(Real a, Real b);

 private:
  // The arithmetic's working steps (real.cc).
  struct Ops;
  friend ParseResult ParseReal(std::string_view text);
  friend std::string_view FixedText(Real value, int decimals, FixedTextBuffer& buffer);

  constexpr Real(bool negative, int exponent, std::uint64_t significand)
      : negative_(negative), exponent_(exponent), significand_(significand) {}

  static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << (kSignificandBits - 1);
  static constexpr std::uint64_t kStoredSign = std::uint64_t{0x80} << 32;

  bool negative_ = false;
  bool overflow_ = false;
  int exponent_ = 0;               // biased, 1..255; 0 for zero
  std::uint64_t significand_ = 0;  // 40 bits, bit 39 the leading one
};

// The stored form is made and read for every figure a command keeps, so
// both are inline; reading puts the five significand bytes together in one
// expression, which the compiler makes one load.
inline Real Real::FromBytes(const std::uint8_t* bytes) {
  if (bytes[0] == 0) return Real();
  const auto byte = [bytes](std::size_t i, int shift) {
    return static_cast<std::uint64_t>(bytes[i]) << shift;
  };
  const std::uint64_t stored = byte(1, 0) | byte(2, 8) | byte(3, 16) | byte(4, 24) | byte(5, 32);
  return Real((stored & kStoredSign) != 0, bytes[0], (stored & ~kStoredSign) | kLeadingBit);
}

inline void Real::ToBytes(std::uint8_t* into) const {
  const std::uint64_t stored =
      exponent_ == 0 ? 0 : (significand_ & ~kLeadingBit) | (negative_ ? kStoredSign : 0);
  into[0] = static_cast<std::uint8_t>(exponent_);
  for (int i = 1; i < static_cast<int>(sizeof(Bytes)); ++i) {
    into[i] = static_cast<std::uint8_t>(stored >> (8 * (i - 1)));
  }
}

struct ParseResult {
  Real value;
  int position = 0;  // 0 on success; else the 1-based position where the scan stopped
};

// Text to number: optional leading blanks, an optional sign, digits with an
// optional point (at least one digit or the point), an optional exponent (E
// or e, an optional sign, decimal digits or '$' and hexadecimal digits), and
// nothing after. The value is the digits times ten to the scale (exponent
// minus the count of digits after the point), exactly, cut toward zero to 40
// bits; a minus negates it. A rejected text gives the value 0 and the 1-based position
// where the scan stopped (length + 1 when the text ran out). A text that is
// well formed but out of range fails with the position length + 1: an
// exponent outside -63..63, a scale outside -74..38, or a magnitude of 2^127
// or more. A magnitude below the smallest gives 0.
ParseResult ParseReal(std::string_view text);

// Fixed-point text: a minus for a negative value (even when every digit
// shown is 0), the integer digits (0 below 1), then, when `decimals` > 0, a
// point and exactly `decimals` digits. Of the magnitude's exact decimal
// digits those down to the last decimal place are kept, at most 11 counted
// from the first that is not 0, rounded half up on the next digit; places
// after the kept digits show 0. Decimals above 11 count as 11, below 0 as 0.
// The text is padded with blanks on the left to `width`; a longer text stays
// whole. The overflow value is written "Overflow", padded in the same way.
std::string FormatFixed(Real value, int width, int decimals);

// Room for the longest text FormatFixed makes before it pads: a minus, 39
// integer digits, a point and 11 decimals.
struct FixedTextBuffer {
  char text[1 + 39 + 1 + 11];
};
// FormatFixed(value, 0, decimals), made in `buffer` rather than in a string of
// its own: a report makes many.
std::string_view FixedText(Real value, int decimals, FixedTextBuffer& buffer);

}  // namespace quillmark::base
