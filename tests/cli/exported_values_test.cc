#include "cli/exported_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "analysis/company.h"
#include "analysis/figure_table.h"
#include "base/real.h"

namespace quillmark::cli {
namespace {

// A company typed in: in US dollars, of no source.
const analysis::CompanyOrigin kTyped;

// Every form a figure text may take comes out as a number JSON, CSV readers
// and SQLite all read, standing for exactly what the text stands for.
TEST(ExportedNumber, IsTheTypedNumberInTheFormEveryReaderTakes) {
  const struct {
    const char* typed;
    const char* exported;
  } cases[] = {
      {"42", "42"},       {"1250.5", "1250.5"}, {"-7.25", "-7.25"},
      {"+3", "3"},        {"0050", "50"},       {"000", "0"},
      {"-.5", "-0.5"},    {"7.", "7"},          {".", "0"},
      {"1.5E1", "1.5e1"}, {"5E-38", "5e-38"},   {"1e-05", "1e-5"},
      {"2e+3", "2e3"},    {"1E$1F", "1e31"},    {"+0012.50E$1F", "12.50e31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ExportedNumber(c.typed), c.exported);
    EXPECT_EQ(base::ParseReal(c.exported).position, 0);
    EXPECT_EQ(base::ParseReal(c.exported).value, base::ParseReal(c.typed).value);
  }
}

// A row's input figures are their texts' exported numbers, whether a text
// is in that form already or not, in a row that held other values before.
TEST(FillExportRow, GivesEachInputFigureItsExportedNumber) {
  const std::array<std::string, analysis::kFigureCount> figures = {
      "42",    "-0",  "0.5", "-7.25", "0050", "+3",           "7.", " 1250.5",
      "1.5E1", "-.5", "0",   "10.00", "-0.0", "+0012.50E$1F", "05", "12345678901234567890"};
  analysis::RecordTexts texts;
  texts.fill("-98765432109876.5432");
  const std::string name = "c.qmk";
  ExportRow row;
  const analysis::CompanyRecord before = analysis::RecordFromTexts(texts);
  FillExportRow(CompanyInputOf(name, analysis::ViewsOf(texts), before, kTyped), row);
  std::copy(figures.begin(), figures.end(), texts.begin() + analysis::kFirstFigureText);
  const analysis::CompanyRecord record = analysis::RecordFromTexts(texts);
  FillExportRow(CompanyInputOf(name, analysis::ViewsOf(texts), record, kTyped), row);
  for (int i = analysis::kFirstFigureText; i < analysis::kRecordTexts; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    SCOPED_TRACE(text);
    const ExportValue& value = row[static_cast<std::size_t>(kFirstExportedText) + i];
    EXPECT_EQ(value.kind, ExportValue::Kind::kNumber);
    EXPECT_EQ(value.text, ExportedNumber(text.substr(text.find_first_not_of(' '))));
  }
}

// The period end is the data date as a date that sorts, two-digit years on
// each side of the pivot; a text that is no date leaves both columns empty,
// also in a row that held a date before, and the data date stays as typed.
TEST(FillExportRow, GivesThePeriodEndAndTheFiscalYearOfTheDataDate) {
  const struct {
    const char* dataDate;
    const char* periodEnd;  // nullptr: not available
    const char* fiscalYear;
  } cases[] = {
      {"12/31/68", "2068-12-31", "2068"},
      {"1/1/69", "1969-01-01", "1969"},
      {"9/30/23", "2023-09-30", "2023"},
      {" 2/29/96", "1996-02-29", "1996"},
      {"FY 1996", nullptr, nullptr},
      {"02/30/96", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  analysis::RecordTexts texts;
  texts.fill("1");
  const std::string name = "c.qmk";
  ExportRow row;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataDate);
    texts[0] = "Before Ltd";
    texts[2] = "06/30/90";
    const analysis::CompanyRecord before = analysis::RecordFromTexts(texts);
    FillExportRow(CompanyInputOf(name, analysis::ViewsOf(texts), before, kTyped), row);
    texts[2] = c.dataDate;
    const analysis::CompanyRecord record = analysis::RecordFromTexts(texts);
    const analysis::RecordTextViews views = analysis::ViewsOf(texts);
    const CompanyInput company = CompanyInputOf(name, views, record, kTyped);
    FillExportRow(company, row);
    EXPECT_EQ(row[kFirstExportedText + 2].text, record.DataDate);
    const ExportValue& periodEnd = row[kPeriodEndColumn];
    const ExportValue& fiscalYear = row[kFiscalYearColumn];
    EXPECT_EQ(ExportColumnName(kPeriodEndColumn), "period_end");
    EXPECT_EQ(ExportColumnName(kFiscalYearColumn), "fiscal_year");
    if (c.periodEnd == nullptr) {
      EXPECT_EQ(periodEnd.kind, ExportValue::Kind::kNotAvailable);
      EXPECT_EQ(fiscalYear.kind, ExportValue::Kind::kNotAvailable);
      EXPECT_FALSE(ShownValue(kFiscalYearColumn, company));
      continue;
    }
    EXPECT_EQ(periodEnd.kind, ExportValue::Kind::kText);
    EXPECT_EQ(periodEnd.text, c.periodEnd);
    EXPECT_EQ(fiscalYear.kind, ExportValue::Kind::kNumber);
    EXPECT_EQ(fiscalYear.text, c.fiscalYear);
    EXPECT_EQ(ShownValue(kFiscalYearColumn, company), base::ParseReal(c.fiscalYear).value);
  }
}

}  // namespace
}  // namespace quillmark::cli
