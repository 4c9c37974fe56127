// The period a company's figures are for, and whose company they are.
//
// A company's data date is a text as typed, "12/31/96" on the input screen
// or "09/30/23" from an import; nothing on the screen reads it. Exports and
// the commands that line up a company's years read it as a calendar date,
// its period end, and group files by the company they are about. Both live
// here so that every command sorts, picks and matches files alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmark::analysis {

// A day as a count of days since 1970-01-01.
using Day = int;

struct CivilDate {
  int year, month, day;
};

// The day of a "YYYY-MM-DD" date, if it is one.
std::optional<Day> DayOfDate(std::string_view date);
CivilDate DateOfDay(Day day);
// The day of a date. REQUIRES: a date of the calendar.
Day DayOf(CivilDate date);

// The date `months` months after `date` (before it when negative), its day
// the last of that month where the month is shorter: one month after
// 01/31/23 is 02/28/23.
CivilDate MonthsLater(CivilDate date, int months);

// The names exports give a file's period end and its year.
inline constexpr std::string_view kPeriodEndName = "period_end";
inline constexpr std::string_view kFiscalYearName = "fiscal_year";

// Two-digit years stand for 1969 to 2068, as POSIX reads them: 69 to 99 are
// the 1900s, 00 to 68 the 2000s.
inline constexpr int kTwoDigitYearPivot = 69;

// The period end a data date names: "M/D/YY" or "M/D/YYYY", the month and
// the day of one or two digits, blanks around it ignored; nothing when the
// text is no such date (blank, "FY 1996", "13/01/96", "02/30/96").
std::optional<CivilDate> PeriodEndOf(std::string_view dataDate);

// The date as "YYYY-MM-DD", which sorts as the dates do.
// REQUIRES: 0 <= date.year <= 9999 (as every date read here is).
std::string IsoDate(CivilDate date);
// The same of a day ("2023-11-03", as the SEC dates a filing).
inline std::string IsoDate(Day day) { return IsoDate(DateOfDay(day)); }

// Who a company file is about: the filer's CIK where the file was imported
// from a filing, else its ticker (without regard to case), else its name.
// Files of one company have equal identities; the identity of a file with no
// CIK, ticker or name is empty and matches none.
std::string CompanyIdentity(std::string_view cik, std::string_view ticker, std::string_view name);

// A file of a company's trailing twelve months is named by the company's
// stem, this mark and the period's end as YYYY-MM-DD: "AAPL-TTM-2024-06-29".
// The letters sort after the digits of the company's years ("AAPL-2023"), and
// the name is what tells the file apart: its figures are a period of their
// own, to be compared with no year.
inline constexpr std::string_view kTrailingYearMark = "-TTM-";

std::string TrailingYearStem(std::string_view companyStem, CivilDate end);

// Whether the file at `path` is named as a trailing-twelve-months file: its
// name, the folders left out, ends in the mark, a date and ".qmk".
bool IsTrailingYearFile(std::string_view path);

}  // namespace quillmark::analysis
