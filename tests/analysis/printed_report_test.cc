/*
 * Checks the printed report as a whole text and the date it is printed with. Record texts from the
 * worked example are varied, run through PrintedReport and compared with stored reports, single
 * lines or single values. ExpectADocument holds reports with quite different values to the same
 * general rules, and Lines splits the text for it and for the width and line checks. The last test
 * changes the process environment to steer PrintDate and puts it back afterwards.
 */
#include "analysis/printed_report.h"

#include <gtest/gtest.h>

#include "base/blanks.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/figure_text.h"
#include "analysis/record_texts.h"
#include "analysis/report_layout.h"

namespace quillmark::analysis {
namespace {

using base::TrimBlanks;

using testing::UniformTexts;
using testing::WithFigures;
using testing::WorkedExampleTexts;

// A fixed date, handed to PrintedReport so that the result does not depend on the day of the run.
// The stored reports must carry the same date, and ExpectADocument looks for it in the last line.
constexpr const char* kDate = "2026-12-24";

// Reads the file whole, line ends included. A file that cannot be opened gives an empty text, so
// the comparison with a report then fails.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(QUILLMARK_TEST_DATA) + "/reports/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at line ends and drops them. "a\nb\n" gives "a" and "b" with start at 4, the size of the
// text; "a\nb" gives just "a" and leaves start at 2 of 3, which the check below reports.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

// What every printed report is, whatever its values: lines that end and have
// no trailing blanks, every input figure's label, every figure's label once,
// no prompt, the printing line last.
void ExpectADocument(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
  }
  // Starts after the header texts, which are not figures. Labels are trimmed because the blanks
  // around them need not appear in the report.
  for (int i = kFirstFigureText; i < kRecordTexts; ++i) {
    const std::string_view label = kRecordFields[static_cast<std::size_t>(i)].label;
    EXPECT_NE(text.find(TrimBlanks(label)), std::string::npos) << label;
  }
  for (const Figure& figure : kFigures) {
    const std::string label(figure.label);
    // The first and last place found are the same when a label occurs once, but also when it is
    // absent, since both are then npos. The next check rules that out.
    EXPECT_EQ(text.find(label), text.rfind(label)) << label;
    EXPECT_NE(text.find(label), std::string::npos) << label;
  }
  EXPECT_EQ(text.find("Press Any Key"), std::string::npos);
  EXPECT_EQ(lines.back(), std::string("Printed ") + kDate + " by Quillmark 2.0");
}

std::size_t Widest(const std::string& text) {
  std::size_t widest = 0;
  for (const std::string& line : Lines(text)) widest = std::max(widest, line.size());
  return widest;
}

TEST(PrintedReport, ShowsTheInputFiguresThenTheFigures) {
  // One input is empty and the other holds a blank, so the stored report covers both ways of
  // leaving a figure out.
  RecordTexts neverPriced =
      WithFigures(WorkedExampleTexts(), {{"StockPrice", ""}, {"Inventory", " "}});
  // WithFigures finds figure fields by name; the company name and ticker are header texts and are
  // set by index.
  neverPriced[0] = "Never Priced Corp";
  neverPriced[1] = "NOPR";
  const struct {
    const char* fixture;
    RecordTexts texts;
  } cases[] = {
      {"worked_example.txt", WorkedExampleTexts()},
      {"blanks.txt", neverPriced},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string printed = PrintedReport(c.texts, kDate);
    // Every character counts here, so a change to the layout or to a label means changing the
    // stored reports too.
    EXPECT_EQ(printed, Fixture(c.fixture));
    ExpectADocument(printed);
  }
}

// The value a printed report gives the figure labelled `label`: the word
// after the label.
std::string PrintedValue(const std::string& printed, std::string_view label) {
  // The blank asked for after the label keeps it from matching the start of a longer word.
  const std::size_t at = printed.find(std::string(label) + ' ');
  if (at == std::string::npos) return "<no label>";
  const std::size_t start = printed.find_first_not_of(' ', at + label.size());
  // Runs up to the next blank or line end. From "Market Value         1000000000000.00
  // Reinvestment Rate" the label "Market Value" gives "1000000000000.00".
  return printed.substr(start, printed.find_first_of(" \n", start) - start);
}

// Each input figure left blank in turn, or not a number (left so with Esc):
// exactly the figures computed from it read "n/a", the others their number.
// An imported company's report names its currency and filing under the
// company; a typed one's has neither line.
TEST(PrintedReport, NamesTheCurrencyAndTheSourceUnderTheCompany) {
  const RecordTexts texts = testing::WorkedExampleTexts();
  const CompanyOrigin origin{"CNY", CompanySource{320193,
                                                  "0000320193-23-000106",
                                                  "10-K",
                                                  "2023-11-03",
                                                  {{"GrossIncome", "us-gaap:Revenues"}}}};
  const std::vector<std::string> lines = Lines(PrintedReport(texts, origin, kDate));
  // The checks below index lines up to 6, so a shorter report must stop the test here.
  ASSERT_GT(lines.size(), 6U);
  // The 20 characters are the leading blank and the 19 of the name; the rest of the line is left
  // out of this check.
  EXPECT_EQ(lines[2].substr(0, 20), " Example Corporation");
  EXPECT_EQ(lines[3], " Currency CNY");
  EXPECT_EQ(lines[4], " Source: SEC 10-K 0000320193-23-000106 filed 2023-11-03");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Input Figures");
  EXPECT_EQ(Lines(PrintedReport(texts, CompanyOrigin{"USD", std::nullopt}, kDate))[3],
            " Currency USD");
  // An empty origin must add no line at all, so both overloads give the same text.
  EXPECT_EQ(PrintedReport(texts, {}, kDate), PrintedReport(texts, kDate));
  ExpectADocument(PrintedReport(texts, origin, kDate));
}

TEST(PrintedReport, AFigureComputedFromABlankIsNotAvailable) {
  // A text that is no number, such as "1,0" with its comma, is shown as typed so the user can see
  // it, yet the figures computed from it are as unavailable as with a blank.
  const struct {
    const char* text;
    const char* shown;
  } missing[] = {{"", "n/a"}, {"  ", "n/a"}, {"1,0", "1,0"}};
  for (const auto& m : missing) {
    for (int blank = kFirstFigureText; blank < kRecordTexts; ++blank) {
      const RecordField& field = kRecordFields[static_cast<std::size_t>(blank)];
      SCOPED_TRACE(std::string(field.name) + " '" + m.text + "'");
      RecordTexts texts = WorkedExampleTexts();
      texts[static_cast<std::size_t>(blank)] = m.text;
      const std::string printed = PrintedReport(texts, kDate);
      const CompanyRecord record = RecordFromTexts(texts);
      EXPECT_EQ(PrintedValue(printed, TrimBlanks(field.label)), m.shown);
      for (const Figure& figure : kFigures) {
        // The inputs of a figure are a mask with one bit for each record text, so this asks
        // whether the text left out is among them. A figure whose compute reads a further text
        // needs that bit in its mask too.
        const bool fromBlank = (figure.inputs & TextBit(blank)) != 0;
        EXPECT_EQ(PrintedValue(printed, figure.label),
                  fromBlank ? "n/a" : FigureText(figure.compute(record).value, 0))
            << figure.name;
      }
    }
  }
}

// Records whose every value fits its place: the document is at most 80 wide.
TEST(PrintedReport, FitsEightyColumnsWhenEveryValueFits) {
  // The wide cases stay within 12 characters: a price of -999999.99 times 10 shares makes a market
  // value of -9999999.90, which is 11.
  const struct {
    const char* name;
    RecordTexts texts;
  } cases[] = {
      {"worked example", WorkedExampleTexts()},
      {"all zero", UniformTexts("", "", "", "0")},
      {"longest texts", UniformTexts("Twenty-Five Characters Co", "ABCDE", "12/31/89", "0")},
      {"negative", WithFigures(WorkedExampleTexts(), {{"NetIncome", "-25"}})},
      // Values of up to 12 characters, figures and input figures.
      {"wide values",
       WithFigures(WorkedExampleTexts(), {{"StockPrice", "-999999.99"}, {"NetIncome", "1e6"}})},
      {"twelve-character input figures",
       WithFigures(WorkedExampleTexts(),
                   {{"StockPrice", "000000000050"}, {"PreferredStockObligation", "-1234567.890"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string printed = PrintedReport(c.texts, kDate);
    ExpectADocument(printed);
    EXPECT_LE(Widest(printed), 80u) << printed;
  }
}

// Values too wide for their places are whole, and the labels after them are
// whole too, one blank further on.
TEST(PrintedReport, TooWideValuesGrowTheirLine) {
  // In the first case earnings are 10 / 10 = 1.00 a share, so price to earnings equals the price,
  // 15 characters long. In the second they are 25 / 10 = 2.50, and 10^37 / 2.5 = 4 * 10^36 is
  // still printed in full. Price to dividend would be 10^37 / 10^-30 = 10^67 and reads "Overflow".
  const struct {
    const char* name;
    RecordTexts texts;
    std::vector<std::string> lines;  // lines the document holds
  } cases[] = {
      {"fifteen-character price to earnings",
       WithFigures(WorkedExampleTexts(), {{"StockPrice", "1e11"}, {"NetIncome", "10"}}),
       {"Current Price        100000000000.00 Price to Earnings              100000000000.00",
        "Market Value         1000000000000.00 Reinvestment Rate                     -4.00"}},
      {"overflow and a long price",
       WithFigures(WorkedExampleTexts(), {{"StockPrice", "1e37"}, {"Dividend", "1e-30"}}),
       {"Current Price        10000000000000000000000000000000000000.00 "
        "Price to Earnings              4000000000000000000000000000000000000.00",
        "Market Value         100000000000000000000000000000000000000.00 "
        "Reinvestment Rate                     10.00",
        "Dividend Yield               0.00   Price to Dividend                  Overflow"}},
      {"twenty-character input figures",
       WithFigures(WorkedExampleTexts(),
                   {{"NetIncome", "00000000000000000025"}, {"TotalDebt", "+0000000000000000100"}}),
       {"Net Income           00000000000000000025 "
        "Total Debt                     +0000000000000000100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string printed = PrintedReport(c.texts, kDate);
    ExpectADocument(printed);
    const std::vector<std::string> lines = Lines(printed);
    // Lines are compared whole, so the blanks between value and next label are checked along with
    // the values. No width limit applies to these reports.
    for (const std::string& expected : c.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
          << expected << "\nin\n"
          << printed;
    }
  }
}

TEST(PrintDate, IsTodayOrTheGivenMoment) {
  const char* kept = std::getenv("SOURCE_DATE_EPOCH");
  // A copy is needed because setenv and unsetenv below may invalidate the text getenv points to.
  const std::string saved = kept ? kept : "";
  // The first two epochs are the first and last second of one UTC day, 86399 seconds apart, so the
  // given moment is read as UTC whatever the local zone. An epoch that is no plain number or does
  // not fit a four-digit year falls back to today's date.
  const struct {
    const char* epoch;  // nullptr: unset
    const char* date;   // nullptr: today's date in local time
  } cases[] = {
      {"1798070400", "2026-12-24"},
      {"1798156799", "2026-12-24"},
      {"0", "1970-01-01"},
      {"253402300799", "9999-12-31"},
      {"253402300800", nullptr},          // year 10000
      {"67767976233316800", nullptr},     // beyond the year gmtime can give
      {"99999999999999999999", nullptr},  // beyond the number's range
      {nullptr, nullptr},
      {"", nullptr},
      {"12x", nullptr},
      {"-5", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch ? c.epoch : "unset");
    if (c.epoch) {
      setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
    const std::string date = PrintDate();
    if (c.date) {
      EXPECT_EQ(date, c.date);
    } else {
      const std::time_t now = std::time(nullptr);
      std::tm parts{};
      localtime_r(&now, &parts);
      char today[16];
      std::strftime(today, sizeof today, "%Y-%m-%d", &parts);
      EXPECT_EQ(date, today);
    }
  }
  // The environment belongs to the whole process, so without this later tests would run with the
  // last case's "-5". Here kept just tells whether the variable was set; its text comes from
  // saved.
  if (kept) {
    setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
  } else {
    unsetenv("SOURCE_DATE_EPOCH");
  }
}

}  // namespace
}  // namespace quillmark::analysis
