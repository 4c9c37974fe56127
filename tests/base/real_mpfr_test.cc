// The four operations and the conversion of decimal texts against GNU MPFR at
// 40 bits rounding toward zero: the exact result cut to the Real's precision,
// then 0 below 2^-128 and the overflow value (for a text, a failure) from
// 2^127. Operands mix TestFloat-style patterns (exponents at both ends of the
// range and around 1; significands 0, 1, all ones, walking ones and zeros,
// runs of bits) with uniformly random values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "base/real.h"

namespace quillmark::base {
namespace {

constexpr int kCasesPerOperation = 1'000'000;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

// The parts of a stored form, decoded here rather than by the type itself.
struct Parts {
  bool negative;
  int exponent;            // biased; 0 for zero
  std::uint64_t fraction;  // the 39 stored bits
};

std::uint64_t StoredFraction(const Real::Bytes& bytes) {
  std::uint64_t fraction = bytes[5] & 0x7F;
  for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
  return fraction;
}

Real FromParts(const Parts& p) {
  Real::Bytes bytes{};
  if (p.exponent == 0) return Real::FromBytes(bytes);
  bytes[0] = static_cast<std::uint8_t>(p.exponent);
  for (int i = 1; i <= 5; ++i) bytes[i] = static_cast<std::uint8_t>(p.fraction >> (8 * (i - 1)));
  bytes[5] = static_cast<std::uint8_t>((bytes[5] & 0x7F) | (p.negative ? 0x80 : 0));
  return Real::FromBytes(bytes);
}

std::string Describe(Real value) {
  if (value.IsOverflow()) return "overflow";
  std::ostringstream out;
  out << std::hex;
  for (std::uint8_t byte : value.ToBytes()) out << (byte >> 4) << (byte & 0xF);
  out << " (" << std::hexfloat << value.ToDouble() << ")";
  return out.str();
}

class Mpfr {
 public:
  Mpfr() { mpfr_init2(value_, 40); }
  ~Mpfr() { mpfr_clear(value_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return value_; }

  // Exact: 40 bits fit.
  void Set(Real real) {
    const Real::Bytes bytes = real.ToBytes();
    if (bytes[0] == 0) {
      mpfr_set_zero(value_, 1);
      return;
    }
    const std::uint64_t significand = StoredFraction(bytes) | (std::uint64_t{1} << 39);
    mpfr_set_ui_2exp(value_, significand, bytes[0] - 168, MPFR_RNDN);
    if ((bytes[5] & 0x80) != 0) mpfr_neg(value_, value_, MPFR_RNDN);
  }

  // The Real the result must be: the overflow value for NaN, infinities and
  // magnitudes from 2^127, zero below 2^-128.
  Real Expected() {
    if (mpfr_nan_p(value_) || mpfr_inf_p(value_) || mpfr_overflow_p()) return Real::Overflow();
    if (mpfr_zero_p(value_)) return Real();
    long exponent = 0;
    const double mantissa = mpfr_get_d_2exp(&exponent, value_, MPFR_RNDZ);  // in [0.5, 1)
    const long biased = exponent + 128;
    if (biased > 255) return Real::Overflow();
    if (biased < 1) return Real();
    const auto significand = static_cast<std::uint64_t>(std::ldexp(std::fabs(mantissa), 40));
    return FromParts({mantissa < 0, static_cast<int>(biased), significand & kFractionMask});
  }

 private:
  mpfr_t value_;
};

// Operands in the manner of TestFloat: patterns that reach the edges, mixed
// with random values and with pairs whose exponents lie close together.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  Real Next() { return FromParts(NextParts()); }

  // A second operand: often near the first, so that sums cancel, quotients
  // lie around 1 and products around the ends of the range.
  Real Partner(Real first) {
    if (first.IsZero() || Below(4) != 0) return Next();
    const Real::Bytes bytes = first.ToBytes();
    Parts p = NextParts();
    switch (Below(4)) {
      case 0:  // the same magnitude, or one unit away
        p.exponent = bytes[0];
        p.fraction = (StoredFraction(bytes) + Below(3) - 1) & kFractionMask;
        break;
      case 1:  // an exponent within the significand's reach
        p.exponent = std::clamp(bytes[0] + static_cast<int>(Below(91)) - 45, 1, 255);
        break;
      case 2:  // the mirror exponent: products and quotients near both ends
        p.exponent = std::clamp(258 - bytes[0] + static_cast<int>(Below(5)) - 2, 1, 255);
        break;
      default: p.exponent = bytes[0]; break;
    }
    return FromParts(p);
  }

