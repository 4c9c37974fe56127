// Companies from a spreadsheet exported as text: one company per row.
//
// ReadSpreadsheet takes the whole export (CSV, semicolon-separated or TSV)
// as Excel, LibreOffice and `quillmark report --format csv` write it, and
// gives back, for each row, the texts of a company file. The first row that
// is not blank names the columns, compared without case, blanks and
// punctuation ("Share Outstanding", "shares_outstanding" and
// "SharesOutstanding" are one column): by a field's member name, public name
// or input screen label, or by one of the names spreadsheets commonly give
// it ("Company", "Date", "Price", "Sales", "Equity", ...: kCommonNames).
// Columns that name no field are ignored, those of a report's figures and
// its file without a word, and a field no column names is blank. The
// separator is the one the header line uses most (comma, semicolon or tab);
// fields are quoted as RFC 4180 has it; a UTF-8 byte-order mark is skipped;
// lines end in CRLF or LF.
//
// Figures and dates may be written as spreadsheets show them (see
// sheet_cells.h); a figure becomes the plain text the input screen takes
// and must then be a number it accepts, a date becomes MM/DD/YY. A row
// without a company name or ticker where the header has the column (a row
// of totals) is skipped with one line naming it. A row with a figure that
// is not a number, a text longer than its field, or a character other than
// printable ASCII in a name, ticker or date is refused whole with one line
// naming it; the other rows are still taken. Rows with every field blank
// are passed over. A file that is not text, whose quoting is broken, or
// whose header names no field is refused whole.
//
// Memory stays within a small multiple of the text given, whatever it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"

namespace quillmark::sources {

struct SpreadsheetRow {
  int line;              // the row's line number in the file, the header being line 1
  std::string fileStem;  // "TICKER-YYYY" from the ticker and the data date's year, else "row-N"
  analysis::RecordTexts texts;
  // From a "currency" column: the ISO 4217 code of its money figures, none
  // for US dollars (a file without one is in dollars).
  std::optional<std::string> currency;
};

struct Spreadsheet {
  std::vector<SpreadsheetRow> rows;         // the rows taken, in file order
  std::vector<std::string> refusedRows;     // one line each: row, column and text, and why
  std::vector<std::string> skippedRows;     // one line each: row, and the name it lacks
  std::vector<std::string> ignoredColumns;  // header names that are no field, once each, quoted
  std::optional<std::string> error;         // the whole file refused (no header row, not text, ...)
};

Spreadsheet ReadSpreadsheet(std::string_view text);

}  // namespace quillmark::sources
