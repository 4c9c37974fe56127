#include "base/real.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace quillmark::base {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int kSignificandBits = Real::kSignificandBits;
constexpr int kMinExponent = 1;    // biased: 2^-128
constexpr int kMaxExponent = 255;  // biased: just below 2^127
// A significand s with biased exponent e has the value s * 2^(e - kBiasShift).
constexpr int kBiasShift = 129 + kSignificandBits - 1;

// Addition aligns the larger operand at this bit of a 128-bit window; the
// smaller one keeps every bit while the exponents differ by no more than it.
constexpr int kAddWindow = 80;

int BitLength(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

}  // namespace

struct Real::Ops {
  // +-magnitude * 2^power cut toward zero to 40 significant bits; zero below
  // the smallest magnitude, the overflow value from 2^127 up.
  static Real Normalized(bool negative, u128 magnitude, int power) {
    if (magnitude == 0) return Real();
    const int shift = BitLength(magnitude) - kSignificandBits;
    const std::uint64_t significand = shift >= 0 ? static_cast<std::uint64_t>(magnitude >> shift)
                                                 : static_cast<std::uint64_t>(magnitude) << -shift;
    const int exponent = power + shift + kBiasShift;
    if (exponent < kMinExponent) return Real();
    if (exponent > kMaxExponent) return Overflow();
    return Real(negative, exponent, significand);
  }

  // REQUIRES: neither operand is zero or the overflow value.
  static Real Sum(Real a, Real b) {
    if (a.exponent_ < b.exponent_ ||
        (a.exponent_ == b.exponent_ && a.significand_ < b.significand_)) {
      std::swap(a, b);
    }
    const int distance = a.exponent_ - b.exponent_;
    const u128 larger = u128{a.significand_} << kAddWindow;
    // Past the window the smaller operand is below one unit of the window's
    // last bit: it cannot change a sum, and takes one unit off a difference
    // so that the cut still goes toward zero.
    const bool beyond = distance > kAddWindow;
    const u128 smaller = beyond ? 0 : u128{b.significand_} << (kAddWindow - distance);
    const u128 magnitude =
        a.negative_ == b.negative_ ? larger + smaller : larger - smaller - (beyond ? 1 : 0);
    return Normalized(a.negative_, magnitude, a.exponent_ - kBiasShift - kAddWindow);
  }

  // The exact binary value of the magnitude split at the point: the integer
  // part, and the first `kPlaces` decimal places of the fraction (cut).
  static constexpr int kPlaces = 12;
  static void Split(Real value, u128& integer, std::uint64_t& fraction) {
    integer = 0;
    fraction = 0;
    if (value.exponent_ == 0) return;
    const int power = value.exponent_ - kBiasShift;
    if (power >= 0) {
      integer = u128{value.significand_} << power;
      return;
    }
    const int bits = -power;
    std::uint64_t rest = value.significand_;
    if (bits < kSignificandBits) {
      integer = rest >> bits;
      rest &= (std::uint64_t{1} << bits) - 1;
    }
    constexpr std::uint64_t kScale = 1'000'000'000'000;  // 10^kPlaces
    if (bits < 128) fraction = static_cast<std::uint64_t>((u128{rest} * kScale) >> bits);
  }
};

Real Real::FromInteger(std::int64_t value) {
  const auto magnitude = static_cast<std::uint64_t>(value);
  return Ops::Normalized(value < 0, value < 0 ? 0 - magnitude : magnitude, 0);
}

Real Real::Overflow() {
  Real overflow;
  overflow.overflow_ = true;
  return overflow;
}

double Real::ToDouble() const {
  if (exponent_ == 0) return 0.0;
  const double magnitude = std::ldexp(static_cast<double>(significand_), exponent_ - kBiasShift);
  return negative_ ? -magnitude : magnitude;
}

Real operator+(Real a, Real b) {
  if (a.overflow_ || b.overflow_) return Real::Overflow();
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  return Real::Ops::Sum(a, b);
}

Real operator-(Real a, Real b) { return a + -b; }

Real operator*(Real a, Real b) {
  if (a.overflow_ || b.overflow_) return Real::Overflow();
  if (a.IsZero() || b.IsZero()) return Real();
  return Real::Ops::Normalized(a.negative_ != b.negative_, u128{a.significand_} * b.significand_,
                               a.exponent_ + b.exponent_ - 2 * kBiasShift);
}