 private:
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }

  Parts NextParts() {
    static constexpr int kEdgeExponents[] = {1,   2,   3,   4,   40,  41,  64,  100, 126, 127, 128,
                                             129, 130, 131, 132, 168, 169, 214, 253, 254, 255};
    Parts p{Below(2) == 0, 0, 0};
    const std::uint64_t pick = Below(16);
    if (pick == 0) return p;  // zero
    p.exponent = pick < 8 ? kEdgeExponents[Below(std::size(kEdgeExponents))]
                          : static_cast<int>(1 + Below(255));
    const int bit = static_cast<int>(Below(39));
    switch (Below(8)) {
      case 0: p.fraction = 0; break;
      case 1: p.fraction = 1; break;
      case 2: p.fraction = kFractionMask; break;
      case 3: p.fraction = std::uint64_t{1} << bit; break;
      case 4: p.fraction = kFractionMask & ~(std::uint64_t{1} << bit); break;
      case 5: p.fraction = BitRuns(); break;
      default: p.fraction = random_() & kFractionMask; break;
    }
    return p;
  }

  // Alternating runs of ones and zeros of random lengths.
  std::uint64_t BitRuns() {
    std::uint64_t fraction = 0;
    bool ones = Below(2) == 0;
    for (int at = 0; at < 39; ones = !ones) {
      const int run = 1 + static_cast<int>(Below(12));
      for (int i = at; i < std::min(39, at + run); ++i) {
        if (ones) fraction |= std::uint64_t{1} << i;
      }
      at += run;
    }
    return fraction;
  }

  std::mt19937_64 random_;
};

struct Operation {
  const char* name;
  Real (*real)(Real, Real);
  int (*mpfr)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
};

void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }

class RealMpfrTest : public testing::TestWithParam<Operation> {};

