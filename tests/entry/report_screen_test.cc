#include "entry/report_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/record_texts.h"
#include "analysis/report_layout.h"
#include "platform/console.h"
#include "support/headless_run.h"
#include "support/worked_example.h"

namespace quillmark::entry {
namespace {

using namespace analysis;  // the record, its figures and their places are what is drawn

using analysis::testing::UniformTexts;
using analysis::testing::WithFigures;
using analysis::testing::WorkedExampleTexts;

// The console window the report is drawn in: the inside of a framed window
// over the whole screen, as the Enter Data command opens it.
constexpr int kLeft = 2, kTop = 2, kRight = 79, kBottom = 24;
constexpr int kRows = kBottom - kTop + 1;     // 23
constexpr int kColumns = kRight - kLeft + 1;  // 78

using Page = std::vector<std::string>;  // window rows 1 to 23, trailing blanks cut

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A row made of texts placed at window columns.
std::string Line(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row(kColumns, ' ');
  for (const auto& [column, text] : pieces) row.replace(column - 1, text.size(), text);
  return TrimRight(row);
}

// A left figure line with the usual value column, then a right one.
std::string FigureLine(const std::string& left, const std::string& leftValue,
                       const std::string& right, const std::string& rightValue) {
  return Line({{1, left}, {30, leftValue}, {40, right}, {70, rightValue}});
}

using quillmark::testing::kWorkedExampleReport;

// A figure that is not available, right-aligned in a field of 3 cells (or
// 2, which it overfills) and of 4.
const std::string kNa = "n/a";
const std::string kNa4 = " n/a";

// Every figure text "0" and the three texts empty: price, dividend and
// market value are 0, every other figure divides by a zero and is not
// available.
Page ZeroPage() {
  return {
      Line({{21, "Quillmark Version 2.0 Report"}}),
      "",
      Line({{30, "Ticker"}, {50, "Data Date"}}),
      "",
      "",
      "",
      FigureLine("Current Price", "0.00", "Price to Earnings", kNa4),
      FigureLine("Current Dividend", "0.00", "Price to Sales", kNa4),
      FigureLine("Dividend Yield", kNa, "Price to Dividend", kNa),
      FigureLine("Earnings Yield", kNa, "Price to Book Value", kNa),
      FigureLine("Earnings per Share", kNa, "Dividend Payout Ratio", kNa),
      FigureLine("Book Value Per Share", kNa4, "Sales Per Share", kNa),
      "",
      "",
      FigureLine("Profit Margin", kNa, "Return On Investments", kNa),
      FigureLine("Current Ratio", kNa, "Return On Equity", kNa),
      FigureLine("Quick Ratio", kNa, "Avg Collection Period", kNa),
      FigureLine("Fixed Asset Turnover", kNa, "Total Asset Turnover", kNa),
      Line({{1, "Market Value"}, {30, "0.00"}, {40, "Reinvestment Rate"}, {70, kNa}}),
      FigureLine("Inventory Turnover", kNa, "Times Interest Earned", kNa),
      FigureLine("Debt To Total Assets", kNa, "Debt To Equity", kNa),
      "",
      " Press Any Key To Return To Main menu",
  };
}

// Every text blank: no figure is available, Market Value's "n/a" ending
// where its 12 cells do.
Page BlankPage() {
  Page page = ZeroPage();
  page[6] = FigureLine("Current Price", kNa4, "Price to Earnings", kNa4);
  page[7] = FigureLine("Current Dividend", kNa4, "Price to Sales", kNa4);
  page[18] = Line({{1, "Market Value"}, {31, kNa}, {40, "Reinvestment Rate"}, {70, kNa}});
  return page;
}

// A stretch of one window row in one attribute.
struct Span {
  int row, first, last;
  std::uint8_t attr;
};

class ReportScreen : public ::testing::Test {
 protected:
  // Stores `texts` and shows the report in the console window cleared in
  // `attr`; the report's key wait takes the one scripted key.
  void Show(const RecordTexts& texts, std::uint8_t attr = 0x07) {
    run_.keys().Type("x");
    const int exitCode = run_.Run([&] {
      platform::StartConsole();
      platform::SetWindow(kLeft, kTop, kRight, kBottom);
      platform::SetTextAttr(attr);
      ShowReport(RecordFromTexts(texts), BlankFigureTexts(texts));
      cursor_ = {platform::CursorX(), platform::CursorY()};
    });
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(run_.keys().ScriptEmpty());
  }

