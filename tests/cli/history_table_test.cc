/*
 * Checks the text of the history table and its bar chart, character for character, on rows made up
 * here and without running the program. The number helpers turn short texts into optional reals,
 * and the shared years, rows and chart go to HistoryTable at two widths and once with colour. The
 * widths show which years are kept, and the coloured run which parts get escape sequences.
 */
#include "cli/history_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillmark::cli {
namespace {

// A null pointer stands for a value that is not available, which the table shows as "-".
std::optional<Real> Number(const char* text) {
  if (text == nullptr) return std::nullopt;
  return base::ParseReal(text).value;
}
std::vector<std::optional<Real>> Numbers(const std::vector<const char*>& texts) {
  std::vector<std::optional<Real>> numbers;
  numbers.reserve(texts.size());
  for (const char* text : texts) numbers.push_back(Number(text));
  return numbers;
}

const std::vector<std::string> kYears = {"2019", "2020", "2021", "2022"};
// Each row holds its label, the values, the changes in percent and the growth rate. The changes
// are given, not computed by the table: 3 to 1500 is 49900, and 2 to -150 is -7600.
const std::vector<HistoryRow> kRows = {
    {"Net Income", Numbers({"-4", "3", "1500", "1650"}), Numbers({nullptr, nullptr, "49900", "10"}),
     std::nullopt},
    {"Margin", Numbers({"1.5", nullptr, "2", "-150"}),
     Numbers({nullptr, nullptr, nullptr, "-7600"}), Number("-12.345")},
};
const HistoryChart kChart = {"Net Income", Numbers({"-4", "3", "1500", "1650"})};

// A loss, values shortened from 1000 on, changes with one decimal and
// their sign, "-" where there is none; the bars grow both ways from a
// centre mark where a value is negative.
TEST(HistoryTable, EveryYearWhereTheyFit) {
  // The longest bar, 1650's, has 20 marks; 1500 gets 18 (20 * 1500 / 1650 = 18.2), and -4 and 3
  // still get one.
  EXPECT_EQ(HistoryTable("Bolt", kYears, kRows, kChart, 60, {BarGlyphs::kHash, false}),
            "Bolt\n"
            "             2019  2020     2021     2022  5y CAGR\n"
            "Net Income  -4.00  3.00     1.5K    1.65K        -\n"
            "                -     -  +49.9K%   +10.0%\n"
            "Margin       1.50     -     2.00  -150.00   -12.3%\n"
            "                -     -        -   -7.6K%\n"
            "\n"
            "Net Income\n"
            "2019                    #|                      -4.00\n"
            "2020                     |#                      3.00\n"
            "2021                     |##################     1.5K\n"
            "2022                     |####################  1.65K\n");
}

// Narrower: the latest years that fit, the columns one blank apart.
TEST(HistoryTable, TheLatestYearsThatFit) {
  // Only the text before the first blank line, the table without its chart, is compared.
  const std::string table =
      HistoryTable("Bolt", kYears, kRows, kChart, 40, {BarGlyphs::kHash, false});
  EXPECT_EQ(table.substr(0, table.find("\n\n")),
            "Bolt\n"
            "           2020    2021    2022 5y CAGR\n"
            "Net Income 3.00    1.5K   1.65K       -\n"
            "              - +49.9K%  +10.0%\n"
            "Margin        -    2.00 -150.00  -12.3%\n"
            "              -       -  -7.6K%");
}

TEST(HistoryTable, ColouredHeadingsLossesAndBars) {
  const std::string table =
      HistoryTable("Bolt", kYears, kRows, kChart, 60, {BarGlyphs::kHash, true});
  EXPECT_EQ(table.substr(0, table.find('\n')), "\x1b[1mBolt\x1b[m");
  EXPECT_NE(table.find("\x1b[31m-4.00\x1b[m"), std::string::npos);
  EXPECT_NE(table.find("\x1b[2m-\x1b[m"), std::string::npos);
  EXPECT_NE(table.find("\x1b[32m####"), std::string::npos);
}

}  // namespace
}  // namespace quillmark::cli
