// The number type's edge cases: texts and their values or stop positions,
// fixed-point texts, the overflow value and the bounds of the range, the
// stored form.
#include <compare>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/real.h"
#include "support/case_names.h"

namespace quillmark::base {
namespace {

// The value of a stored form written as 12 hex digits, storage order.
Real Stored(const std::string& hex) {
  // The first byte is the exponent, biased by 129 for a significand in 1 to 2, with 0 kept for
  // zero. The other five hold 39 fraction bits, lowest byte first, and the sign in the top bit of
  // the last. "830000000020" is 2^(131-129) * 1.25 = 5.
  Real::Bytes bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Two digits per byte, so the text must hold all 12: stoul throws when it finds no digit to
    // read.
    bytes[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  }
  return Real::FromBytes(bytes);
}

Real R(std::int64_t value) { return Real::FromInteger(value); }

// Exponent byte 1 with an empty fraction: 2^(1-129).
const Real kSmallest = Stored("010000000000");  // 2^-128
// The last byte is 7F rather than FF because its top bit is the sign. The value is (2 - 2^-39) *
// 2^126.
const Real kLargest = Stored("FFFFFFFFFF7F");   // 2^127 - 2^87

// Meant for failure messages: with 11 decimals a value as small as kSmallest reads as zero.
std::string Show(Real value) { return value.IsOverflow() ? "overflow" : FormatFixed(value, 0, 11); }

// Positions count from 1. A rejected text gives the place of the character that can't be read, or
// its length plus 1 when it ends too early or its value is out of range; the value is then zero.
struct ParseCase {
  const char* text;
  int position;  // 0: accepted with `value`
  Real value;
};

class RealParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RealParseTest, GivesValueOrStopPosition) {
  const ParseCase& c = GetParam();
  const ParseResult result = ParseReal(c.text);
  EXPECT_EQ(result.position, c.position) << '"' << c.text << '"';
  EXPECT_EQ(result.value, c.value) << '"' << c.text << "\" gave " << Show(result.value);
  EXPECT_FALSE(result.value.IsOverflow());
  // "-0" and a negative text too small for the range must both lose their sign.
  EXPECT_FALSE(result.value.IsZero() && result.value.IsNegative()) << '"' << c.text << '"';
}

// A dollar sign starts a hexadecimal exponent, so "1E$A" is 10^10. The scale is the exponent less
// the digits after the point: "0.1E39" has 39 - 1 = 38 and passes, while "1E39" fails. "100E37"
// has an allowed scale but fails because 10^39 is above the range.
INSTANTIATE_TEST_SUITE_P(
    Texts, RealParseTest,
    ::testing::Values(
        // What is scanned, and where a rejected text stops.
        ParseCase{"", 1, Real()}, ParseCase{"   ", 4, Real()}, ParseCase{"1 ", 2, Real()},
        ParseCase{"1,5", 2, Real()}, ParseCase{"-", 2, Real()}, ParseCase{"+", 2, Real()},
        ParseCase{"e5", 1, Real()}, ParseCase{"--1", 2, Real()}, ParseCase{"1.2.3", 4, Real()},
        ParseCase{"1e", 3, Real()}, ParseCase{"1e+", 4, Real()}, ParseCase{"1E$", 4, Real()},
        ParseCase{"1E$G", 4, Real()}, ParseCase{"1E5.", 4, Real()}, ParseCase{"\t1", 1, Real()},
        ParseCase{".", 0, Real()}, ParseCase{"-.", 0, Real()}, ParseCase{"-0", 0, Real()},
        ParseCase{"-0.000", 0, Real()}, ParseCase{" 7", 0, R(7)}, ParseCase{"5.", 0, R(5)},
        ParseCase{"1.5e2", 0, R(150)}, ParseCase{"  -1.5E+2", 0, R(-150)},
        ParseCase{"15e-1", 0, R(3) / R(2)}, ParseCase{"1E$A", 0, R(10'000'000'000)},
        ParseCase{"1e$a", 0, R(10'000'000'000)}, ParseCase{"0001e-$0", 0, R(1)},
        // Exact decimal values cut toward zero.
        ParseCase{"0.125", 0, R(1) / R(8)}, ParseCase{"-.5", 0, R(-1) / R(2)},
        ParseCase{"2.675", 0, Stored("82333333332B")},        // floor(2.675 * 2^38) * 2^-38
        ParseCase{"1099511627775", 0, R(1'099'511'627'775)},  // 2^40 - 1
        ParseCase{"1099511627777", 0, R(1'099'511'627'776)},  // 2^40 + 1
        ParseCase{"-1099511627777", 0, R(-1'099'511'627'776)},
        ParseCase{"1E38", 0, Stored("FFB550997616")},
        // The bounds of the range: 2^127 - 1 is cut to the largest, 2^127
        // fails; just above 2^-128 is the smallest, just below it is 0.
        ParseCase{"170141183460469231731687303715884105727", 0, kLargest},
        ParseCase{"170141183460469231731687303715884105728", 40, Real()},
        ParseCase{"2.9387358770557187699218413430556142E-39", 0, kSmallest},
        ParseCase{"-2.9387358770557187699218413430556141E-39", 0, Real()},
        ParseCase{"2E38", 5, Real()}, ParseCase{"1E-63", 0, Real()},
        // The exponent lies within -63..63, the scale within -74..38.
        ParseCase{"1E63", 5, Real()}, ParseCase{"1E64", 5, Real()}, ParseCase{"1E-64", 6, Real()},
        ParseCase{"1E$3F", 6, Real()}, ParseCase{"1E99999999999999999999", 23, Real()},
        ParseCase{"0.1E39", 0, Stored("FFB550997616")}, ParseCase{"1E39", 5, Real()},
        ParseCase{"100E37", 7, Real()}, ParseCase{"0.000000000001E-63", 19, Real()}),
    quillmark::testing::NamedByText<&ParseCase::text>{});

// The scale counts every digit after the point, zeros included.
TEST(RealParseScaleTest, CountsEveryFractionDigit) {
  const std::string atLimit = "1." + std::string(74, '0');  // scale -74
  EXPECT_EQ(ParseReal(atLimit).position, 0);
  EXPECT_EQ(ParseReal(atLimit).value, R(1));
  // The value would still be 1; the 75th zero alone takes the scale to -75 and makes the text
  // fail.
  const std::string pastLimit = atLimit + "0";
  EXPECT_EQ(ParseReal(pastLimit).position, static_cast<int>(pastLimit.size()) + 1);
  EXPECT_EQ(ParseReal(pastLimit).value, Real());
}

// Long texts are read exactly too.
TEST(RealParseScaleTest, ManyDigitsAreExact) {
  // Sixty threes differ from a third by far less than the last of the 40 bits kept, so both are
  // cut to the same value.
  EXPECT_EQ(ParseReal("0." + std::string(60, '3')).value, R(1) / R(3));
  // 2^-60 written out in full has 42 significant digits; one digit less is
  // below it.
  EXPECT_EQ(ParseReal("8.67361737988403547205962240695953369140625E-19").value,
            Stored("450000000000"));
  // Being slightly below 2^-60, the text is cut to the neighbour under it, with the next lower
  // exponent and a fraction of all ones. Rounding to nearest would give 2^-60 again.
  EXPECT_EQ(ParseReal("8.6736173798840354720596224069595336914062E-19").value,
            Stored("44FFFFFFFF7F"));
  // 10^38 with 113 significant digits, at the scale -74; with 114 it is
  // 10^39, out of range.
  const std::string longest = "1" + std::string(38, '0') + "." + std::string(74, '0');
  EXPECT_EQ(ParseReal(longest).position, 0);
  EXPECT_EQ(ParseReal(longest).value, Stored("FFB550997616"));
  // The extra zero stands before the point, so the scale stays at -74 and only the size of the
  // value can make it fail.
  const std::string tooLong = "1" + std::string(39, '0') + "." + std::string(74, '0');
  EXPECT_EQ(ParseReal(tooLong).position, static_cast<int>(tooLong.size()) + 1);
}

// The width is a minimum, filled with spaces on the left, and the decimals are the places asked
// for after the point.
struct FormatCase {
  Real value;
  int width;
  int decimals;
  const char* text;
};

class RealFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RealFormatTest, WritesFixedPointText) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text);
}

// Rounding works on the stored value, not on the text it came from: 0.125 is stored exactly and
// gives 0.13, but 9.995 is stored slightly low and gives 9.99. A minus stays even when the digits
// round to zero, as in "-0.00". Asking for 15 decimals yields only 11.
INSTANTIATE_TEST_SUITE_P(
    Values, RealFormatTest,
    ::testing::Values(
        FormatCase{Real(), 4, 2, "0.00"}, FormatCase{ParseReal("-0.001").value, 0, 2, "-0.00"},
        FormatCase{R(1) / R(8), 0, 2, "0.13"}, FormatCase{R(5) / R(2), 12, 2, "        2.50"},
        // Rounding half up on the next digit, the minus on the magnitude.
        FormatCase{R(5) / R(2), 0, 0, "3"}, FormatCase{R(-5) / R(2), 0, 0, "-3"},
        FormatCase{R(7) / R(10), 0, 0, "1"}, FormatCase{R(2) / R(5), 0, 0, "0"},
        FormatCase{ParseReal("0.1249").value, 0, 2, "0.12"},
        FormatCase{ParseReal("9.995").value, 0, 2, "9.99"},  // cut just below 9.995
        FormatCase{R(-999) / R(100), 8, 1, "   -10.0"},
        // At most 11 digits are kept; places after them show 0.
        FormatCase{ParseReal("1234567890123.45").value, 0, 2, "1234567890100.00"},
        FormatCase{ParseReal("99999999999.5").value, 0, 0, "100000000000"},
        FormatCase{ParseReal("1234.5678901234").value, 0, 11, "1234.56789010000"},
        FormatCase{R(2) / R(3), 0, 15, "0.66666666667"},
        FormatCase{R(1) / R(137438953472), 0, 11, "0.00000000001"},    // 2^-37
        FormatCase{R(-1) / R(274877906944), 0, 11, "-0.00000000000"},  // -2^-38
        FormatCase{ParseReal("1E38").value, 0, 2, "100000000000000000000000000000000000000.00"},
        FormatCase{kLargest, 0, 0, "170141183460000000000000000000000000000"},
        FormatCase{-kLargest, 0, 1, "-170141183460000000000000000000000000000.0"},
        FormatCase{kSmallest, 0, 11, "0.00000000000"},
        // Padding; a longer text stays whole; negative widths and decimals
        // count as 0.
        FormatCase{ParseReal("12345.678").value, 3, 2, "12345.68"}, FormatCase{R(42), -5, -1, "42"},
        FormatCase{R(-42), 5, 0, "  -42"}, FormatCase{Real::Overflow(), 10, 2, "  Overflow"},
        FormatCase{Real::Overflow(), 0, 2, "Overflow"}),
    quillmark::testing::NamedByText<&FormatCase::text>{});

using Binary = Real (*)(Real, Real);
// Lambdas without captures convert to plain function pointers, which lets a table row carry its
// operation.
const Binary kAdd = [](Real a, Real b) { return a + b; };
const Binary kSub = [](Real a, Real b) { return a - b; };
const Binary kMul = [](Real a, Real b) { return a * b; };
const Binary kDiv = [](Real a, Real b) { return a / b; };

struct OverflowCase {
  const char* what;
  Binary op;
  Real a;
  Real b;
};

class RealOverflowTest : public ::testing::TestWithParam<OverflowCase> {};

// Results of 2^127 or more, divisions by zero, and every operation on the
// overflow value give the overflow value.
TEST_P(RealOverflowTest, GivesTheOverflowValue) {
  const OverflowCase& c = GetParam();
  const Real result = c.op(c.a, c.b);
  EXPECT_TRUE(result.IsOverflow()) << c.what << " gave " << Show(result);
  EXPECT_FALSE(result.IsZero());
  // Holds also for rows whose exact result is negative, such as -largest - largest: the overflow
  // value has no sign.
  EXPECT_FALSE(result.IsNegative());
}

const Real kOverflow = Real::Overflow();
// Exponent byte 255 is the highest, so doubling this value already leaves the range.
const Real kTwo126 = Stored("FF0000000000");

// The overflow value wins over zero on either side: overflow * 0 and 0 / overflow don't give 0.
INSTANTIATE_TEST_SUITE_P(
    Operations, RealOverflowTest,
    ::testing::Values(OverflowCase{"largest + largest", kAdd, kLargest, kLargest},
                      OverflowCase{"-largest - largest", kSub, -kLargest, kLargest},
                      OverflowCase{"2^126 * 2", kMul, kTwo126, R(2)},
                      OverflowCase{"-2^126 * 2", kMul, -kTwo126, R(2)},
                      OverflowCase{"largest / 0.5", kDiv, kLargest, R(1) / R(2)},
                      OverflowCase{"1 / smallest", kDiv, R(1), kSmallest},
                      OverflowCase{"1 / 0", kDiv, R(1), Real()},
                      OverflowCase{"-1 / 0", kDiv, R(-1), Real()},
                      OverflowCase{"0 / 0", kDiv, Real(), Real()},
                      OverflowCase{"overflow + 1", kAdd, kOverflow, R(1)},
                      OverflowCase{"1 + overflow", kAdd, R(1), kOverflow},
                      OverflowCase{"overflow - overflow", kSub, kOverflow, kOverflow},
                      OverflowCase{"overflow * 0", kMul, kOverflow, Real()},
                      OverflowCase{"0 * overflow", kMul, Real(), kOverflow},
                      OverflowCase{"overflow / 1", kDiv, kOverflow, R(1)},
                      OverflowCase{"0 / overflow", kDiv, Real(), kOverflow},
                      OverflowCase{"1 / overflow", kDiv, R(1), kOverflow}),
    quillmark::testing::NamedByText<&OverflowCase::what>{});

TEST(RealOverflowValueTest, KeepsThroughNegationAndIsUnordered) {
  EXPECT_TRUE((-kOverflow).IsOverflow());
  // Unlike a floating-point NaN, the overflow value equals itself, which lets EXPECT_EQ compare
  // against it. Only its order against numbers is undefined, so both < and > are false.
  EXPECT_TRUE(kOverflow == kOverflow);
  EXPECT_FALSE(kOverflow == Real());
  EXPECT_FALSE(Real() == kOverflow);
  EXPECT_EQ(kOverflow <=> R(1), std::partial_ordering::unordered);
  EXPECT_EQ(R(-1) <=> kOverflow, std::partial_ordering::unordered);
  EXPECT_FALSE(kOverflow < R(1));
  EXPECT_FALSE(kOverflow > R(1));
}

// Just inside the range the results are numbers; below it they are 0.
TEST(RealRangeTest, EndsOfTheRange) {
  // The exact sum lies between kLargest and 2^127, and cutting toward zero brings it back to
  // kLargest.
  EXPECT_EQ(kLargest + kSmallest, kLargest);
  // Evaluated from left to right: the product overflows first, and dividing afterwards can't bring
  // the number back.
  EXPECT_EQ(kTwo126 * R(2) / R(2), kOverflow);
  EXPECT_EQ((kLargest / R(2)) * R(2), kLargest);
  EXPECT_EQ(kLargest - kLargest, Real());
  // The last entry reaches zero by cancelling: (2^-127 - 2^-167) - 2^-127 is -2^-167, far below
  // the smallest value. Several entries are negative before they vanish, hence the sign check.
  for (const Real tiny : {kSmallest / R(2), -kSmallest / R(2), kSmallest * kSmallest,
                          -kSmallest * (R(1) / R(2)), Stored("01FFFFFFFF7F") - kSmallest * R(2)}) {
    EXPECT_TRUE(tiny.IsZero()) << Show(tiny);
    EXPECT_FALSE(tiny.IsNegative());
  }
  EXPECT_EQ(kSmallest * R(2) / R(2), kSmallest);
}

TEST(RealArithmeticTest, CutsTowardZero) {
  const Real third = R(1) / R(3);
  EXPECT_EQ(third.ToBytes(), Stored("7FAAAAAAAA2A").ToBytes());  // 0.0101... cut after 40 bits
  EXPECT_EQ((-R(1)) / R(3), -third);
  // The third was cut down, so three of them stay short of 1; rounding to nearest could hide this.
  EXPECT_LT(third * R(3), R(1));
  // 1 - 2^-41 is below the 40 bits of 1 and its lower neighbour: cut, it
  // gives the largest value below 1, not 1.
  const Real justBelowOne = Stored("80FFFFFFFF7F");   // 1 - 2^-40
  // The divisor is a power of two, so the quotient is exact. It is half the spacing of the values
  // just below 1, which is 2^-40.
  const Real halfUnit = R(1) / R(2'199'023'255'552);  // 2^-41
  EXPECT_EQ(R(1) - halfUnit, justBelowOne);
  // Cutting goes toward zero, not downward, so the negative case mirrors the one above.
  EXPECT_EQ(-R(1) + halfUnit, -justBelowOne);
  // Above 1 the spacing is 2^-39, so the added amount falls off the end.
  EXPECT_EQ(R(1) + halfUnit, R(1));
  EXPECT_EQ(R(1) - R(1), Real());
  EXPECT_FALSE((R(1) - R(1)).IsNegative());
  EXPECT_FALSE((R(-1) * Real()).IsNegative());
}

TEST(RealCompareTest, IsExact) {
  const Real justAboveOne = Stored("810100000000");  // 1 + 2^-39
  // Must stay strictly ascending without equal entries, because the loops take the order of the
  // indexes as the expected order of the values.
  const Real ordered[] = {-kLargest, R(-2), R(-1),        -kSmallest, Real(),
                          kSmallest, R(1),  justAboveOne, R(2),       kLargest};
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(ordered[i] <=> ordered[j], i <=> j)
          << Show(ordered[i]) << " vs " << Show(ordered[j]);
      EXPECT_EQ(ordered[i] == ordered[j], i == j);
    }
  }
  EXPECT_EQ(-Real(), Real());
}