  Page WindowText() const {
    const std::vector<std::string> screen = run_.TextRows();
    Page page;
    for (int row = kTop; row <= kBottom; ++row) {
      std::string line = screen[row - 1];
      line.resize(80, ' ');
      page.push_back(TrimRight(line.substr(kLeft - 1, kColumns)));
    }
    return page;
  }

  // The attribute of window cell (column, row).
  std::uint8_t AttrAt(int column, int row) const {
    std::string hex = run_.AttrRows()[kTop + row - 2];
    std::erase(hex, ' ');
    const std::size_t cell = static_cast<std::size_t>(kLeft + column - 2);
    return static_cast<std::uint8_t>(std::stoi(hex.substr(cell * 2, 2), nullptr, 16));
  }

  void ExpectSpans(const std::vector<Span>& spans) const {
    for (const Span& span : spans) {
      for (int column = span.first; column <= span.last; ++column) {
        EXPECT_EQ(AttrAt(column, span.row), span.attr)
            << "window row " << span.row << ", column " << column;
      }
    }
  }

  void ExpectPage(const Page& expected) const {
    const Page actual = WindowText();
    for (int row = 1; row <= kRows; ++row) {
      EXPECT_EQ(actual[row - 1], expected[row - 1]) << "window row " << row;
    }
  }

