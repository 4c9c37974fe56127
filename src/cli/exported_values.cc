#include "cli/exported_values.h"

#include <cctype>

#include "analysis/figure_text.h"
#include "platform/blanks.h"

namespace quillmark::cli {
namespace {

using analysis::Figure;
using analysis::kFigures;
using analysis::kFirstFigureText;
using analysis::NamedValue;
using analysis::Real;
using Kind = ExportValue::Kind;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at the start of `text`, taken off it.
std::string_view TakeDigits(std::string_view& text, bool hexadecimal = false) {
  std::size_t n = 0;
  while (n < text.size() && (hexadecimal ? std::isxdigit(static_cast<unsigned char>(text[n])) != 0
                                         : IsDigit(text[n]))) {
    ++n;
  }
  const std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

}  // namespace

std::string ExportedNumber(std::string_view typed) {
  std::string number;
  if (typed.starts_with('+') || typed.starts_with('-')) {
    if (typed.front() == '-') number += '-';
    typed.remove_prefix(1);
  }
  std::string_view whole = TakeDigits(typed);
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  number += whole.empty() ? "0" : whole;
  if (typed.starts_with('.')) {
    typed.remove_prefix(1);
    const std::string_view fraction = TakeDigits(typed);
    if (!fraction.empty()) number += "." + std::string(fraction);
  }
  if (typed.starts_with('E') || typed.starts_with('e')) {
    typed.remove_prefix(1);
    std::string sign;
    if (typed.starts_with('+') || typed.starts_with('-')) {
      if (typed.front() == '-') sign = "-";
      typed.remove_prefix(1);
    }
    // ParseReal also takes the exponent in hexadecimal after a dollar sign;
    // it lies within -63 to 63.
    const bool hexadecimal = typed.starts_with('$');
    if (hexadecimal) typed.remove_prefix(1);
    const std::string digits(TakeDigits(typed, hexadecimal));
    number += "e" + sign + std::to_string(std::stoi(digits, nullptr, hexadecimal ? 16 : 10));
  }
  return number;
}

namespace {

// The input figure `text` (a RecordTexts index) as exported into `value`.
void SetInputValue(const CompanyInput& company, int text, ExportValue& value) {
  const std::string_view typed =
      platform::TrimBlanks(company.texts[static_cast<std::size_t>(text)]);
  if (typed.empty()) {
    value.kind = Kind::kNotAvailable;
    return;
  }
  value.kind = Kind::kNumber;
  value.text = ExportedNumber(typed);
}

void SetFigureValue(const CompanyInput& company, const Figure& figure, analysis::TextSet blanks,
                    ExportValue& value) {
  value.kind = Kind::kNotAvailable;
  if (!analysis::IsAvailable(figure, blanks)) return;
  const analysis::FigureResult result = figure.compute(company.record);
  if (result.noValue) return;
  value.kind = result.value.IsOverflow() ? Kind::kOverflow : Kind::kNumber;
  value.text = analysis::FigureText(result.value, 0);
}

}  // namespace

std::string_view ExportColumnName(int column) {
  if (column < kFirstExportedText) return "file";
  if (column < kFirstExportedFigure) {
    return analysis::kRecordFields[static_cast<std::size_t>(column - kFirstExportedText)].name;
  }
  return kFigures[static_cast<std::size_t>(column - kFirstExportedFigure)].name;
}

bool IsNumberColumn(int column) { return column >= kFirstExportedText + kFirstFigureText; }

void FillExportRow(const CompanyInput& company, ExportRow& row) {
  row[0].kind = Kind::kText;
  row[0].text = company.name;
  const analysis::CompanyRecord& record = company.record;
  const std::array<const std::string*, 3> texts = {&record.CompanyName, &record.Ticker,
                                                   &record.DataDate};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    row[kFirstExportedText + i].kind = Kind::kText;
    row[kFirstExportedText + i].text = *texts[i];
  }
  for (int text = kFirstFigureText; text < analysis::kRecordTexts; ++text) {
    SetInputValue(company, text, row[static_cast<std::size_t>(kFirstExportedText) + text]);
  }
  const analysis::TextSet blanks = analysis::BlankFigureTexts(company.texts);
  for (std::size_t i = 0; i < kFigures.size(); ++i) {
    SetFigureValue(company, kFigures[i], blanks, row[kFirstExportedFigure + i]);
  }
}

std::optional<Real> ShownValue(NamedValue named, const CompanyInput& company,
                               analysis::TextSet blanks) {
  ExportValue value;
  if (named.kind == NamedValue::Kind::kFigure) {
    SetFigureValue(company, kFigures[static_cast<std::size_t>(named.index)], blanks, value);
  } else if (named.index >= kFirstFigureText) {
    SetInputValue(company, named.index, value);
  }
  if (value.kind != Kind::kNumber) return std::nullopt;
  return platform::ParseReal(value.text).value;
}

}  // namespace quillmark::cli
