/*
 * Checks the handling of figures as decimal text: fitting one to a field's width, telling a plain
 * number from other text, and adding and subtracting. What cannot be given within the limits comes
 * back as no value.
 */
#include "sources/field_values.h"

#include <gtest/gtest.h>

namespace quillmark::sources {
namespace {

TEST(FieldValues, FitToField) {
  struct Case {
    const char* text;
    std::size_t width;
    bool mayRound;
    std::optional<std::string> fitted;
  };
  // The sign and the point count towards the width: -0.12346 fills all 8 characters. Rounding may
  // carry, as 9999999.96 does to 10000000, but never drops whole digits, so 123456789 is refused.
  const Case kCases[] = {
      {"189.95", 8, true, "189.95"},
      {"42.123456", 8, true, "42.12346"},
      {"9999999.96", 8, true, "10000000"},
      {"-0.1234567", 8, true, "-0.12346"},
      {"123456789", 8, true, std::nullopt},
      {"12345678901234567890", 20, false, "12345678901234567890"},
      {"123456789012345678901", 20, false, std::nullopt},
      {"1.5", 20, false, "1.5"},
      {"0.00000000000000000000000000000000000000000000000000000000000000000000000000001", 90, false,
       std::nullopt},  // beyond the number type's range
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FitToField(c.text, c.width, c.mayRound), c.fitted) << c.text;
}

TEST(FieldValues, PlainNumbersAndTheirArithmetic) {
  for (const char* plain : {"0", "-12", "1.5", ".5", "7."})
    EXPECT_TRUE(IsPlainNumber(plain)) << plain;
  for (const char* other : {"", "-", ".", "1e3", "1,000", "+1", " 1", "1.2.3"}) {
    EXPECT_FALSE(IsPlainNumber(other)) << other;
  }
  EXPECT_EQ(AddPlain("700", "300"), "1000");
  EXPECT_EQ(AddPlain("0.5", "-1.25"), "-0.75");
  EXPECT_EQ(SubtractPlain("2600000", "1100000"), "1500000");
  EXPECT_EQ(SubtractPlain("100", "100.001"), "-0.001");
  // A sum of 25 digits is refused, not rounded.
  EXPECT_EQ(AddPlain("1234567890123456789012345", "1"), std::nullopt);
}

}  // namespace
}  // namespace quillmark::sources
