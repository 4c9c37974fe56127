// The printed report: the report page as a plain-text document.
//
// The title, the header and the 26 figures stand on the lines and at the
// columns the report screen gives them, with the same labels and the same
// number texts. Unlike the screen, the document loses nothing: a text that
// would start before one blank after what already stands on its line is put
// one blank after it instead, so a too-wide value makes its line grow rather
// than overwrite the next label or wrap. There is no key prompt; after a
// blank line the last line says when and by which version the report was
// printed. Every line ends with a line end and has no trailing blanks; when
// every value fits its place no line is wider than 80 columns. The record's
// texts are code page 437 and come out as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "analysis/company.h"

namespace quillmark::analysis {

// The report of `record`, printed on `printDate`.
std::string PrintedReport(const CompanyRecord& record, std::string_view printDate);

// The date of printing as YYYY-MM-DD: today in local time or, when the
// environment sets SOURCE_DATE_EPOCH to a count of seconds, that moment's
// date in UTC, so a printed report can be made again byte for byte. A count
// beyond 9999-12-31 23:59:59 is not used; nor is one that is not a number.
std::string PrintDate();

}  // namespace quillmark::analysis