Real operator/(Real a, Real b) {
  if (a.overflow_ || b.overflow_ || b.IsZero()) return Real::Overflow();
  if (a.IsZero()) return Real();
  // The quotient of two 40-bit significands shifted by 41 has 41 or 42 bits:
  // enough for the cut to be exact.
  constexpr int kExtra = kSignificandBits + 1;
  // In two 64-bit divisions, each far cheaper than one in 128 bits: the
  // dividend shifted by half the extra bits, then the remainder by the rest.
  constexpr int kFirstShift = kExtra / 2;
  constexpr int kSecondShift = kExtra - kFirstShift;
  static_assert(kSignificandBits + std::max(kFirstShift, kSecondShift) < 64,
                "each step fits 64 bits");
  const std::uint64_t shifted = a.significand_ << kFirstShift;
  const std::uint64_t remainder = shifted % b.significand_;
  const std::uint64_t quotient =
      ((shifted / b.significand_) << kSecondShift) | ((remainder << kSecondShift) / b.significand_);
  return Real::Ops::Normalized(a.negative_ != b.negative_, quotient,
                               a.exponent_ - b.exponent_ - kExtra);
}

Real Real::operator-() const {
  Real negated = *this;
  if (!overflow_ && exponent_ != 0) negated.negative_ = !negative_;
  return negated;
}

namespace {

// A number's place in the order of all numbers: exponent above significand,
// negated for negative numbers; zero is 0.
std::int64_t OrderKey(std::int64_t exponent, std::uint64_t significand, bool negative) {
  const std::int64_t key = (exponent << kSignificandBits) | static_cast<std::int64_t>(significand);
  return negative ? -key : key;
}

}  // namespace

bool operator==(Real a, Real b) {
  if (a.overflow_ || b.overflow_) return a.overflow_ && b.overflow_;
  return a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
         a.significand_ == b.significand_;
}

std::partial_ordering operator<=>(Real a, Real b) {
  if (a.overflow_ || b.overflow_) {
    return a.overflow_ && b.overflow_ ? std::partial_ordering::equivalent
                                      : std::partial_ordering::unordered;
  }
  return OrderKey(a.exponent_, a.significand_, a.negative_) <=>
         OrderKey(b.exponent_, b.significand_, b.negative_);
}

// ---- Text to number ----

namespace {

constexpr int kMaxExponentText = 63;
// Exponents are accumulated only up to a bound past their range.
constexpr int kExponentCap = 1000;
constexpr int kMinScale = -74;
constexpr int kMaxScale = 38;
// More significant digits than this are 10^39 or more at every scale allowed.
constexpr int kMaxDigits = 39 - kMinScale;

// An upper bound of log2(10^places): 3402/1024 is just above log2(10).
constexpr int TenBits(int places) { return (places * 3402 + 1023) / 1024; }

// An unsigned integer wide enough for a mantissa of kMaxDigits digits, and
// for any mantissa shifted left far enough that dividing it by 10^-kMinScale
// keeps 41 bits of the quotient.
class WideUnsigned {
 public:
  static constexpr int kBits =
      std::max(TenBits(kMaxDigits), kSignificandBits + 2 + TenBits(-kMinScale));

  WideUnsigned() = default;
  explicit WideUnsigned(std::uint64_t value)
      : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {}

  // *this = *this * factor + addend. REQUIRES: the result fits in kBits.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t current = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(current);
      carry = current >> 32;
    }
  }

  // REQUIRES: the result fits in kBits.
  void ShiftLeft(int bits) {
    const int words = bits / 32;
    const int rest = bits % 32;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const int from = i - words;
      std::uint64_t value = from >= 0 ? std::uint64_t{limbs_[from]} << rest : 0;
      if (rest != 0 && from >= 1) value |= limbs_[from - 1] >> (32 - rest);
      limbs_[i] = static_cast<std::uint32_t>(value);
    }
  }

  // Floor division. REQUIRES: divisor > 0.
  void DivideBy(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
  }

  int BitLength() const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      if (limbs_[i] != 0) return 32 * i + 32 - std::countl_zero(limbs_[i]);
    }
    return 0;
  }

  // REQUIRES: BitLength() <= 128.
  u128 Low128() const {
    u128 value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 32) | limbs_[i];
    return value;
  }

 private:
  static constexpr int kLimbs = (kBits + 31) / 32;
  std::uint32_t limbs_[kLimbs] = {};
};

