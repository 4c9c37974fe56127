/*
 * Checks Median on lists of Real, from an empty one, which has no median, to a pair whose sum
 * leaves the number range. The table compares medians as text with two decimals, while the last
 * test also compares the number itself, so a difference too small to print still fails.
 */
#include "cli/median.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark::cli {
namespace {

Real Parsed(const std::string& text) { return base::ParseReal(text).value; }

struct MedianCase {
  const char* name;
  std::vector<std::string> values;
  std::string expected;  // 2 decimals, "Overflow", or "" for no median
};

class MedianTest : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MedianTest, IsTheMiddleOfTheOrderedValues) {
  std::vector<Real> values;
  for (const std::string& text : GetParam().values) values.push_back(Parsed(text));
  const std::optional<Real> median = Median(values);
  // A missing median becomes "", so it cannot pass for a true "0.00".
  EXPECT_EQ(median ? base::FormatFixed(*median, 0, 2) : "", GetParam().expected);
}

// EvenAddedAndHalved orders to 1, 2, 7, 10, giving (2 + 7) / 2 = 4.50. SumBeyondRange expects
// "Overflow" although half of 2.5E38 would fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MedianTest,
    ::testing::Values(MedianCase{"None", {}, ""}, MedianCase{"One", {"-7.25"}, "-7.25"},
                      MedianCase{"OddUnordered", {"9", "-2", "4", "100", "3"}, "4.00"},
                      MedianCase{"EvenAddedAndHalved", {"10", "1", "2", "7"}, "4.50"},
                      MedianCase{"EvenAcrossZero", {"-3", "5"}, "1.00"},
                      MedianCase{"EqualMiddles", {"2", "2", "1", "8"}, "2.00"},
                      MedianCase{"SumBeyondRange", {"1E38", "1.5E38"}, "Overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

// The even case in the number type's own steps, the sum (cut to 40 bits)
// halved, not a midpoint reached another way.
TEST(Median, EvenCountIsTheRealSumHalved) {
  const Real a = Parsed("0.1"), b = Parsed("0.7");
  const std::optional<Real> median = Median({b, a});
  ASSERT_TRUE(median.has_value());
  EXPECT_EQ(*median, (a + b) / Real::FromInteger(2));
  EXPECT_EQ(base::FormatFixed(*median, 0, 11), "0.40000000000");
}

}  // namespace
}  // namespace quillmark::cli
