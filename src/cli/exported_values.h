// The values a company is exported with, and the value each shows.
//
// An export (CSV, JSON, a database) has one column per value, in this
// order: "file" (the name as given), the three texts and the sixteen input
// figures under their public names, "currency" (the ISO 4217 code the file
// gives, else USD), "period_end" and "fiscal_year", then the 26 figures and
// the growth figures under theirs. The period end is the data date read as a
// date (analysis/period.h), "YYYY-MM-DD" so that it sorts as the dates do,
// and the fiscal year its year; both are not available when the data date
// is no date. An
// input figure is the number as typed, in the form every reader takes
// (ExportedNumber); a blank input is not available. A figure is its text
// with two decimals, as the report shows it; one computed from a blank
// input, or whose zero guard's 0 stands for no value
// (FigureResult::noValue), is not available, and one beyond the number range
// is "Overflow". A growth figure is written as a figure is; it is not
// available for a company read without its other years. Screening reads the
// same values, so what passes a test is what an export shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "base/real.h"
#include "cli/company_input.h"

namespace quillmark::cli {

// The columns: "file", the nineteen texts, the currency, the period end and
// the fiscal year, the 26 figures, the growth figures.
inline constexpr int kFirstExportedText = 1;
inline constexpr int kCurrencyColumn = kFirstExportedText + analysis::kRecordTexts;
inline constexpr int kPeriodEndColumn = kCurrencyColumn + 1;
inline constexpr int kFiscalYearColumn = kPeriodEndColumn + 1;
inline constexpr int kFirstExportedFigure = kFiscalYearColumn + 1;
inline constexpr int kFirstExportedGrowth = kFirstExportedFigure + analysis::kReportFigureCount;
inline constexpr int kExportColumns = kFirstExportedGrowth + analysis::kGrowthFigureCount;

// The column of the value `named` names.
int ExportColumnOf(analysis::NamedValue named);

// The public name of `column`, 0 <= column < kExportColumns.
std::string_view ExportColumnName(int column);
// Whether `column` holds a number (an input, the fiscal year or a figure)
// rather than a text.
bool IsNumberColumn(int column);
// The column `name` names: a figure's public or short name, a text's public
// name (analysis::FindNamed), "period_end" or "fiscal_year", without regard
// to case.
std::optional<int> FindExportColumn(std::string_view name);

struct ExportValue {
  enum class Kind { kText, kNumber, kOverflow, kNotAvailable };
  Kind kind = Kind::kNotAvailable;
  // kText: as read; kNumber: a plain decimal number; kOverflow: "Overflow".
  std::string_view text;
};

// The values of one company, as FillExportRow gives them: views of the
// company's name and texts where they are shown as they are, and of the
// row's own buffers where they are made, valid while the company is and
// until the row is filled again. Nothing is copied for a text or a number
// typed in the exported form.
class ExportRow {
 public:
  ExportRow() = default;
  // Its values point into it.
  ExportRow(const ExportRow&) = delete;
  ExportRow& operator=(const ExportRow&) = delete;

  const ExportValue& operator[](std::size_t column) const { return values_[column]; }
  static constexpr std::size_t size() { return kExportColumns; }

 private:
  friend void FillExportRow(const CompanyInput& company, ExportRow& row);

  std::array<ExportValue, kExportColumns> values_;
  // The input figures not typed in the exported form, as exported.
  std::array<std::string, analysis::kFigureCount> numbers_;
  std::array<base::FixedTextBuffer, analysis::kReportFigureCount> figures_;
  std::array<base::FixedTextBuffer, analysis::kGrowthFigureCount> growth_;
  std::string periodEnd_, fiscalYear_;
};

// A figure text ParseReal accepts, without its edge blanks, as a number
// JSON, CSV readers and SQLite read the same way: the same sign, digits and
// exponent, without a plus, leading zeros or a point with no digits after
// it, the exponent in decimal ("+0012.50E$1F" is "12.50e31").
std::string ExportedNumber(std::string_view typed);

// Fills `row` with the values of `company`.
void FillExportRow(const CompanyInput& company, ExportRow& row);

// The value `column` shows for `company`: the exported number's value, the
// period end's day (analysis::DayOf), nothing when it is not available,
// beyond the number range or a text (a name, a ticker, the data date as
// typed).
std::optional<analysis::Real> ShownValue(int column, const CompanyInput& company);

}  // namespace quillmark::cli