TEST(RealIntegerTest, CutsToFortyBits) {
  EXPECT_EQ(R(0), Real());
  EXPECT_EQ(R(-1).ToDouble(), -1.0);
  EXPECT_EQ(R(1'099'511'627'775).ToDouble(), 1'099'511'627'775.0);
  EXPECT_EQ(R(1'099'511'627'777).ToDouble(), 1'099'511'627'776.0);
  // The magnitude needs 42 bits, so its two lowest are dropped: 327 at the end becomes 324, nearer
  // to zero.
  EXPECT_EQ(R(-3'298'534'883'327).ToDouble(), -3'298'534'883'324.0);  // 3 * 2^40 - 1
  // The magnitude 2^63 has no positive int64 counterpart, so negating the argument as a signed
  // number would overflow.
  EXPECT_EQ(R(std::numeric_limits<std::int64_t>::min()).ToDouble(), -9'223'372'036'854'775'808.0);
  // 2^63 - 1 keeps its top 40 of 63 bits, which leaves 2^63 - 2^23.
  EXPECT_EQ(R(std::numeric_limits<std::int64_t>::max()).ToDouble(), 9'223'372'036'846'387'200.0);
}

struct StoredCase {
  const char* hex;
  double value;
};

class RealStoredFormTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(RealStoredFormTest, RoundTrips) {
  const StoredCase& c = GetParam();
  const Real value = Stored(c.hex);
  // An exact comparison is right here: a double has 53 bits of significand and holds the 40 of a
  // Real without loss.
  EXPECT_EQ(value.ToDouble(), c.value) << c.hex;
  EXPECT_EQ(value.ToBytes(), Stored(c.hex).ToBytes());
  EXPECT_EQ(Real::FromBytes(value.ToBytes()), value);
  // Twelve digits and the terminating zero.
  char hex[13];
  const Real::Bytes bytes = value.ToBytes();
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                bytes[4], bytes[5]);
  // Compares with the table's own text, so the rows must use capital hex digits as %02X writes
  // them.
  EXPECT_STREQ(hex, c.hex);
}

