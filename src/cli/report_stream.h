// ReportStream: the reports of many companies, one after the other, in one
// of three formats.
//
// Every figure is the report screen's: computed by the figure table with
// the same Real arithmetic, its text the screen's text with 2 decimals
// ("Overflow" included), never a value recomputed in another type.
// - text: each company's printed report, a form feed between two reports;
// - csv (RFC 4180, CRLF line ends): a header row (Company, Ticker, Data
//   Date, the 26 labels), then one row per company; a figure whose zero
//   guard applied is an empty cell;
// - json: an array of objects, one per company, with "company_name",
//   "ticker", "data_date" and "figures", an object keyed by each figure's
//   name (price_to_earnings, ...); a value is its text as a JSON number,
//   null where the zero guard applied, or the string "Overflow".
// Each company is written as it is added and nothing of it is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/company.h"
#include "cli/company_input.h"
#include "cli/output.h"

namespace quillmark::cli {

enum class ReportFormat { kText, kCsv, kJson };

// The format called `name` ("text", "csv" or "json"), if there is one.
std::optional<ReportFormat> ReportFormatNamed(std::string_view name);

class ReportStream {
 public:
  // `printDate` dates the text format's reports.
  ReportStream(ReportFormat format, Output& output, std::string printDate);

  void Add(const CompanyInput& company);
  // Ends the stream (the JSON array's close); nothing is added after.
  void Finish();

 private:
  void AddCsvRow(const analysis::CompanyRecord& record);
  void AddJsonObject(const analysis::CompanyRecord& record);

  ReportFormat format_;
  Output& output_;
  std::string printDate_;
  bool empty_ = true;  // no company added yet
  std::string line_;   // the line being built, kept for its buffer
};

}  // namespace quillmark::cli
