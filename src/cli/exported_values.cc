/*
 * Turns a company into the row of values an export writes, and answers which column a name stands
 * for and what number a column shows. FillExportRow gives each column a kind and, where there is
 * one, a text, through one helper each for inputs, figures, growth and period. ShownValue uses the
 * same helpers for a single column and parses the text back, so a comparison sees the number as
 * exported. Texts are views into the company or into buffers the caller owns, and those buffers
 * must outlive the values.
 */
#include "cli/exported_values.h"

#include <algorithm>
#include <cctype>

#include "analysis/figure_text.h"
#include "analysis/period.h"
#include "base/blanks.h"

namespace quillmark::cli {
namespace {

using analysis::Figure;
using analysis::kFigures;
using analysis::kFirstFigureText;
using analysis::NamedValue;
using analysis::Real;
using Kind = ExportValue::Kind;

using analysis::kCurrencyName;
using analysis::kFiscalYearName;
using analysis::kPeriodEndName;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits `text` starts with.
std::size_t DigitCount(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  return n;
}

// The value of the exponent digits at the start of `text`, decimal or
// hexadecimal: within -63 to 63 in a text ParseReal takes.
int ExponentValue(std::string_view text, bool hexadecimal) {
  // Stops at the first character that is no digit in the base. In hexadecimal, "1F" gives 1, then
  // 1 * 16 + 15 = 31; in decimal the same text gives 1.
  int value = 0;
  for (const char c : text) {
    int digit = 0;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (hexadecimal && std::isxdigit(static_cast<unsigned char>(c)) != 0) {
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    } else {
      break;
    }
    // Capped as ParseReal caps it, so that no run of digits overflows.
    value = std::min(value * (hexadecimal ? 16 : 10) + digit, 1000);
  }
  return value;
}

// Whether `typed` is in the exported form already, as most texts are: an
// optional minus, digits without a leading zero, and digits after a point.
bool IsExportedForm(std::string_view typed) {
  // "-0.50" and "12" pass. "+1", "007", ".5" and "12." do not, nor does "1e5", as a text with an
  // exponent is always rebuilt by ExportedNumber.
  if (typed.starts_with('-')) typed.remove_prefix(1);
  const std::size_t whole = DigitCount(typed);
  if (whole == 0 || (whole > 1 && typed.front() == '0')) return false;
  typed.remove_prefix(whole);
  if (typed.empty()) return true;
  return typed.front() == '.' && typed.size() > 1 &&
         DigitCount(typed.substr(1)) == typed.size() - 1;
}

}  // namespace

// Works from left to right, cutting each part off typed once it is written: sign, whole digits,
// decimals, exponent. "-007.E+$1f" becomes "-", "7", no point, then "e31", so "-7e31".
std::string ExportedNumber(std::string_view typed) {
  std::string number;
  if (typed.starts_with('+') || typed.starts_with('-')) {
    if (typed.front() == '-') number += '-';
    typed.remove_prefix(1);
  }
  std::size_t digits = DigitCount(typed);
  // Stops one short of the last digit, so "000" keeps a single zero and becomes "0".
  std::size_t zeros = 0;
  while (zeros + 1 < digits && typed[zeros] == '0') ++zeros;
  // JSON wants a digit before the point, so ".5" becomes "0.5".
  number += digits == 0 ? "0" : typed.substr(zeros, digits - zeros);
  typed.remove_prefix(digits);
  if (typed.starts_with('.')) {
    typed.remove_prefix(1);
    digits = DigitCount(typed);
    // The point is held back until a digit is known to follow it: "12." becomes "12".
    if (digits > 0) {
      number += '.';
      number += typed.substr(0, digits);
    }
    typed.remove_prefix(digits);
  }
  if (typed.starts_with('E') || typed.starts_with('e')) {
    typed.remove_prefix(1);
    number += 'e';
    if (typed.starts_with('+') || typed.starts_with('-')) {
      if (typed.front() == '-') number += '-';
      typed.remove_prefix(1);
    }
    // ParseReal also takes the exponent in hexadecimal after a dollar sign.
    const bool hexadecimal = typed.starts_with('$');
    if (hexadecimal) typed.remove_prefix(1);
    // Writing the exponent from its value also drops its leading zeros. With no digits after the E
    // the value is 0, so "5E" becomes "5e0".
    number += std::to_string(ExponentValue(typed, hexadecimal));
  }
  return number;
}

namespace {

// The input figure `text` (a RecordTexts index) as exported into `value`:
// a view of the text itself when it is in the exported form, else of
// `number`, which holds the form made of it.
void SetInputValue(const CompanyInput& company, int text, ExportValue& value, std::string& number) {
  const std::string_view typed = base::TrimBlanks(company.texts[static_cast<std::size_t>(text)]);
  if (typed.empty()) {
    // The text is left as it was, so a row filled before may still hold an old one here. Readers
    // must look at the kind first.
    value.kind = Kind::kNotAvailable;
    return;
  }
  value.kind = Kind::kNumber;
  // Most inputs take this way and need no string of their own. Otherwise number owns the
  // characters and must not change while value is in use.
  if (IsExportedForm(typed)) {
    value.text = typed;
    return;
  }
  number = ExportedNumber(typed);
  value.text = number;
}

// The figure as exported into `value`, its text made in `text`.
void SetFigureValue(const CompanyInput& company, const Figure& figure, ExportValue& value,
                    base::FixedTextBuffer& text) {
  value.kind = Kind::kNotAvailable;
  const analysis::FigureResult result =
      analysis::ShownFigure(figure, company.record, company.blanks);
  if (result.noValue) return;
  // The kind tells an overflow apart, so callers need not compare the text.
  value.kind = result.value.IsOverflow() ? Kind::kOverflow : Kind::kNumber;
  value.text = analysis::FigureText(result.value, text);
}

// The period end `end` and its fiscal year into `periodEnd` and
// `fiscalYear`, made in `periodText` and `yearText`.
void SetPeriodValues(const std::optional<analysis::CivilDate>& end, ExportValue& periodEnd,
                     ExportValue& fiscalYear, std::string& periodText, std::string& yearText) {
  if (!end) {
    periodEnd.kind = fiscalYear.kind = Kind::kNotAvailable;
    return;
  }
  // Both strings are set before the views are taken, since a later assignment could move their
  // characters.
  periodText = analysis::IsoDate(*end);
  yearText = std::to_string(end->year);
  periodEnd = {Kind::kText, periodText};
  fiscalYear = {Kind::kNumber, yearText};
}

// The growth figure `index` of `company` as exported into `value`.
void SetGrowthValue(const CompanyInput& company, std::size_t index, ExportValue& value,
                    base::FixedTextBuffer& text) {
  value.kind = Kind::kNotAvailable;
  // Two cases end here: a company read without its other years, which has no growth figures at
  // all, and one whose figure at this index could not be computed.
  if (company.growth == nullptr || !(*company.growth)[index]) return;
  const Real growth = *(*company.growth)[index];
  value.kind = growth.IsOverflow() ? Kind::kOverflow : Kind::kNumber;
  value.text = analysis::FigureText(growth, text);
}

}  // namespace

// The tests run in column order and each relies on those before it, so a new column must be tested
// at its own place. Column 1, the first text, reads kRecordFields[0].
std::string_view ExportColumnName(int column) {
  if (column < kFirstExportedText) return "file";
  if (column < kCurrencyColumn) {
    return analysis::kRecordFields[static_cast<std::size_t>(column - kFirstExportedText)].name;
  }
  if (column == kCurrencyColumn) return kCurrencyName;
  if (column == kPeriodEndColumn) return kPeriodEndName;
  if (column == kFiscalYearColumn) return kFiscalYearName;
  if (column < kFirstExportedGrowth) {
    return kFigures[static_cast<std::size_t>(column - kFirstExportedFigure)].name;
  }
  return analysis::kGrowthFigures[static_cast<std::size_t>(column - kFirstExportedGrowth)].name;
}

// True for all columns from the first input figure on, save the currency and the period end, which
// lie between the inputs and the figures but hold texts.
bool IsNumberColumn(int column) {
  return column >= kFirstExportedText + kFirstFigureText && column != kCurrencyColumn &&
         column != kPeriodEndColumn;
}

int ExportColumnOf(NamedValue named) {
  switch (named.kind) {
    case NamedValue::Kind::kFigure: return kFirstExportedFigure + named.index;
    case NamedValue::Kind::kGrowth: return kFirstExportedGrowth + named.index;
    case NamedValue::Kind::kText: break;
  }
  // Texts sit one column later than their index, since "file" takes column 0.
  return kFirstExportedText + named.index;
}

std::optional<int> FindExportColumn(std::string_view name) {
  if (const std::optional<NamedValue> named = analysis::FindNamed(name)) {
    return ExportColumnOf(*named);
  }
  const auto is = [name](std::string_view columnName) {
    // Only the typed name is lowered, so the column names compared with it must be lower case
    // already. The four-iterator form also rejects names of different length.
    return std::equal(
        name.begin(), name.end(), columnName.begin(), columnName.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  };
  if (is(kPeriodEndName)) return kPeriodEndColumn;
  if (is(kFiscalYearName)) return kFiscalYearColumn;
  return std::nullopt;
}

// Sets the kind of each column on every call, so a row can be reused for the next company. Made
// texts have a buffer per column; with a shared one, a later value would overwrite the text an
// earlier view points to.
void FillExportRow(const CompanyInput& company, ExportRow& row) {
  std::array<ExportValue, kExportColumns>& values = row.values_;
  values[0] = {Kind::kText, company.name};
  const analysis::CompanyRecord& record = company.record;
  values[kFirstExportedText] = {Kind::kText, record.CompanyName};
  values[kFirstExportedText + 1] = {Kind::kText, record.Ticker};
  values[kFirstExportedText + 2] = {Kind::kText, record.DataDate};
  SetPeriodValues(company.periodEnd, values[kPeriodEndColumn], values[kFiscalYearColumn],
                  row.periodEnd_, row.fiscalYear_);
  // The three texts before kFirstFigureText are set above, so numbers_ starts counting at the
  // first input figure.
  for (int text = kFirstFigureText; text < analysis::kRecordTexts; ++text) {
    SetInputValue(company, text, values[static_cast<std::size_t>(kFirstExportedText) + text],
                  row.numbers_[static_cast<std::size_t>(text - kFirstFigureText)]);
  }
  values[kCurrencyColumn] = {Kind::kText, analysis::CurrencyOf(company.origin)};
  for (std::size_t i = 0; i < kFigures.size(); ++i) {
    SetFigureValue(company, kFigures[i], values[kFirstExportedFigure + i], row.figures_[i]);
  }
  for (std::size_t i = 0; i < analysis::kGrowthFigures.size(); ++i) {
    SetGrowthValue(company, i, values[kFirstExportedGrowth + i], row.growth_[i]);
  }
}

std::optional<Real> ShownValue(int column, const CompanyInput& company) {
  // These two must be handled first: IsNumberColumn is true for the fiscal year, which would
  // otherwise reach SetInputValue with an index past the nineteen texts.
  if (column == kPeriodEndColumn || column == kFiscalYearColumn) {
    const std::optional<analysis::CivilDate>& end = company.periodEnd;
    if (!end) return std::nullopt;
    if (column == kFiscalYearColumn) return Real::FromInteger(end->year);
    return Real::FromInteger(analysis::DayOf(*end));
  }
  // The value may point into number or text, so all three live until the parse at the end. For a
  // text column no branch runs, the kind stays kNotAvailable and nothing is returned.
  ExportValue value;
  std::string number;
  base::FixedTextBuffer text;
  if (column >= kFirstExportedGrowth) {
    SetGrowthValue(company, static_cast<std::size_t>(column - kFirstExportedGrowth), value, text);
  } else if (column >= kFirstExportedFigure) {
    SetFigureValue(company, kFigures[static_cast<std::size_t>(column - kFirstExportedFigure)],
                   value, text);
  } else if (IsNumberColumn(column)) {
    SetInputValue(company, column - kFirstExportedText, value, number);
  }
  if (value.kind != Kind::kNumber) return std::nullopt;
  return base::ParseReal(value.text).value;
}

}  // namespace quillmark::cli
