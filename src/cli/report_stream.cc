#include "cli/report_stream.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "analysis/figure_table.h"
#include "analysis/printed_report.h"

namespace quillmark::cli {
namespace {

constexpr char kFormFeed = '\f';
constexpr std::string_view kCsvLineEnd = "\r\n";

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or
// a line end.
bool NeedsCsvQuotes(std::string_view text) {
  // A loop of its own: find_first_of would look each character up in the set.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// Writes `text` as a CSV field after `prefix`, which holds no character
// that needs quotes, at `end`; where it ends. REQUIRES: room for
// CsvFieldRoom(prefix, text) characters there.
char* WriteCsvField(char* end, std::string_view prefix, std::string_view text) {
  const bool quoted = NeedsCsvQuotes(text);
  if (quoted) *end++ = '"';
  end = std::copy(prefix.begin(), prefix.end(), end);
  if (!quoted) return std::copy(text.begin(), text.end(), end);
  for (char c : text) {
    if (c == '"') *end++ = '"';
    *end++ = c;
  }
  *end++ = '"';
  return end;
}
std::size_t CsvFieldRoom(std::string_view prefix, std::string_view text) {
  return 2 + prefix.size() + 2 * text.size();  // quotes, and each quote doubled
}

// A JSON string; a byte that is not UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& line, std::string_view text) {
  line += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A text a spreadsheet would run as a formula: one that starts with what
// starts a formula and is not a number.
bool LooksLikeFormula(std::string_view text) {
  // One character alone ("-", the name of standard input) is no formula.
  return text.size() > 1 &&
         std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
         base::ParseReal(text).position != 0;
}

std::string CsvHeader() {
  std::string line;
  for (int column = 0; column < kExportColumns; ++column) {
    if (column > 0) line += ',';
    line += ExportColumnName(column);  // snake_case: never quoted
  }
  line += kCsvLineEnd;
  return line;
}

// `value` as a JSON value: a number, a string, or null.
void AppendJsonValue(std::string& line, const ExportValue& value) {
  switch (value.kind) {
    case ExportValue::Kind::kNumber: line += value.text; break;
    case ExportValue::Kind::kText:
    case ExportValue::Kind::kOverflow: AppendJsonString(line, value.text); break;
    case ExportValue::Kind::kNotAvailable: line += "null"; break;
  }
}

}  // namespace

std::string CsvTextField(std::string_view text) {
  const std::string_view prefix = LooksLikeFormula(text) ? "'" : "";
  std::string field(CsvFieldRoom(prefix, text), '\0');
  field.resize(static_cast<std::size_t>(WriteCsvField(field.data(), prefix, text) - field.data()));
  return field;
}

std::string JsonString(std::string_view text) {
  std::string json;
  AppendJsonString(json, text);
  return json;
}

std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
  if (analysis::SameName(name, "text")) return ReportFormat::kText;
  if (analysis::SameName(name, "csv")) return ReportFormat::kCsv;
  if (analysis::SameName(name, "json")) return ReportFormat::kJson;
  return std::nullopt;
}

ReportStream::ReportStream(ReportFormat format, Output& output, std::string printDate)
    : format_(format), output_(output), printDate_(std::move(printDate)) {
  if (format_ == ReportFormat::kCsv) output_.Write(CsvHeader());
}

void ReportStream::Add(const CompanyInput& company) {
  switch (format_) {
    case ReportFormat::kText:
      if (!empty_) output_.Write(std::string_view(&kFormFeed, 1));
      output_.Write(
          analysis::PrintedReport(analysis::TextsOf(company.texts), company.origin, printDate_));
      break;
    case ReportFormat::kCsv:
      FillExportRow(company, row_);
      AddCsvRow();
      break;
    case ReportFormat::kJson:
      FillExportRow(company, row_);
      AddJsonObject(company.origin);
      break;
  }
  empty_ = false;
}

void ReportStream::AddCsvRow() {
  // Made in place in one piece, sized first for the longest it can be.
  std::array<std::string_view, kExportColumns> prefixes{};
  std::size_t room = kExportColumns + kCsvLineEnd.size();
  for (std::size_t column = 0; column < row_.size(); ++column) {
    const ExportValue& value = row_[column];
    if (value.kind == ExportValue::Kind::kText) {
      if (LooksLikeFormula(value.text)) prefixes[column] = "'";
      room += CsvFieldRoom(prefixes[column], value.text);
    } else {
      room += value.text.size();
    }
  }
  line_.resize(room);
  char* const start = line_.data();
  char* end = start;
  for (std::size_t column = 0; column < row_.size(); ++column) {
    if (column > 0) *end++ = ',';
    const ExportValue& value = row_[column];
    switch (value.kind) {
      case ExportValue::Kind::kText: end = WriteCsvField(end, prefixes[column], value.text); break;
      case ExportValue::Kind::kNumber:
      case ExportValue::Kind::kOverflow:  // never quoted
        end = std::copy(value.text.begin(), value.text.end(), end);
        break;
      case ExportValue::Kind::kNotAvailable: break;
    }
  }
  end = std::copy(kCsvLineEnd.begin(), kCsvLineEnd.end(), end);
  output_.Write({start, static_cast<std::size_t>(end - start)});
}

void ReportStream::AddJsonObject(const analysis::CompanyOrigin& origin) {
  line_ = empty_ ? "[\n  {" : ",\n  {";
  for (int column = 0; column < kFirstExportedFigure; ++column) {
    line_ += column == 0 ? "\n    \"" : ",\n    \"";
    line_ += ExportColumnName(column);
    line_ += "\": ";
    AppendJsonValue(line_, row_[static_cast<std::size_t>(column)]);
  }
  line_ += ",\n    \"figures\": {";
  for (int column = kFirstExportedFigure; column < kExportColumns; ++column) {
    line_ += column == kFirstExportedFigure ? "\n      \"" : ",\n      \"";
    line_ += ExportColumnName(column);
    line_ += "\": ";
    AppendJsonValue(line_, row_[static_cast<std::size_t>(column)]);
  }
  line_ += "\n    },\n    \"source\": ";
  if (const auto& source = origin.source) {
    line_ += "{\"cik\": " + std::to_string(source->cik) + ", \"accession\": ";
    AppendJsonString(line_, source->accession);
    line_ += ", \"form\": ";
    AppendJsonString(line_, source->form);
    line_ += ", \"filed\": ";
    AppendJsonString(line_, source->filed);
    line_ += ", \"tags\": {";
    for (const auto& [field, tag] : source->tags) {
      if (&field != &source->tags.front().first) line_ += ", ";
      AppendJsonString(line_, field);
      line_ += ": ";
      AppendJsonString(line_, tag);
    }
    line_ += "}}";
  } else {
    line_ += "null";
  }
  line_ += "\n  }";
  output_.Write(line_);
}

void ReportStream::Finish() {
  if (format_ == ReportFormat::kJson) output_.Write(empty_ ? "[]\n" : "\n]\n");
}

}  // namespace quillmark::cli