// mantissa * 10^scale as magnitude * 2^power, with enough bits of magnitude
// that cutting it to 40 is cutting the exact value; nothing when that value
// is 2^127 or more.
struct Binary {
  u128 magnitude;
  int power;
};
// REQUIRES: mantissa has at most kMaxDigits digits; scale in kMinScale..kMaxScale.
// A mantissa of 64 bits divided by at most 10^19, the usual case, is one
// division in 128 bits; its floor is the floor the nested divisions give.
constexpr int kSmallPlaces = 19;
// REQUIRES: places in 1..kSmallPlaces.
Binary SmallToBinary(std::uint64_t mantissa, int places) {
  std::uint64_t divisor = 1;
  for (int p = 0; p < places; ++p) divisor *= 10;
  const int shift = std::max(
      0, kSignificandBits + 2 + TenBits(places) - static_cast<int>(std::bit_width(mantissa)));
  return Binary{(u128{mantissa} << shift) / divisor, -shift};
}
std::optional<Binary> ToBinary(WideUnsigned mantissa, int scale) {
  constexpr int kRangeBits = 127;  // a magnitude of more bits is 2^127 or more
  if (scale < 0 && -scale <= kSmallPlaces && mantissa.BitLength() <= 64) {
    return SmallToBinary(static_cast<std::uint64_t>(mantissa.Low128()), -scale);
  }
  if (scale >= 0) {
    for (int p = 0; p < scale && mantissa.BitLength() <= kRangeBits; ++p)
      mantissa.MultiplyAdd(10, 0);
    if (mantissa.BitLength() > kRangeBits) return std::nullopt;
    return Binary{mantissa.Low128(), 0};
  }
  // Shifted so that the quotient keeps at least 41 bits; nested floor
  // divisions give the floor of the whole division.
  const int places = -scale;
  const int shift = std::max(0, kSignificandBits + 2 + TenBits(places) - mantissa.BitLength());
  mantissa.ShiftLeft(shift);
  int left = places;
  for (; left >= 9; left -= 9) mantissa.DivideBy(1'000'000'000);
  std::uint32_t rest = 1;
  for (; left > 0; --left) rest *= 10;
  if (rest > 1) mantissa.DivideBy(rest);
  if (mantissa.BitLength() - shift > kRangeBits) return std::nullopt;
  return Binary{mantissa.Low128(), -shift};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int Position(std::size_t index) {
  return static_cast<int>(std::min<std::size_t>(index + 1, std::numeric_limits<int>::max()));
}

}  // namespace

namespace {

// The usual text, read straight: a sign, at most kSmallPlaces digits with
// an optional point, and nothing else; nothing for any other text, which
// the full reading takes.
struct PlainDigits {
  bool negative;
  std::uint64_t value;  // the digits, the point left out
  int places;           // digits after the point
};
std::optional<PlainDigits> ReadPlainDigits(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Too many digits wrap the value, which is then not used.
  std::uint64_t value = 0;
  const std::size_t first = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  std::size_t count = i - first;
  std::size_t places = 0;
  if (i < text.size() && text[i] == '.') {
    const std::size_t point = ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    places = i - point;
    count += places;
  }
  if (i != text.size() || count == 0 || count > kSmallPlaces) return std::nullopt;
  return PlainDigits{negative, value, static_cast<int>(places)};
}

}  // namespace

ParseResult ParseReal(std::string_view text) {
  // Digits that fit 64 bits, divided by at most 10^kSmallPlaces: most texts.
  const auto small = [](bool negative, std::uint64_t value, int places) {
    if (value == 0) return ParseResult{};
    if (places == 0) return ParseResult{Real::Ops::Normalized(negative, value, 0), 0};
    const Binary binary = SmallToBinary(value, places);
    return ParseResult{Real::Ops::Normalized(negative, binary.magnitude, binary.power), 0};
  };
  if (const std::optional<PlainDigits> plain = ReadPlainDigits(text)) {
    return small(plain->negative, plain->value, plain->places);
  }
  const std::size_t length = text.size();
  std::size_t i = 0;
  const auto fail = [](std::size_t at) { return ParseResult{Real(), Position(at)}; };

  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The first 19 significant digits gather in 64 bits, any more in the wide
  // mantissa, which is far slower.
  constexpr int kLeadingDigits = 19;
  std::uint64_t leading = 0;
  WideUnsigned mantissa;
  int digits = 0;  // significant digits, from the first that is not 0
  bool tooManyDigits = false;
  std::int64_t fractionDigits = 0;
  bool seen = false;
  const auto take = [&](char c) {
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (digits == 0 && digit == 0) return;
    if (digits == kMaxDigits) {
      tooManyDigits = true;
      return;
    }
    if (digits < kLeadingDigits) {
      leading = leading * 10 + digit;
    } else {
      if (digits == kLeadingDigits) mantissa = WideUnsigned(leading);
      mantissa.MultiplyAdd(10, digit);
    }
    ++digits;
  };
  for (; i < length && IsDigit(text[i]); ++i, seen = true) take(text[i]);
  if (i < length && text[i] == '.') {
    seen = true;
    for (++i; i < length && IsDigit(text[i]); ++i, ++fractionDigits) take(text[i]);
  }
  if (!seen) return fail(i);

  int exponent = 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
    const bool hexadecimal = i < length && text[i] == '$';
    if (hexadecimal) ++i;
    const int base = hexadecimal ? 16 : 10;
    const std::size_t first = i;
    for (; i < length; ++i) {
      const int digit = hexadecimal ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
      if (digit < 0) break;
      exponent = std::min(exponent * base + digit, kExponentCap);
    }
    if (i == first) return fail(i);
    if (exponentNegative) exponent = -exponent;
  }
  if (i < length) return fail(i);

  // Range failures: the whole text was scanned.
  const std::int64_t scale = exponent - fractionDigits;
  if (exponent < -kMaxExponentText || exponent > kMaxExponentText || scale < kMinScale ||
      scale > kMaxScale || tooManyDigits) {
    return fail(length);
  }
  if (digits == 0) return ParseResult{};
  if (digits <= kLeadingDigits && scale <= 0 && -scale <= kSmallPlaces) {
    return small(negative, leading, static_cast<int>(-scale));
  }
  if (digits <= kLeadingDigits) mantissa = WideUnsigned(leading);
  const std::optional<Binary> binary = ToBinary(mantissa, static_cast<int>(scale));
  if (!binary) return fail(length);
  return ParseResult{Real::Ops::Normalized(negative, binary->magnitude, binary->power), 0};
}

