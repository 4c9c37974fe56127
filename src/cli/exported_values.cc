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

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A minus, digits without a leading 0 (but "0" itself), then a point and
// digits: a number JSON, CSV readers and SQLite all read the same way.
bool IsPlainDecimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (whole.empty() || (whole.size() > 1 && whole.front() == '0')) return false;
  for (char c : whole) {
    if (!IsDigit(c)) return false;
  }
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(point + 1);
  if (fraction.empty()) return false;
  for (char c : fraction) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

const analysis::Real& InputFigure(const analysis::CompanyRecord& record, int text) {
  return record.*analysis::kFigureFields[static_cast<std::size_t>(text - kFirstFigureText)].member;
}

// The input figure `text` (a RecordTexts index) as exported into `value`.
void SetInputValue(const CompanyInput& company, int text, ExportValue& value) {
  const std::string_view typed =
      platform::TrimBlanks(company.texts[static_cast<std::size_t>(text)]);
  if (typed.empty()) {
    value.kind = Kind::kNotAvailable;
    return;
  }
  value.kind = Kind::kNumber;
  if (IsPlainDecimal(typed)) {
    value.text = typed;
  } else {
    value.text = analysis::FigureText(InputFigure(company.record, text), 0);
  }
}

void SetFigureValue(const CompanyInput& company, const Figure& figure, analysis::TextSet blanks,
                    ExportValue& value) {
  value.kind = Kind::kNotAvailable;
  if (!analysis::IsAvailable(figure, blanks)) return;
  const analysis::FigureResult result = figure.compute(company.record);
  if (result.guarded) return;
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