// The rows for 1 and -1 differ only in the top bit of the last byte, as do the two for the largest
// magnitude.
INSTANTIATE_TEST_SUITE_P(
    Forms, RealStoredFormTest,
    ::testing::Values(StoredCase{"000000000000", 0.0}, StoredCase{"810000000000", 1.0},
                      StoredCase{"810000000080", -1.0}, StoredCase{"830000000020", 5.0},
                      StoredCase{"7E0000000000", 0.125}, StoredCase{"A20000F90215", 1e10},
                      StoredCase{"810100000000", 1.0 + 0x1p-39},
                      StoredCase{"010000000000", 0x1p-128},
                      StoredCase{"FFFFFFFFFF7F", 0x1p127 - 0x1p87},
                      StoredCase{"FFFFFFFFFFFF", -(0x1p127 - 0x1p87)}),
    quillmark::testing::NamedByText<&StoredCase::hex>{});

// An exponent byte of 0 is zero, positive, whatever the other bytes hold.
TEST(RealStoredFormTest, ZeroExponentIsZero) {
  // The last byte, 9Ah, has its sign bit set, which would make the value negative under any other
  // exponent.
  const Real value = Real::FromBytes({0, 0x12, 0x34, 0x56, 0x78, 0x9A});
  EXPECT_TRUE(value.IsZero());
  EXPECT_FALSE(value.IsNegative());
  // The stray bytes aren't kept: writing the value back gives six zero bytes.
  EXPECT_EQ(value.ToBytes(), Real::Bytes{});
}

}  // namespace
}  // namespace quillmark::base