TEST_P(RealMpfrTest, AgreesWithMpfr) {
  const Operation& op = GetParam();
  OperandSource source(0x5157'4d41'524b'0001 + static_cast<std::uint64_t>(op.name[0]));
  Mpfr a, b, result;
  int mismatches = 0;
  int overflows = 0, underflows = 0, zeros = 0, numbers = 0;
  for (int i = 0; i < kCasesPerOperation; ++i) {
    const Real x = source.Next();
    const Real y = source.Partner(x);
    a.Set(x);
    b.Set(y);
    mpfr_clear_flags();
    op.mpfr(result.get(), a.get(), b.get(), MPFR_RNDZ);
    const Real expected = result.Expected();
    const Real actual = op.real(x, y);
    if (expected.IsOverflow()) {
      ++overflows;
    } else if (!expected.IsZero()) {
      ++numbers;
    } else if (mpfr_zero_p(result.get())) {
      ++zeros;
    } else {
      ++underflows;
    }
    // Compared as stored forms, so that a zero's sign counts too.
    const bool same = expected.IsOverflow()
                          ? actual.IsOverflow()
                          : !actual.IsOverflow() && actual.ToBytes() == expected.ToBytes() &&
                                actual.IsNegative() == expected.IsNegative();
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << Describe(x) << " " << op.name << " " << Describe(y) << " gave "
                    << Describe(actual) << ", expected " << Describe(expected);
    }
  }
  std::cout << op.name << ": " << kCasesPerOperation << " cases: " << numbers << " numbers, "
            << zeros << " exact zeros, " << underflows << " below the smallest, " << overflows
            << " overflows\n";
  EXPECT_EQ(mismatches, 0);
  // The operands reach every kind of result.
  EXPECT_GT(numbers, 0);
  EXPECT_GT(zeros, 0);
  EXPECT_GT(underflows, 0);
  EXPECT_GT(overflows, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RealMpfrTest,
    testing::Values(Operation{"add", [](Real x, Real y) { return x + y; }, mpfr_add},
                    Operation{"sub", [](Real x, Real y) { return x - y; }, mpfr_sub},
                    Operation{"mul", [](Real x, Real y) { return x * y; }, mpfr_mul},
                    Operation{"div", [](Real x, Real y) { return x / y; }, mpfr_div}),
    [](const testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

// Decimal texts of every length the conversion reads exactly: many digits on
// either side of the point, exponents across their range, scales past the
// exact powers of ten and out of range.
class DecimalTextSource {
 public:
  explicit DecimalTextSource(std::uint64_t seed) : random_(seed) {}

  std::string Next(int& scale) {
    std::string text(Below(3), ' ');
    text += "+-"[Below(2)];
    if (Below(3) == 0) text.pop_back();
    const int integerDigits = static_cast<int>(Below(4) == 0 ? Below(45) : Below(14));
    const bool point = integerDigits == 0 || Below(2) == 0;
    const int fractionDigits = point ? static_cast<int>(Below(4) == 0 ? Below(80) : Below(14)) : 0;
    text += Digits(integerDigits == 0 && fractionDigits == 0 ? 1 : integerDigits);
    if (point) text += "." + Digits(fractionDigits);
    int exponent = 0;
    if (Below(2) == 0) {
      exponent = static_cast<int>(Below(127)) - 63;
      text += "eE"[Below(2)];
      text += exponent < 0 ? "-" : (Below(2) == 0 ? "+" : "");
      text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    scale = exponent - fractionDigits;
    return text;
  }

 private:
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }

  // Mostly random digits; sometimes runs of 0 or 9, which lie next to
  // powers of ten.
  std::string Digits(int count) {
    std::string digits;
    const std::uint64_t kind = Below(4);
    for (int i = 0; i < count; ++i) {
      const char random = static_cast<char>('0' + Below(10));
      digits += kind == 0 ? (i == 0 ? random : '0') : kind == 1 ? '9' : random;
    }
    return digits;
  }

  std::mt19937_64 random_;
};

TEST(RealMpfrParseTest, AgreesWithMpfr) {
  DecimalTextSource source(0x5157'4d41'524b'0002);
  Mpfr exact;
  int mismatches = 0;
  int numbers = 0, zeros = 0, tooLarge = 0, outOfScale = 0;
  for (int i = 0; i < kCasesPerOperation / 4; ++i) {
    int scale = 0;
    const std::string text = source.Next(scale);
    const ParseResult result = ParseReal(text);
    const int end = static_cast<int>(text.size()) + 1;
    bool same;
    std::string expectedText;
    if (scale < -74 || scale > 38) {
      ++outOfScale;
      same = result.position == end && result.value.IsZero();
      expectedText = "a failure at " + std::to_string(end);
    } else {
      char* stop = nullptr;
      mpfr_strtofr(exact.get(), text.c_str(), &stop, 10, MPFR_RNDZ);
      ASSERT_EQ(*stop, '\0') << "MPFR did not read all of \"" << text << '"';
      const Real expected = exact.Expected();
      if (expected.IsOverflow()) {
        ++tooLarge;
        same = result.position == end && result.value.IsZero();
        expectedText = "a failure at " + std::to_string(end);
      } else {
        ++(expected.IsZero() ? zeros : numbers);
        same = result.position == 0 && result.value.ToBytes() == expected.ToBytes();
        expectedText = Describe(expected);
      }
    }
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << '"' << text << "\" gave " << Describe(result.value) << " at "
                    << result.position << ", expected " << expectedText;
    }
  }
  std::cout << "parse: " << kCasesPerOperation / 4 << " texts: " << numbers << " numbers, " << zeros
            << " zeros, " << tooLarge << " too large, " << outOfScale << " out of scale\n";
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(numbers, 0);
  EXPECT_GT(zeros, 0);
  EXPECT_GT(tooLarge, 0);
  EXPECT_GT(outOfScale, 0);
}

}  // namespace
}  // namespace quillmark::base