// ---- Number to text ----

namespace {

constexpr int kMaxDecimals = 11;
constexpr int kMaxKeptDigits = 11;

constexpr std::array<std::uint64_t, 13> kPowersOfTen = {1,
                                                        10,
                                                        100,
                                                        1'000,
                                                        10'000,
                                                        100'000,
                                                        1'000'000,
                                                        10'000'000,
                                                        100'000'000,
                                                        1'000'000'000,
                                                        10'000'000'000,
                                                        100'000'000'000,
                                                        1'000'000'000'000};
// The decimal places of the fraction Ops::Split gives.
constexpr int kFractionPlaces = 12;

// "00" to "99": digits written two at a time take half the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the two digits of `pair` (below 100) ending at `end`; where they start.
char* PairBefore(char* end, std::uint64_t pair) {
  end -= 2;
  std::copy_n(&kDigitPairs[2 * pair], 2, end);
  return end;
}

// Writes the `count` last digits of `value` ending at `end`, zeros first
// where it has fewer; where they start.
char* PlacesBefore(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2, value /= 100) end = PairBefore(end, value % 100);
  if (count == 1) *--end = static_cast<char>('0' + value % 10);
  return end;
}

// Writes the digits of `value` (one 0 for 0) ending at `end`; where they start.
char* DigitsBefore(char* end, std::uint64_t value) {
  for (; value >= 100; value /= 100) end = PairBefore(end, value % 100);
  if (value >= 10) return PairBefore(end, value);
  *--end = static_cast<char>('0' + value);
  return end;
}

// The fixed-point text of a magnitude whose integer part has so few digits
// that every decimal place asked for is kept: the places are rounded half up
// on the next one in 64 bits, the usual case of a report's figures. A writer
// for each count of decimals, so that every division is by a constant.
// It is made before `end`; the result is where it starts.
// REQUIRES: integer < 10^(kMaxKeptDigits - Decimals), fraction < 10^12.
template <int Decimals>
char* FewDigits(bool negative, std::uint64_t integer, std::uint64_t fraction, char* end) {
  constexpr std::uint64_t kCut = kPowersOfTen[kFractionPlaces - Decimals];
  constexpr std::uint64_t kScale = kPowersOfTen[Decimals];
  std::uint64_t scaled = integer * kScale + fraction / kCut;
  if (fraction % kCut >= kCut / 2) ++scaled;  // the next place is 5 or more
  char* start = end;
  if constexpr (Decimals > 0) {
    start = PlacesBefore(start, scaled % kScale, Decimals);
    *--start = '.';
  }
  start = DigitsBefore(start, scaled / kScale);
  if (negative) *--start = '-';
  return start;
}
using FewDigitsWriter = char* (*)(bool, std::uint64_t, std::uint64_t, char*);
template <std::size_t... Decimals>
constexpr std::array<FewDigitsWriter, sizeof...(Decimals)> FewDigitsWriters(
    std::index_sequence<Decimals...> /*decimals*/) {
  return {&FewDigits<static_cast<int>(Decimals)>...};
}
constexpr std::array<FewDigitsWriter, kMaxDecimals + 1> kFewDigits =
    FewDigitsWriters(std::make_index_sequence<kMaxDecimals + 1>());

