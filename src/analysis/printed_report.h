// The printed report: a company's report as a plain-text document.
//
// Under the report's title and header (the company's name, ticker and data
// date where the report screen has them) stand the sixteen input figures as
// they were typed (below the header, a line names the currency when the
// company's file gives one, as an imported company's does, and one more the
// filing it came from: "Source: SEC 10-K 0000320193-23-000106 filed
// 2023-11-03"), then the 26 figures, each as a label and a value in two
// columns. Every value is right-aligned in its column: a figure has the
// report screen's text (2 decimals, "Overflow"); a blank input figure, and
// every figure computed from one, reads "n/a", for a printed 0 made from
// nothing would read as a result (so does a figure computed from a text
// that is not a number, which only a screen left with Esc can leave in the
// record; that text is printed as it is). When every value is at most 12
// characters no line is wider than 80 columns; a wider value is written
// whole and pushes what follows it on its line one blank further, so
// nothing is cut or overwritten. After a blank line the last line says when
// and by which version the report was printed. Every line ends with a line
// end and has no trailing blanks. The company name comes out as the UTF-8
// it is, the other texts are ASCII.
#pragma once

#include <string>
#include <string_view>

#include "analysis/company.h"

namespace quillmark::analysis {

// The report of the company `texts` make, whose file tells `origin`,
// printed on `printDate`.
std::string PrintedReport(const RecordTexts& texts, const CompanyOrigin& origin,
                          std::string_view printDate);
// The same for a company typed in: in US dollars, of no source.
std::string PrintedReport(const RecordTexts& texts, std::string_view printDate);

// "Source: SEC 10-K 0000320193-23-000106 filed 2023-11-03": the filing of
// `source` as a report's line names it.
std::string SourceLine(const CompanySource& source);

// The date of printing as YYYY-MM-DD: today in local time or, when the
// environment sets SOURCE_DATE_EPOCH to a count of seconds, that moment's
// date in UTC, so a printed report can be made again byte for byte. A count
// beyond 9999-12-31 23:59:59 is not used; nor is one that is not a number.
std::string PrintDate();

}  // namespace quillmark::analysis
