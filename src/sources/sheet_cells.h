// Cells as spreadsheet programs (Excel, LibreOffice) write them into a CSV
// export, and the data date as a company file holds it.
//
// A figure may be written as spreadsheets show it: thousands separators
// ("1,250,000"), an accounting negative ("(1,234)"), a leading currency sign,
// blanks around. A date may be MM/DD/YYYY, M/D/YYYY, MM/DD/YY (M/D/YY) or
// YYYY-MM-DD; a two-digit year is read as a data date's is
// (analysis/period.h: from 69 in the 1900s, below it in the 2000s). The month
// comes first in a date with slashes, as in the United
// States, so "01/02/2023" is January 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sources/companyfacts.h"

namespace quillmark::sources {

// The figure of `cell` as the plain text the input screen takes: blanks
// around, an accounting negative's parentheses, a currency sign before or
// after the sign, and thousands separators dropped ("(1,234.5)" gives
// "-1234.5"). A text that is none of these comes back as it was, blanks
// aside, for the number check to tell what is wrong with it.
std::string PlainFigure(std::string_view cell);

// The day `cell` writes in one of the date forms above, blanks around; none
// when it is none of them or no day of the calendar.
std::optional<Day> DayOfSheetDate(std::string_view cell);

// MM/DD/YY, as the data date is typed on the input screen.
std::string DataDate(Day day);

// A cell's text as a message shows it: quoted once (base/quoted_name.h),
// and when it is long, its first 40 bytes, cut where a character begins,
// then "...".
std::string QuotedCell(std::string_view text);

// How many lines end in `text`: each LF, CRLF or lone CR.
int LineEndsIn(std::string_view text);

}  // namespace quillmark::sources
