// ReportStream: the reports of many companies, one after the other, in one
// of three formats.
//
// Every figure is the report screen's: computed by the figure table with
// the same Real arithmetic, its text the screen's text with 2 decimals
// ("Overflow" included), never a value recomputed in another type.
// - text: each company's printed report (its currency and source under the
//   company), a form feed between two reports;
// - csv (RFC 4180, CRLF line ends): a header row of the exported values'
//   public names (ExportColumnName), then one row per company; a value
//   that is not available is an empty cell. A text of more than one
//   character that starts with "=", "+", "-", "@", a tab or a carriage
//   return and is not a number gets a leading "'", so that a spreadsheet does not take it for a
//   formula;
// - json: an array of objects, one per company, with "file", the three
//   texts, the sixteen input figures and "currency", then "figures", an
//   object keyed by each figure's public name, and "source", where an
//   imported company came from ({"cik", "accession", "form", "filed",
//   "tags": {field: tag}}) or null; a number is written as a JSON number,
//   a value that is not available as null, an overflow as "Overflow".
// Each company is written as it is added and nothing of it is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/company_input.h"
#include "cli/exported_values.h"
#include "cli/output.h"

namespace quillmark::cli {

enum class ReportFormat { kText, kCsv, kJson };

// The format called `name` ("text", "csv" or "json", in any case), if there
// is one.
std::optional<ReportFormat> ReportFormatNamed(std::string_view name);

// `text` as a CSV field of a text, as the csv format writes one: a leading
// "'" before what a spreadsheet would run as a formula, quoted where needed.
std::string CsvTextField(std::string_view text);
// `text` as a JSON string, as the json format writes one.
std::string JsonString(std::string_view text);

class ReportStream {
 public:
  // `printDate` dates the text format's reports.
  ReportStream(ReportFormat format, Output& output, std::string printDate);

  void Add(const CompanyInput& company);
  // Ends the stream (the JSON array's close); nothing is added after.
  void Finish();

 private:
  void AddCsvRow();
  void AddJsonObject(const analysis::CompanyOrigin& origin);

  ReportFormat format_;
  Output& output_;
  std::string printDate_;
  bool empty_ = true;  // no company added yet
  ExportRow row_;      // the values being written, kept for their buffers
  std::string line_;   // the line being built, kept for its buffer
};

}  // namespace quillmark::cli
