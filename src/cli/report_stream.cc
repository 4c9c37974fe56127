#include "cli/report_stream.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "analysis/figure_table.h"
#include "analysis/printed_report.h"

namespace quillmark::cli {
namespace {

using analysis::CompanyRecord;
using analysis::Figure;
using analysis::kFigures;

constexpr char kFormFeed = '\f';
constexpr std::string_view kCsvLineEnd = "\r\n";

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or
// a line end.
void AppendCsvField(std::string& line, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// A JSON string; a byte that is not UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& line, std::string_view text) {
  line += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string CsvHeader() {
  std::string line = "Company,Ticker,Data Date";
  for (const Figure& figure : kFigures) {
    line += ',';
    AppendCsvField(line, figure.label);
  }
  line += kCsvLineEnd;
  return line;
}

}  // namespace

std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
  if (name == "text") return ReportFormat::kText;
  if (name == "csv") return ReportFormat::kCsv;
  if (name == "json") return ReportFormat::kJson;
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
      output_.Write(analysis::PrintedReport(company.texts, printDate_));
      break;
    case ReportFormat::kCsv: AddCsvRow(company.record); break;
    case ReportFormat::kJson: AddJsonObject(company.record); break;
  }
  empty_ = false;
}

void ReportStream::AddCsvRow(const CompanyRecord& record) {
  line_.clear();
  AppendCsvField(line_, record.CompanyName);
  line_ += ',';
  AppendCsvField(line_, record.Ticker);
  line_ += ',';
  AppendCsvField(line_, record.DataDate);
  for (const Figure& figure : kFigures) {
    line_ += ',';
    const analysis::FigureResult result = figure.compute(record);
    // A figure text never holds a comma or a quote.
    if (!result.guarded) line_ += analysis::FigureText(result.value, 0);
  }
  line_ += kCsvLineEnd;
  output_.Write(line_);
}

void ReportStream::AddJsonObject(const CompanyRecord& record) {
  line_ = empty_ ? "[\n  {\n" : ",\n  {\n";
  line_ += "    \"company_name\": ";
  AppendJsonString(line_, record.CompanyName);
  line_ += ",\n    \"ticker\": ";
  AppendJsonString(line_, record.Ticker);
  line_ += ",\n    \"data_date\": ";
  AppendJsonString(line_, record.DataDate);
  line_ += ",\n    \"figures\": {";
  for (const Figure& figure : kFigures) {
    line_ += figure.number == 1 ? "\n      \"" : ",\n      \"";
    line_ += figure.name;
    line_ += "\": ";
    const analysis::FigureResult result = figure.compute(record);
    if (result.guarded) {
      line_ += "null";
    } else if (result.value.IsOverflow()) {
      AppendJsonString(line_, analysis::FigureText(result.value, 0));  // "Overflow"
    } else {
      // The fixed-point text is a JSON number: an optional minus, digits, a
      // point and two digits.
      line_ += analysis::FigureText(result.value, 0);
    }
  }
  line_ += "\n    }\n  }";
  output_.Write(line_);
}

void ReportStream::Finish() {
  if (format_ == ReportFormat::kJson) output_.Write(empty_ ? "[]\n" : "\n]\n");
}

}  // namespace quillmark::cli