  quillmark::testing::HeadlessRun run_;
  std::pair<int, int> cursor_{0, 0};
};

TEST_F(ReportScreen, WorkedExample) {
  Show(WorkedExampleTexts());
  ExpectPage(kWorkedExampleReport);
  ExpectSpans({
      {1, 1, 17, 0x07},
      {1, 18, 49, 0x0E},
      {1, 50, 78, 0x07},
      {2, 1, 78, 0x07},
      {3, 1, 1, 0x07},
      {3, 2, 20, 0x0F},
      {3, 21, 29, 0x07},
      {3, 30, 36, 0x0E},
      {3, 37, 39, 0x0F},
      {3, 40, 49, 0x07},
      {3, 50, 58, 0x0E},
      {3, 59, 59, 0x07},
      {3, 60, 67, 0x0F},
      {3, 68, 78, 0x07},
      {7, 1, 21, 0x0E},
      {7, 22, 29, 0x07},
      {7, 30, 34, 0x0F},
      {7, 35, 39, 0x07},
      {7, 40, 61, 0x0E},
      {7, 62, 69, 0x07},
      {7, 70, 74, 0x0F},
      {7, 75, 78, 0x07},
      {13, 1, 78, 0x07},
      // Market Value's field is written whole, its leading blanks included.
      {19, 1, 21, 0x0E},
      {19, 22, 33, 0x0F},
      {19, 34, 39, 0x07},
      {19, 40, 61, 0x0E},
      {19, 62, 69, 0x07},
      {19, 70, 73, 0x0F},
      {19, 74, 78, 0x07},
      {22, 1, 78, 0x07},
      {23, 1, 37, 0x0F},
      {23, 38, 78, 0x07},
  });
  EXPECT_EQ(cursor_, std::make_pair(38, 23));  // after the prompt's last character
  EXPECT_TRUE(quillmark::testing::MatchesGoldenScreen(run_.machine(), "report_worked_example"));
}

TEST_F(ReportScreen, KeepsTheClearedBackgroundUntilDataDate) {
  Show(WorkedExampleTexts(), 0x17);  // light grey on blue
  ExpectSpans({
      {1, 1, 17, 0x17},
      {1, 18, 49, 0x1E},
      {2, 1, 78, 0x17},
      {3, 2, 20, 0x1F},
      {3, 30, 36, 0x1E},
      {3, 37, 39, 0x1F},
      {3, 40, 49, 0x17},
      {3, 50, 58, 0x0E},
      {3, 59, 59, 0x17},
      {3, 60, 67, 0x0F},
      {7, 1, 21, 0x0E},
      {7, 22, 29, 0x17},
      {7, 30, 34, 0x0F},
      {23, 1, 37, 0x0F},
      {23, 38, 78, 0x17},
  });
}

TEST_F(ReportScreen, TakesOneKeyWhole) {
  run_.keys().TypeExtended(59);  // F1: a 0, then its scan code
  run_.keys().Type("x");
  std::uint8_t next = 0;
  run_.Run([&] {
    platform::StartConsole();
    platform::SetWindow(kLeft, kTop, kRight, kBottom);
    ShowReport(RecordFromTexts(WorkedExampleTexts()), 0);
    next = platform::GetKey();
  });
  EXPECT_EQ(next, 'x');
}

// A record and its page: the rows that differ from a base page.
struct PageCase {
  const char* name;
  RecordTexts texts;
  Page base;
  std::map<int, std::string> rows;
  std::vector<Span> spans;
};

std::vector<PageCase> PageCases() {
  const RecordTexts zeros = UniformTexts("", "", "", "0");
  return {
      {"AllZeros",
       UniformTexts("Example Corporation", "EXC", "12/31/89", "0"),
       ZeroPage(),
       {{3, kWorkedExampleReport[2]}},
       // Market Value's eight leading blanks are written in the value's colours.
       {{19, 22, 33, 0x0F}, {19, 34, 39, 0x07}}},
      {"EmptyTexts", UniformTexts("", "", "", ""), BlankPage(), {}, {{3, 30, 36, 0x0E}}},
      // A bank: no current assets, no inventory, no price. What does not
      // divide by them still has its value.
      {"ImportedBank",
       WithFigures(WorkedExampleTexts(),
                   {{"StockPrice", ""}, {"CurrentAssets", ""}, {"Inventory", ""}}),
       kWorkedExampleReport,
       {{7, FigureLine("Current Price", kNa4, "Price to Earnings", kNa4)},
        {8, FigureLine("Current Dividend", "2.00", "Price to Sales", kNa4)},
        {9, FigureLine("Dividend Yield", kNa, "Price to Dividend", kNa)},
        {10, FigureLine("Earnings Yield", kNa, "Price to Book Value", kNa)},
        {16, FigureLine("Current Ratio", kNa, "Return On Equity", "10.00")},
        {17, FigureLine("Quick Ratio", kNa, "Avg Collection Period", "64.80")},
        {19, Line({{1, "Market Value"}, {31, kNa}, {40, "Reinvestment Rate"}, {70, "2.00"}})},
        {20, FigureLine("Inventory Turnover", kNa, "Times Interest Earned", "5.00")}},
       {{7, 30, 33, 0x0F}}},
      // A software company keeps no inventory: its quick ratio is its
      // current ratio.
      {"NoInventory",
       WithFigures(WorkedExampleTexts(), {{"Inventory", "0"}}),
       kWorkedExampleReport,
       {{17, FigureLine("Quick Ratio", "2.00", "Avg Collection Period", "64.80")},
        {20, FigureLine("Inventory Turnover", kNa, "Times Interest Earned", "5.00")}},
       {}},
      {"NegativeNetIncome",
       WithFigures(WorkedExampleTexts(), {{"NetIncome", "-25"}}),
       kWorkedExampleReport,
       {{7, FigureLine("Current Price", "50.00", "Price to Earnings", "-20.00")},
        {10, FigureLine("Earnings Yield", "-5.00", "Price to Book Value", "2.00")},
        {11, FigureLine("Earnings per Share", "-2.50", "Dividend Payout Ratio", "-80.00")},
        {15, FigureLine("Profit Margin", "-12.50", "Return On Investments", "-6.25")},
        {16, FigureLine("Current Ratio", "2.00", "Return On Equity", "-10.00")},
        {19, Line({{1, "Market Value"},
                   {22, "      500.00"},
                   {40, "Reinvestment Rate"},
                   {70, "-18.00"}})}},
       {}},
      // "12345678901.00" from column 30; the right label covers its last four.
      {"LeftValueRunsIntoTheRightColumn",
       WithFigures(zeros, {{"StockPrice", "12345678901"}}),
       ZeroPage(),
       {{7, FigureLine("Current Price", "1234567890", "Price to Earnings", kNa4)},
        {9, FigureLine("Dividend Yield", "0.00", "Price to Dividend", kNa)}},
       {{7, 30, 39, 0x0F}, {7, 40, 61, 0x0E}}},
      // "1000000000000000.00" from column 22; the right label covers its last.
      {"MarketValueRunsIntoTheRightColumn",
       WithFigures(zeros, {{"StockPrice", "1"}, {"SharesOutstanding", "1E15"}}),
       ZeroPage(),
       {{7, FigureLine("Current Price", "1.00", "Price to Earnings", kNa4)},
        {9, FigureLine("Dividend Yield", "0.00", "Price to Dividend", kNa)},
        {10, FigureLine("Earnings Yield", "0.00", "Price to Book Value", kNa)},
        {11, FigureLine("Earnings per Share", "0.00", "Dividend Payout Ratio", kNa)},
        {12, FigureLine("Book Value Per Share", "0.00", "Sales Per Share", "0.00")},
        {19, Line({{1, "Market Value"},
                   {22, "1000000000000000.0"},
                   {40, "Reinvestment Rate"},
                   {70, kNa}})}},
       {{19, 22, 39, 0x0F}}},
      // "1000000000000.00" from column 70 runs past column 78 onto row 22.
      {"RightValueWrapsOntoTheNextRow",
       WithFigures(zeros, {{"TotalDebt", "10000000000"}, {"StockholderEquity", "1"}}),
       ZeroPage(),
       {{16, FigureLine("Current Ratio", kNa, "Return On Equity", "0.00")},
        {21, FigureLine("Debt To Total Assets", kNa, "Debt To Equity", "100000000")},
        {22, "0000.00"}},
       {{21, 70, 78, 0x0F}, {22, 1, 7, 0x0F}, {22, 8, 78, 0x07}}},
      // Price to Earnings "10000000000.00" wraps onto row 8, whose label then
      // covers the spill-over.
      {"LaterLinesCoverTheSpillOver",
       WithFigures(zeros,
                   {{"StockPrice", "10000000000"}, {"NetIncome", "1"}, {"SharesOutstanding", "1"}}),
       ZeroPage(),
       {{7, FigureLine("Current Price", "1000000000", "Price to Earnings", "100000000")},
        {9, FigureLine("Dividend Yield", "0.00", "Price to Dividend", kNa)},
        {10, FigureLine("Earnings Yield", "0.00", "Price to Book Value", kNa)},
        {11, FigureLine("Earnings per Share", "1.00", "Dividend Payout Ratio", "0.00")},
        {12, FigureLine("Book Value Per Share", "0.00", "Sales Per Share", "0.00")},
        {19,
         Line(
             {{1, "Market Value"}, {22, "10000000000.00"}, {40, "Reinvestment Rate"}, {70, kNa}})}},
       {{8, 1, 21, 0x0E}}},
      {"OverflowingFigures",
       WithFigures(zeros, {{"NetIncome", "1"},
                           {"GrossIncome", "1E-37"},
                           {"AccountsReceivable", "1"},
                           {"StockPrice", "1E20"},
                           {"SharesOutstanding", "1E20"}}),
       ZeroPage(),
       {// Price / EPS of 1E-20, and a product of 1E40 over tiny sales.
        {7, FigureLine("Current Price", "1000000000", "Price to Earnings", "Overflow")},
        {8, FigureLine("Current Dividend", "0.00", "Price to Sales", "Overflow")},
        {9, FigureLine("Dividend Yield", "0.00", "Price to Dividend", kNa)},
        {10, FigureLine("Earnings Yield", "0.00", "Price to Book Value", kNa)},
        {11, FigureLine("Earnings per Share", "0.00", "Dividend Payout Ratio", "0.00")},
        {12, FigureLine("Book Value Per Share", "0.00", "Sales Per Share", "0.00")},
        {15, FigureLine("Profit Margin", "Overflow", "Return On Investments", kNa)},
        // The daily sales, 1E-37 / 360, lie below the smallest Real.
        {17, FigureLine("Quick Ratio", kNa, "Avg Collection Period", "Overflow")},
        {19,
         Line({{1, "Market Value"}, {22, "    Overflow"}, {40, "Reinvestment Rate"}, {70, kNa}})}},
       {{15, 30, 37, 0x0F}, {19, 22, 33, 0x0F}}},
  };
}

class ReportPage : public ReportScreen, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ReportPage, ShowsTheRecord) {
  Show(GetParam().texts);
  Page expected = GetParam().base;
  for (const auto& [row, text] : GetParam().rows) expected[row - 1] = text;
  ExpectPage(expected);
  ExpectSpans(GetParam().spans);
}

INSTANTIATE_TEST_SUITE_P(Records, ReportPage, ::testing::ValuesIn(PageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::entry
