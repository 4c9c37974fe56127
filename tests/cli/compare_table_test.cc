#include "cli/compare_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

namespace quillmark::cli {
namespace {

// A cell of a number text, or of a text that is not a number ("-", "Overflow").
CompareCell Cell(const std::string& text) {
  const base::ParseResult parsed = base::ParseReal(text);
  if (parsed.position != 0) return {text, std::nullopt};
  return {text, parsed.value};
}

CompareRow Row(const std::string& label, const std::vector<std::string>& texts,
               const std::string& median) {
  CompareRow row{label, {}, Cell(median)};
  for (const std::string& text : texts) row.cells.push_back(Cell(text));
  return row;
}

const std::vector<CompareColumn> kColumns = {
    {"AAA", "12/31/96"}, {"BBB", "12/31/96"}, {"Long Name Inc", "6/30/97"}};
const std::vector<CompareRow> kRows = {
    Row("Price to Earnings", {"20.00", "10.00", "-"}, "15.00"),
    Row("Profit Margin", {"12.50", "-5.00", "2.50"}, "2.50"),
    Row("Market Value", {"5000.00", "Overflow", "250.00"}, "2625.00"),
};

constexpr TableLook kPlain{BarGlyphs::kBlocks, false};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The number columns as wide as their texts, the chart in the 15 columns
// left of 80: three fields of 5. Each row is measured against its own
// largest magnitude; the row with a loss has centre marks.
TEST(CompareTable, TheChartTakesTheColumnsLeftOver) {
  EXPECT_EQ(CompareTable(kColumns, kRows, 80, kPlain),
            Lines({
                "                        AAA       BBB  Long Name Inc   Median  AAA   BBB   Long",
                "                   12/31/96  12/31/96        6/30/97",
                "Price to Earnings     20.00     10.00              -    15.00  █████ ██▌",
                "Profit Margin         12.50     -5.00           2.50     2.50    │██  █│     │▍",
                "Market Value        5000.00  Overflow         250.00  2625.00  █████       ▎",
            }));
}

// At 60 columns the third file goes to a second table with the median; the
// fields are as wide as the narrower table allows, in both tables.
TEST(CompareTable, FilesSplitIntoTablesWhenTheChartCannotNarrowEnough) {
  EXPECT_EQ(CompareTable(kColumns, kRows, 60, kPlain),
            Lines({
                "                        AAA       BBB  AAA        BBB",
                "                   12/31/96  12/31/96",
                "Price to Earnings     20.00     10.00  ██████████ █████",
                "Profit Margin         12.50     -5.00      │█████   ▐█│",
                "Market Value        5000.00  Overflow  ██████████",
                "",
                "                   Long Name Inc   Median  Long Name",
                "                         6/30/97",
                "Price to Earnings              -    15.00",
                "Profit Margin               2.50     2.50      │█",
                "Market Value              250.00  2625.00  ▌",
            }));
}

// Where two blanks between the columns would split the files, one keeps
// them in one table.
TEST(CompareTable, ColumnsCloseUpRatherThanSplit) {
  const std::vector<std::string> table = {
      "                       AAA      BBB Long Name Inc  Median AAA BBB Lon",
      "                  12/31/96 12/31/96       6/30/97",
      "Price to Earnings    20.00    10.00             -   15.00 ███ █▌",
      "Profit Margin        12.50    -5.00          2.50    2.50  │█ ▐│   │▎",
      "Market Value       5000.00 Overflow        250.00 2625.00 ███     ▏",
  };
  EXPECT_EQ(CompareTable(kColumns, kRows, 70, kPlain), Lines(table));
}

// A ticker heads its bars whole, and a name is cut to the field; where the
// fields are narrower than the ticker they are numbered instead, and both
// files still share one table.
TEST(CompareTable, ATickerIsNeverCut) {
  const std::vector<CompareColumn> columns = {{"ABCDE", "12/31/96", /*cuttable=*/false},
                                              {"Long Name Inc", "6/30/97"}};
  const std::vector<CompareRow> rows = {Row("Profit Margin", {"12.50", "2.50"}, "7.50")};
  EXPECT_EQ(CompareTable(columns, rows, 55, kPlain),
            Lines({
                "                 ABCDE Long Name Inc Median ABCDE Long",
                "              12/31/96       6/30/97",
                "Profit Margin    12.50          2.50   7.50 █████ █",
            }));
  EXPECT_EQ(CompareTable(columns, rows, 54, kPlain),
            Lines({
                "                 ABCDE Long Name Inc Median 1    2",
                "              12/31/96       6/30/97",
                "Profit Margin    12.50          2.50   7.50 ████ ▊",
            }));
}

// A name of characters beyond ASCII takes a column for each, in its
// heading and cut in the chart's, where no character is cut in two.
TEST(CompareTable, ANameBeyondAsciiTakesAColumnForEachCharacter) {
  const std::vector<CompareColumn> columns = {{"Société Générale", "12/31/96"},
                                              {"Long Name Inc", "6/30/97"}};
  const std::vector<CompareRow> rows = {Row("Profit Margin", {"12.50", "2.50"}, "7.50")};
  EXPECT_EQ(CompareTable(columns, rows, 67, kPlain),
            Lines({
                "               Société Générale  Long Name Inc  Median  Socié Long",
                "                       12/31/96        6/30/97",
                "Profit Margin             12.50           2.50    7.50  █████ █",
            }));
}

// In a UTF-8 locale a combining mark takes no column and a wide character
// two, as the terminal shows them.
TEST(CompareTable, CombiningMarksAndWideCharactersTakeTheirColumns) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::vector<CompareColumn> columns = {{"e\u0301e\u0301x", "12/31/96"},
                                              {"日本語会社", "6/30/97"}};
  const std::vector<CompareRow> rows = {Row("Profit Margin", {"12.50", "2.50"}, "7.50")};
  EXPECT_EQ(CompareTable(columns, rows, 50, kPlain),
            Lines({
                "                   e\u0301e\u0301x 日本語会社 Median e\u0301e\u0301x  日本",
                "              12/31/96    6/30/97",
                "Profit Margin    12.50       2.50   7.50 ████ ▊",
            }));
  std::setlocale(LC_CTYPE, before.c_str());
}

// Four companies with five-letter tickers and the figures of the longest
// labels one picks for such a table.
const std::vector<CompareColumn> kFiveLetterColumns = {{"GOOGL", "12/31/96", false},
                                                       {"AMZNX", "12/31/96", false},
                                                       {"MSFTX", "12/31/96", false},
                                                       {"NVDAX", "12/31/96", false}};
const std::vector<CompareRow> kFourFigures = {
    Row("Price to Earnings", {"16.67", "12.22", "-10.00", "15.45"}, "13.84"),
    Row("Return On Equity", {"10.00", "11.25", "-6.00", "6.50"}, "8.25"),
    Row("Debt To Equity", {"50.00", "37.50", "125.00", "40.00"}, "45.00"),
    Row("Market Value", {"400.00", "110.00", "120.00", "999.99"}, "260.00"),
};

TEST(CompareTable, FourFiveLetterTickersWithFourFiguresFitEightyColumns) {
  EXPECT_EQ(CompareTable(kFiveLetterColumns, kFourFigures, 80, {BarGlyphs::kHash, false}),
            Lines({
                "                     GOOGL    AMZNX    MSFTX    NVDAX Median 1    2    3    4",
                "                  12/31/96 12/31/96 12/31/96 12/31/96",
                "Price to Earnings    16.67    12.22   -10.00    15.45  13.84  |##  |#  #|    |##",
                "Return On Equity     10.00    11.25    -6.00     6.50   8.25  |##  |## #|    |#",
                "Debt To Equity       50.00    37.50   125.00    40.00  45.00 ##   #    #### #",
                "Market Value        400.00   110.00   120.00   999.99 260.00 ##   #    #    ####",
            }));
}

// The four take 76 columns with bars of 3 and 84 with bars as wide as the
// tickers: the tickers head the bars from 84 on, and below 76 the files split.
TEST(CompareTable, FiveLetterTickersAtTheirBoundaryWidths) {
  const struct {
    int width;
    int tables;
    std::string lastFieldHeading;  // of the first table, ending its first line
  } cases[] = {{84, 1, "NVDAX"}, {83, 1, "4"}, {76, 1, "4"}, {75, 2, "MSFTX"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string table =
        CompareTable(kFiveLetterColumns, kFourFigures, c.width, {BarGlyphs::kHash, false});
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'),
              c.tables * static_cast<int>(2 + kFourFigures.size()) + (c.tables - 1));
    const std::string firstLine = table.substr(0, table.find('\n'));
    EXPECT_TRUE(firstLine.ends_with(" " + c.lastFieldHeading)) << firstLine;
    EXPECT_LE(static_cast<int>(firstLine.size()), c.width);
  }
}

// The three files with the median and three fields of the narrowest width,
// their columns closed up to one blank, take 69 columns: at 69 they make one
// table, at 68 two.
TEST(CompareTable, FilesShareATableUpToTheWidthExactly) {
  const struct {
    int width;
    int tables;
  } cases[] = {{70, 1}, {69, 1}, {68, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string table = CompareTable(kColumns, kRows, c.width, {BarGlyphs::kHash, false});
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'),
              c.tables * static_cast<int>(2 + kRows.size()) + (c.tables - 1));
    for (std::size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LE(static_cast<int>(end - start), c.width) << table.substr(start, end - start);
    }
  }
}

TEST(CompareTable, OneFileTooWideForTheWidthStillComesWhole) {
  const std::vector<CompareColumn> columns = {{"AAA", "12/31/96"}};
  const std::vector<CompareRow> rows = {Row("Current Ratio", {"-2.00"}, "-2.00")};
  EXPECT_EQ(CompareTable(columns, rows, 10, {BarGlyphs::kHash, false}),
            Lines({
                "                    AAA  Median  AAA",
                "               12/31/96",
                "Current Ratio     -2.00   -2.00  #|",
            }));
}

// Headings bold, a negative number and its bar red, a positive bar green,
// a text that is not a number dim; blanks stay outside the escapes.
TEST(CompareTable, ColourMarksHeadingsSignsAndTextsThatAreNotNumbers) {
  const std::vector<CompareColumn> columns = {{"AAA", "1/97"}, {"BBB", "2/97"}};
  const std::vector<CompareRow> rows = {Row("Quick Ratio", {"-1.00", "-"}, "-1.00"),
                                        Row("Market Value", {"3.00", "1.00"}, "2.00")};
  EXPECT_EQ(CompareTable(columns, rows, 80, {BarGlyphs::kHash, true}),
            Lines({
                "                \x1b[1mAAA\x1b[m   \x1b[1mBBB\x1b[m  \x1b[1mMedian\x1b[m  "
                "\x1b[1mAAA\x1b[m          \x1b[1mBBB\x1b[m",
                "               \x1b[1m1/97\x1b[m  \x1b[1m2/97\x1b[m",
                "Quick Ratio   \x1b[31m-1.00\x1b[m     \x1b[2m-\x1b[m   \x1b[31m-1.00\x1b[m  "
                "\x1b[31m#####\x1b[m|            |",
                "Market Value   3.00  1.00    2.00  \x1b[32m############\x1b[m "
                "\x1b[32m####\x1b[m",
            }));
}

}  // namespace
}  // namespace quillmark::cli
