// A filer's fiscal years, chosen from its companyfacts facts, as company
// file texts.
//
// Only annual reports count: 10-K, 10-K/A, 20-F, 20-F/A, 40-F, 40-F/A
// (kAnnualForms); a fact of any other form (10-Q, 8-K, DEF 14A, S-1, ...)
// is never taken. A fiscal year is a period of 335 to 395 days ending on a
// day E for which an annual report gives the sales or the net income. Years
// are keyed on the period's start and end, never on the filings' own
// fiscal-year labels. A period a transition report (10-KT, 10-KT/A) alone
// gives is skipped with a line saying so.
//
// A document with ifrs-full facts is read with the IFRS column of the tag
// table, any other with the us-gaap column (the table in QM2.DOC). Each field
// takes the first tag of its list that has a value for the year: over the
// year's period for the income statement, at the instant E for the balance
// sheet; of a tag reported for the same period by several annual reports,
// the latest filed wins (restatements). A year's currency is the unit of its
// total assets fact (else of its sales, else of its net income; of several,
// the one most of the document's money is in), and every money field of the
// year is taken in it.
//
// The year's own report is the annual report whose own fiscal period ends on
// E: the one in which E is the latest end of its facts (the cover's aside).
// Shares and the dividend per share come from one filing, so that they are
// on one share basis: the own report's cover count (its share classes on
// one date added; else its balance sheet's count at E) and its dividend for
// the year; for a year seen only as a comparative, the latest annual report
// that gives the balance sheet's count at E, and its dividend. A cover dated
// after the next fiscal year's end is never taken. Total debt is the
// liabilities, else the liabilities and equity less the equity.
//
// A year none of whose sales, net income, total assets and equity is known
// is skipped with a line; a year with a value its field cannot hold is
// refused with a line naming field and value; both lines name the year. A
// document that gives no year says why (YearSelection::nothing).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "sources/companyfacts.h"
#include "sources/market_data.h"

namespace quillmark::sources {

// What the user adds to the filings: ticker, price and the years wanted.
struct YearChoices {
  std::optional<std::string> ticker;  // for every filer; else from `tickers`
  const TickerTable* tickers = nullptr;
  // For the latest year asked for, when it gives a file; the others' come
  // from `prices`. With `priceLater` the selection leaves it to the caller
  // (GiveTodaysPrice), whose latest period may be a later one.
  std::optional<std::string> price;
  bool priceLater = false;
  const PriceTable* prices = nullptr;
  int firstYear = 0;  // by E's year, inclusive
  int lastYear = 9999;
};

// A fiscal year's period is this many days long, at least and at most.
inline constexpr int kShortestYear = 335, kLongestYear = 395;
// The annual reports, whose facts alone make a year's figures.
inline constexpr std::array<std::string_view, 6> kAnnualForms = {"10-K",   "10-K/A", "20-F",
                                                                 "20-F/A", "40-F",   "40-F/A"};

// A price is the last close at most this many days before the year's end.
inline constexpr int kPriceDaysBefore = 10;

// Every tag the selection may read: give them to CompanyFactsReader.
extern const std::vector<std::string_view> kUsedTags;

struct TakenTag {
  std::string_view field;  // the company file's member name
  std::string tag;         // the tag its value came from, or how it was made
};

// The filing a year's figures are told as coming from: its own report, or
// for a comparative-only year the one its shares came from, else the latest
// that gave its figures.
struct FilingUsed {
  std::string accession;
  std::string form;
  std::string filed;  // YYYY-MM-DD
};

struct FiscalYear {
  int year;              // E's year
  std::string fileStem;  // "TICKER-YYYY", or "CIK##########-YYYY" without a ticker
  analysis::RecordTexts texts;
  std::vector<TakenTag> taken;  // the fields with a value, in record order
  Day start = 0, end = 0;       // the period the figures are for
  std::string currency;         // ISO 4217, as "USD"
  FilingUsed filing;
};

struct YearSelection {
  std::vector<FiscalYear> years;  // by E, oldest first
  std::vector<std::string> skipped;
  std::vector<std::string> refused;
  // Why the document gave no year, when it gave none: "no facts", "no
  // us-gaap or ifrs-full facts", "no annual report" (or none that gives a
  // year's sales or net income), "only a transition-period report", or that
  // every year was skipped, refused or outside those asked for.
  std::optional<std::string> nothing;
  std::optional<int> latestYear;  // the latest asked for, written or not
};

YearSelection SelectFiscalYears(const CompanyFacts& facts, const YearChoices& choices);

// Whether `form` is an annual report's (kAnnualForms).
bool IsAnnualForm(std::string_view form);

// Today's price, --price, into the latest year asked for, in place of its
// close; nothing when that year gave no file.
void GiveTodaysPrice(YearSelection& selection, const std::string& price);

// ---- The reading of one period's fields, which the trailing twelve months
// (sources/trailing_year.h) share with the years ----

// A field's value, as the fact gives it, and the tag it came from or how it
// was made.
struct TaggedValue {
  std::string text;
  std::string tag;
};
// By the index of RecordTexts; nothing where no fact gives a value.
using FieldValues = std::array<std::optional<TaggedValue>, analysis::kRecordTexts>;
// The facts a reading takes.
using FactFilter = std::function<bool(const Fact&)>;

// The fields as a year's are read, with the document's column of tags, from
// the facts in `currency` that `accept` takes: the income statement and the
// dividend over `start` to `end`, the balance sheet at `end`, the shares
// from the cover of the filing `accn` (else the balance sheet's at `end`).
// No price.
FieldValues PeriodValues(const CompanyFacts& facts, const std::string& currency, Day start, Day end,
                         std::string_view accn, const FactFilter& accept);

// The close --prices has for `ticker` at most kPriceDaysBefore days before
// `end`.
std::optional<TaggedValue> CloseAt(const YearChoices& choices, const std::string& ticker, Day end);

// Whether the field at `text` (an index of RecordTexts) is a figure over a
// period, else one at an instant.
bool IsOverPeriod(int text);

// `day` as a data date: MM/DD/YY.
std::string DataDateText(Day day);

// `values` from the price on fitted into `fiscal.texts`, each with its tag
// in `fiscal.taken`; the line refusing the period, named `periodName`, when
// one does not fit its field.
std::optional<std::string> FitValues(const FieldValues& values, const std::string& periodName,
                                     FiscalYear& fiscal);

}  // namespace quillmark::sources
