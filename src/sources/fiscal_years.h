// A filer's fiscal years, chosen from its companyfacts facts, as company
// file texts.
//
// A fiscal year is a period of 335 to 395 days ending on a day E for which an
// annual report (10-K, 10-K/A, 20-F, 40-F) gives the sales or the net income.
// Years are keyed on the period's start and end, never on the filings' own
// fiscal-year labels. Each field takes the first tag of its list (kFieldTags)
// that has a value for the year (the table in QM2.DOC): over the year's period for the income
// statement, at the instant E for the balance sheet; of a tag reported for
// the same period by several filings, the latest filed wins. Money is taken
// in the filer's reporting currency only (USD, or the one other currency all
// its money facts use); shares in shares, per-share figures in the currency
// per share. Shares outstanding are the cover page's count in the year's own
// annual report (its share classes added), else the balance sheet's at E;
// total debt is the liabilities, else the liabilities and equity less the
// equity.
//
// A year none of whose sales, net income, total assets and equity is known
// is skipped with a line; a year with a value its field cannot hold is
// refused with a line naming field and value; both lines name the year.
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
  std::optional<std::string> price;  // for every year; else from `prices`
  const PriceTable* prices = nullptr;
  int firstYear = 0;  // by E's year, inclusive
  int lastYear = 9999;
};

// A fiscal year's period is this many days long, at least and at most.
inline constexpr int kShortestYear = 335, kLongestYear = 395;

// A price is the last close at most this many days before the year's end.
inline constexpr int kPriceDaysBefore = 10;

// Every tag the selection may read: give them to CompanyFactsReader.
extern const std::vector<std::string_view> kUsedTags;

struct TakenTag {
  std::string_view field;  // the company file's member name
  std::string tag;         // the tag its value came from, or how it was made
};

struct FiscalYear {
  int year;              // E's year
  std::string fileStem;  // "TICKER-YYYY", or "CIK##########-YYYY" without a ticker
  analysis::RecordTexts texts;
  std::vector<TakenTag> taken;  // the fields with a value, in record order
  Day start = 0, end = 0;       // the period the figures are for
};

struct YearSelection {
  std::string currency;           // the money facts' unit, "USD" when there are none
  std::vector<FiscalYear> years;  // by E, oldest first
  std::vector<std::string> skipped;
  std::vector<std::string> refused;
  std::optional<std::string> error;  // the filer refused whole
};

YearSelection SelectFiscalYears(const CompanyFacts& facts, const YearChoices& choices);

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

// The fields as a year's are read, from the facts in `currency` that
// `accept` takes: the income statement over `start` to `end`, the balance
// sheet at `end`, the shares from the cover of the filing `accn` (else the
// balance sheet's at `end`). No price.
FieldValues PeriodValues(const CompanyFacts& facts, const std::string& currency, Day start, Day end,
                         std::string_view accn, const FactFilter& accept);

// The price of a period ending `end`: --price, else the close --prices has
// for `ticker` at most kPriceDaysBefore days before.
std::optional<TaggedValue> PriceAt(const YearChoices& choices, const std::string& ticker, Day end);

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