// `text` after blanks that make it `width` long, made in one piece.
std::string PadLeft(std::string_view text, int width) {
  if (width <= static_cast<int>(text.size())) return std::string(text);
  const std::size_t blanks = width - text.size();
  std::string padded(blanks + text.size(), ' ');
  std::copy(text.begin(), text.end(), padded.begin() + static_cast<std::ptrdiff_t>(blanks));
  return padded;
}

}  // namespace

std::string FormatFixed(Real value, int width, int decimals) {
  FixedTextBuffer buffer;
  return PadLeft(FixedText(value, decimals, buffer), width);
}

std::string_view FixedText(Real value, int decimals, FixedTextBuffer& buffer) {
  char* const bufferEnd = std::end(buffer.text);
  if (value.IsOverflow()) {
    constexpr std::string_view kOverflow = "Overflow";
    return {buffer.text, std::copy(kOverflow.begin(), kOverflow.end(), buffer.text)};
  }
  decimals = std::clamp(decimals, 0, kMaxDecimals);

  u128 integer;
  std::uint64_t fraction;
  Real::Ops::Split(value, integer, fraction);
  static_assert(Real::Ops::kPlaces == kFractionPlaces &&
                kPowersOfTen.size() == kFractionPlaces + 1);
  if (integer < kPowersOfTen[kMaxKeptDigits - decimals]) {
    const char* start = kFewDigits[static_cast<std::size_t>(decimals)](
        value.IsNegative(), static_cast<std::uint64_t>(integer), fraction, bufferEnd);
    return {start, bufferEnd};
  }

  // digits[0] stays 0 for a carry out of the rounding; then the integer
  // digits, then Ops::kPlaces fraction places.
  constexpr int kMaxIntegerDigits = 39;  // below 2^127
  char digits[1 + kMaxIntegerDigits + Real::Ops::kPlaces];
  char reversed[kMaxIntegerDigits];
  int integerDigits = 0;
  // Most integer parts fit 64 bits, whose division is far cheaper.
  for (; integer > UINT64_MAX; integer /= 10) {
    reversed[integerDigits++] = static_cast<char>(integer % 10);
  }
  for (auto small = static_cast<std::uint64_t>(integer); small != 0; small /= 10) {
    reversed[integerDigits++] = static_cast<char>(small % 10);
  }
  const int point = 1 + integerDigits;  // index of the first fraction place
  const int count = point + Real::Ops::kPlaces;
  digits[0] = 0;
  std::reverse_copy(reversed, reversed + integerDigits, digits + 1);
  for (int i = count - 1; i >= point; --i, fraction /= 10)
    digits[i] = static_cast<char>(fraction % 10);

  // Keep the digits down to the last decimal place, at most 11 of them from
  // the first one that is not 0, and round half up on the next.
  int last = point + decimals - 1;
  const char* firstNonZero = std::find_if(digits, digits + count, [](char d) { return d != 0; });
  if (firstNonZero != digits + count) {
    last = std::min<int>(last, static_cast<int>(firstNonZero - digits) + kMaxKeptDigits - 1);
  }
  const bool roundUp = digits[last + 1] >= 5;
  std::fill(digits + last + 1, digits + count, 0);
  for (int i = last; roundUp; --i) {
    digits[i] = static_cast<char>((digits[i] + 1) % 10);
    if (digits[i] != 0) break;
  }

  static_assert(sizeof buffer.text == 1 + kMaxIntegerDigits + 1 + kMaxDecimals);
  char* end = buffer.text;
  if (value.IsNegative()) *end++ = '-';
  int lead = 0;
  while (lead < point - 1 && digits[lead] == 0) ++lead;
  for (int i = lead; i < point; ++i) *end++ = static_cast<char>('0' + digits[i]);
  if (decimals > 0) {
    *end++ = '.';
    for (int i = point; i < point + decimals; ++i) *end++ = static_cast<char>('0' + digits[i]);
  }
  return {buffer.text, end};
}

}  // namespace quillmark::base
