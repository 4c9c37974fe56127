// A filer's trailing twelve months: the four quarters to the end Q of its
// latest quarterly report after its latest fiscal year, as one more company
// file.
//
// Its figures over a period (sales, net income, operating income, interest
// expense, the dividend per share) are the year's less the year to date of
// the same quarter a year before plus the year to date to Q, each year to
// date from the 10-Q facts keyed on its start and end (the year's start and
// the end day closest in length to Q's; the day after the year's end and Q),
// the latest filed winning as in a year. The balance sheet is at Q and the
// shares are from the cover of Q's own 10-Q. The dividend's three pieces must
// be on one share basis with those shares: the year to date a year before,
// as Q's 10-Q restates it, must equal what that quarter's own 10-Q gave, or a
// split came between the year's report and Q's and the year's dividend is on
// the old basis. Every field the year has must have all its pieces; a field
// the year lacks stays blank. The sums are exact, on the facts' decimal
// texts (AddPlain, SubtractPlain), never in binary floating point.
//
// The tags are the years' (sources/fiscal_years.h): one table reads both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sources/companyfacts.h"
#include "sources/fiscal_years.h"

namespace quillmark::sources {

struct TrailingYearOutcome {
  // Its file: stem "<company>-TTM-YYYY-MM-DD" (analysis::TrailingYearStem),
  // `year` Q's year, the data date Q.
  std::optional<FiscalYear> year;
  // The 10-Qs used: Q's own, then that of the quarter a year before when it
  // is another. The year's own report is the latest year's.
  std::vector<FilingUsed> filings;
  std::string missing;                 // why there is none: the piece missing
  std::optional<std::string> refusal;  // a value that does not fit its field
};

// The trailing twelve months after `latest`, the latest fiscal year chosen
// from `facts`, in its currency; the price --price, else from --prices at Q.
// The file's filing is Q's own 10-Q.
TrailingYearOutcome SelectTrailingYear(const CompanyFacts& facts, const FiscalYear& latest,
                                       const YearChoices& choices);

}  // namespace quillmark::sources
