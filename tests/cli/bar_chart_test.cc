/*
 * Checks the horizontal bars drawn for a row of figures, sized against the row's largest
 * magnitude. ScaleOfRow reduces the parsed row to that magnitude and whether it holds a negative,
 * and DrawBar turns one value and that scale into three strings. The parameterized cases compare
 * the joined strings with a literal field; the plain tests check the split and the scale.
 */
#include "cli/bar_chart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillmark::cli {
namespace {

Real Parsed(const std::string& text) { return base::ParseReal(text).value; }

struct BarCase {
  // Becomes the end of the generated test's name, so it must be unique and without blanks.
  const char* name;
  std::vector<std::string> row;  // the row's values
  std::string value;             // the one drawn; "" for a figure without a number
  int width;
  BarGlyphs glyphs;
  std::string field;  // the whole field, exactly `width` columns
};

class BarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarTest, DrawsTheValuesShareOfTheRow) {
  const BarCase& c = GetParam();
  std::vector<Real> row;
  for (const std::string& text : c.row) row.push_back(Parsed(text));
  const std::optional<Real> value =
      c.value.empty() ? std::nullopt : std::optional<Real>(Parsed(c.value));
  const BarField field = DrawBar(value, ScaleOfRow(row), c.width, c.glyphs);
  EXPECT_EQ(field.before + field.bar + field.after, c.field);
}

constexpr BarGlyphs kBlocks = BarGlyphs::kBlocks;
constexpr BarGlyphs kHash = BarGlyphs::kHash;

// With kBlocks a column has eight steps: 3 of 8 over 4 columns is 1.5, a full and a half block; 5
// of 64 is 2.5 eighths, rounded to 3; 1 of 1000 would round to nothing but still gets one eighth.
// A negative in the row costs one column for the mark and splits the rest, so width 9 leaves 4 a
// side, and -1 of 8 is half a column.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarTest,
    ::testing::Values(BarCase{"LargestFillsTheField", {"8", "4", "1"}, "8", 8, kBlocks, "████████"},
                      BarCase{"HalfOfTheLargest", {"8", "4", "1"}, "4", 8, kBlocks, "████    "},
                      BarCase{"EighthsOfAColumn", {"8", "3"}, "3", 4, kBlocks, "█▌  "},
                      BarCase{"RoundedHalfUp", {"64", "5"}, "5", 4, kBlocks, "▍   "},
                      BarCase{"TinyValueStillShows", {"1000", "1"}, "1", 4, kBlocks, "▏   "},
                      BarCase{"ZeroHasNoBar", {"5", "0"}, "0", 4, kBlocks, "    "},
                      BarCase{"NoNumberHasNoBar", {"5"}, "", 4, kBlocks, "    "},
                      BarCase{"AllZeroRow", {"0", "0"}, "0", 4, kBlocks, "    "},
                      BarCase{"PositiveRightOfTheMark", {"-4", "8"}, "8", 9, kBlocks, "    │████"},
                      BarCase{"NegativeLeftOfTheMark", {"-4", "8"}, "-4", 9, kBlocks, "  ██│    "},
                      BarCase{"NegativeInHalves", {"-1", "8"}, "-1", 9, kBlocks, "   ▐│    "},
                      BarCase{"NegativeLargest", {"-8", "2"}, "-8", 9, kBlocks, "████│    "},
                      BarCase{"MarkWithoutBar", {"-8", "2"}, "", 9, kBlocks, "    │    "},
                      BarCase{"HashInWholeColumns", {"8", "3"}, "3", 8, kHash, "###     "},
                      BarCase{"HashNegative", {"-8", "2"}, "-8", 7, kHash, "###|   "},
                      BarCase{
                          "HashPositiveBesideANegative", {"-8", "2"}, "2", 7, kHash, "   |#  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarChart, TheBarIsAPieceOfItsOwn) {
  const BarScale scale = ScaleOfRow({Parsed("-2"), Parsed("2")});
  // The mark goes into the piece after a negative bar and before a positive one, never into the
  // bar itself.
  const BarField loss = DrawBar(Parsed("-2"), scale, 5, kHash);
  EXPECT_EQ(loss.before, "");
  EXPECT_EQ(loss.bar, "##");
  EXPECT_EQ(loss.after, "|  ");
  const BarField profit = DrawBar(Parsed("2"), scale, 5, kHash);
  EXPECT_EQ(profit.before, "  |");
  EXPECT_EQ(profit.bar, "##");
  EXPECT_EQ(profit.after, "");
}

TEST(BarChart, ScaleIsTheLargestMagnitude) {
  const BarScale scale = ScaleOfRow({Parsed("3"), Parsed("-12.5"), Parsed("7")});
  // The sign is dropped, so -12.5 outweighs 7.
  EXPECT_EQ(scale.largest, Parsed("12.5"));
  EXPECT_TRUE(scale.hasNegative);
  EXPECT_FALSE(ScaleOfRow({Parsed("3"), Parsed("0")}).hasNegative);
  EXPECT_TRUE(ScaleOfRow({}).largest.IsZero());
}

}  // namespace
}  // namespace quillmark::cli
