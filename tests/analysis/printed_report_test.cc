#include "analysis/printed_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/record_texts.h"
#include "analysis/report.h"

namespace quillmark::analysis {
namespace {

using testing::UniformTexts;
using testing::WithFigures;
using testing::WorkedExampleTexts;

constexpr const char* kDate = "2026-12-24";

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(QUILLMARK_TEST_DATA) + "/reports/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
// no trailing blanks, every label once, no prompt, the printing line last.
void ExpectADocument(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
  }
  for (const ReportFigure& figure : kReportFigures) {
    const std::string label(figure.label.substr(0, figure.label.find_last_not_of(' ') + 1));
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

TEST(PrintedReport, WorkedExampleIsTheReportPageWithoutItsPrompt) {
  const std::string printed = PrintedReport(RecordFromTexts(WorkedExampleTexts()), kDate);
  EXPECT_EQ(printed, Fixture("worked_example.txt"));
  ExpectADocument(printed);
}

// Records whose every value fits its place: the document is at most 80 wide.
TEST(PrintedReport, FitsEightyColumnsWhenEveryValueFits) {
  const struct {
    const char* name;
    RecordTexts texts;
  } cases[] = {
      {"worked example", WorkedExampleTexts()},
      {"all zero", UniformTexts("", "", "", "0")},
      {"longest texts", UniformTexts("Twenty-Five Characters Co", "ABCDE", "12/31/89", "0")},
      {"negative", WithFigures(WorkedExampleTexts(), {{"NetIncome", "-25"}})},
      // A left value that fills its place up to the right label, and
      // right values of up to 10 characters.
      {"wide values",
       WithFigures(WorkedExampleTexts(), {{"StockPrice", "-999999.99"}, {"NetIncome", "1e6"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string printed = PrintedReport(RecordFromTexts(c.texts), kDate);
    ExpectADocument(printed);
    EXPECT_LE(Widest(printed), 80u) << printed;
  }
}

// Values too wide for their places are whole, and the labels after them are
// whole too, one blank further on.
TEST(PrintedReport, TooWideValuesGrowTheirLine) {
  const struct {
    const char* name;
    RecordTexts texts;
    std::vector<std::string> lines;  // lines the document holds
  } cases[] = {
      {"fifteen-character price to earnings",
       WithFigures(WorkedExampleTexts(), {{"StockPrice", "1e11"}, {"NetIncome", "10"}}),
       {"Current Price                100000000000.00 Price to Earnings       100000000000.00",
        "Market Value         1000000000000.00  Reinvestment Rate             -4.00"}},
      {"overflow and a long price",
       WithFigures(WorkedExampleTexts(), {{"StockPrice", "1e37"}, {"Dividend", "1e-30"}}),
       {"Current Price                10000000000000000000000000000000000000.00 "
        "Price to Earnings      4000000000000000000000000000000000000.00",
        "Market Value         100000000000000000000000000000000000000.00 "
        "Reinvestment Rate      10.00",
        "Dividend Yield               0.00      Price to Dividend             Overflow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string printed = PrintedReport(RecordFromTexts(c.texts), kDate);
    ExpectADocument(printed);
    const std::vector<std::string> lines = Lines(printed);
    for (const std::string& expected : c.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
          << expected << "\nin\n"
          << printed;
    }
  }
}

TEST(PrintDate, IsTodayOrTheGivenMoment) {
  const char* kept = std::getenv("SOURCE_DATE_EPOCH");
  const std::string saved = kept ? kept : "";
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
  if (kept) {
    setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
  } else {
    unsetenv("SOURCE_DATE_EPOCH");
  }
}

}  // namespace
}  // namespace quillmark::analysis
