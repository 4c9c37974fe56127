#include "sources/fiscal_years.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "analysis/company_file.h"
#include "base/utf8.h"
#include "sources/field_values.h"
#include "sources/sheet_cells.h"

namespace quillmark::sources {
namespace {

enum class Measure { kMoney, kShares, kPerShare };
enum class Timing { kPeriod, kInstant };

// Indexes of RecordTexts.
constexpr int kNameText = 0, kTickerText = 1, kDateText = 2, kPriceText = 3, kDividendText = 4,
              kSharesText = 5, kSalesText = 6, kNetIncomeText = 7, kAssetsText = 8,
              kEquityText = 11, kDebtText = 15;

// A field's tags, in the order they are tried: the us-gaap column and the
// IFRS one (where it has none, as for the dividend, the us-gaap tags serve
// both).
struct FieldSpec {
  int text;
  Measure measure;
  Timing timing;
  std::vector<std::string_view> usGaap;
  std::vector<std::string_view> ifrs;
};

const std::vector<FieldSpec> kFieldSpecs = {
    {kDividendText,
     Measure::kPerShare,
     Timing::kPeriod,
     {"us-gaap:CommonStockDividendsPerShareDeclared",
      "us-gaap:CommonStockDividendsPerShareCashPaid"},
     {"us-gaap:CommonStockDividendsPerShareDeclared",
      "us-gaap:CommonStockDividendsPerShareCashPaid"}},
    {kSalesText,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:Revenues", "us-gaap:RevenueFromContractWithCustomerExcludingAssessedTax",
      "us-gaap:SalesRevenueNet", "us-gaap:RevenueFromContractWithCustomerIncludingAssessedTax"},
     {"ifrs-full:Revenue"}},
    {kNetIncomeText,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:NetIncomeLoss", "us-gaap:ProfitLoss"},
     {"ifrs-full:ProfitLoss", "ifrs-full:ProfitLossAttributableToOwnersOfParent"}},
    {kAssetsText, Measure::kMoney, Timing::kInstant, {"us-gaap:Assets"}, {"ifrs-full:Assets"}},
    {9, Measure::kMoney, Timing::kInstant, {"us-gaap:AssetsCurrent"}, {"ifrs-full:CurrentAssets"}},
    {10,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:LiabilitiesCurrent"},
     {"ifrs-full:CurrentLiabilities"}},
    {kEquityText,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:StockholdersEquity",
      "us-gaap:StockholdersEquityIncludingPortionAttributableToNoncontrollingInterest"},
     {"ifrs-full:Equity", "ifrs-full:EquityAttributableToOwnersOfParent"}},
    {12,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:PropertyPlantAndEquipmentNet"},
     {"ifrs-full:PropertyPlantAndEquipment"}},
    {13,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:AccountsReceivableNetCurrent", "us-gaap:ReceivablesNetCurrent"},
     {"ifrs-full:TradeAndOtherCurrentReceivables", "ifrs-full:CurrentTradeReceivables"}},
    {14, Measure::kMoney, Timing::kInstant, {"us-gaap:InventoryNet"}, {"ifrs-full:Inventories"}},
    {kDebtText,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:Liabilities"},
     {"ifrs-full:Liabilities"}},
    {16,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:OperatingIncomeLoss"},
     {"ifrs-full:ProfitLossFromOperatingActivities"}},
    {17,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:InterestExpense", "us-gaap:InterestExpenseDebt", "us-gaap:InterestAndDebtExpense",
      "us-gaap:InterestExpenseNonoperating"},
     {"ifrs-full:FinanceCosts", "ifrs-full:InterestExpense"}},
    {18,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:PreferredStockValue", "us-gaap:PreferredStockValueOutstanding"},
     {}},
};

constexpr std::string_view kCoverShares = "dei:EntityCommonStockSharesOutstanding";
constexpr std::string_view kBalanceShares = "us-gaap:CommonStockSharesOutstanding";
constexpr std::string_view kLiabilitiesAndEquity = "us-gaap:LiabilitiesAndStockholdersEquity";
constexpr std::string_view kEquity = "us-gaap:StockholdersEquity";
constexpr std::string_view kIfrsTaxonomy = "ifrs-full";

std::vector<std::string_view> UsedTags() {
  std::vector<std::string_view> tags = {kCoverShares, kBalanceShares, kLiabilitiesAndEquity};
  for (const FieldSpec& spec : kFieldSpecs) {
    tags.insert(tags.end(), spec.usGaap.begin(), spec.usGaap.end());
    tags.insert(tags.end(), spec.ifrs.begin(), spec.ifrs.end());
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

bool Lists(const std::vector<std::string_view>& tags, std::string_view tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool IsCurrency(std::string_view unit) {
  return unit.size() == 3 &&
         std::all_of(unit.begin(), unit.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsTransitionForm(std::string_view form) { return form == "10-KT" || form == "10-KT/A"; }

// The filer's name as the name field holds it: its UTF-8 characters (a
// control character, or a name that is no valid UTF-8, each a '?'), cut to
// the field's characters.
std::string NameText(std::string_view name) {
  std::u32string characters =
      base::DecodeUtf8(name).value_or(std::u32string(base::Utf8Length(name), U'?'));
  for (char32_t& c : characters) {
    if (base::IsControlCharacter(c)) c = U'?';
  }
  characters.resize(std::min(characters.size(), analysis::kFileFields[kNameText].maxLength));
  while (!characters.empty() && characters.back() == U' ') characters.pop_back();
  return base::EncodeUtf8(characters);
}

// Pads to ten digits, 1234 giving CIK0000001234. The min keeps the unsigned subtraction from
// wrapping for a number longer than ten digits, which is written whole.
std::string CikStem(std::uint64_t cik) {
  std::string digits = std::to_string(cik);
  return "CIK" + std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits;
}

// A fact of an annual report, with the unit it is in.
struct UnitFact {
  const Fact* fact;
  std::string_view unit;
};

bool IsOfAnnualReport(const Fact& fact) { return IsAnnualForm(fact.form); }

// The facts a reading takes, by tag, in every unit: by default the annual
// reports'.
class FactIndex {
 public:
  explicit FactIndex(const CompanyFacts& facts, const FactFilter& accept = IsOfAnnualReport) {
    for (const TagFacts& tag : facts.tags) {
      std::vector<UnitFact>* list = nullptr;
      for (const Fact& fact : tag.facts) {
        if (!accept(fact)) continue;
        if (!list) {
          list = &byTag_[tag.tag];
          list->reserve(list->size() + tag.facts.size());
        }
        list->push_back({&fact, tag.unit});
      }
    }
  }

  const std::vector<UnitFact>& Of(std::string_view tag) const {
    static const std::vector<UnitFact> kNone;
    const auto found = byTag_.find(tag);
    return found == byTag_.end() ? kNone : found->second;
  }

  // The value of `tag` in `unit` for the period (start, end), or at the
  // instant `end` when `start` is nothing: of several filings', the latest
  // filed; of `accn`'s only, when it is given.
  const Fact* Latest(std::string_view tag, std::string_view unit, std::optional<Day> start, Day end,
                     std::string_view accn = {}) const {
    const Fact* latest = nullptr;
    for (const UnitFact& entry : Of(tag)) {
      const Fact* fact = entry.fact;
      if (fact->end == end && fact->start == start && entry.unit == unit &&
          (accn.empty() || fact->accn == accn) && (!latest || fact->filed >= latest->filed)) {
        latest = fact;
      }
    }
    return latest;
  }

 private:
  std::unordered_map<std::string_view, std::vector<UnitFact>> byTag_;
};

// A period an annual report gave the sales or net income for.
struct Period {
  Day start = 0, end = 0;
  Day latestFiled = 0;          // of any annual report giving it
  std::string_view latestAccn;  // that report
};

// An annual report: where its own fiscal period ends, its form and filing.
struct Report {
  Day ownEnd = 0;  // the latest end of its facts, the cover's aside
  Day filed = 0;
  std::string_view form;
};

// The column of the table a document is read with.
struct Column {
  bool ifrs;
  const std::vector<std::string_view>& Of(const FieldSpec& spec) const {
    return ifrs ? spec.ifrs : spec.usGaap;
  }
};

bool MarksYears(const FieldSpec& spec) {
  return spec.text == kSalesText || spec.text == kNetIncomeText;
}

bool IsYearLong(const Fact& fact) {
  const int days = fact.end - *fact.start;
  return days >= kShortestYear && days <= kLongestYear;
}

// The fiscal years: for each end day, the period the latest annual report
// gave for it. A figure in any currency marks a year.
std::map<Day, Period> FiscalPeriods(const FactIndex& index, Column column) {
  std::map<std::pair<Day, Day>, Period> periods;
  for (const FieldSpec& spec : kFieldSpecs) {
    if (!MarksYears(spec)) continue;
    for (std::string_view tag : column.Of(spec)) {
      for (const UnitFact& entry : index.Of(tag)) {
        const Fact& fact = *entry.fact;
        if (!fact.start || !IsYearLong(fact)) continue;
        const auto [at, added] = periods.try_emplace({fact.end, *fact.start});
        Period& period = at->second;
        if (added || fact.filed > period.latestFiled) {
          period = {*fact.start, fact.end, fact.filed, fact.accn};
        }
      }
    }
  }
  std::map<Day, Period> byEnd;
  for (const auto& [key, period] : periods) {
    const auto [at, added] = byEnd.try_emplace(period.end, period);
    if (!added && period.latestFiled > at->second.latestFiled) at->second = period;
  }
  return byEnd;
}

// The annual reports of the document, by accession.
std::unordered_map<std::string_view, Report> Reports(const CompanyFacts& facts) {
  std::unordered_map<std::string_view, Report> reports;
  for (const TagFacts& tag : facts.tags) {
    const bool cover = tag.tag == kCoverShares;
    for (const Fact& fact : tag.facts) {
      if (!IsAnnualForm(fact.form)) continue;
      const auto [at, added] = reports.try_emplace(fact.accn, Report{0, fact.filed, fact.form});
      Report& report = at->second;
      if (!cover) report.ownEnd = std::max(report.ownEnd, fact.end);
      report.filed = std::min(report.filed, fact.filed);
    }
  }
  return reports;
}

// The year's own report: of those whose own period ends on `end`, the
// first filed (the report itself, not a later amendment).
std::optional<std::string_view> OwnReport(
    const std::unordered_map<std::string_view, Report>& reports, Day end) {
  std::optional<std::string_view> own;
  Day filed = 0;
  for (const auto& [accn, report] : reports) {
    if (report.ownEnd != end) continue;
    if (!own || report.filed < filed || (report.filed == filed && accn < *own)) {
      own = accn;
      filed = report.filed;
    }
  }
  return own;
}

// The periods a transition report (10-KT, 10-KT/A) gives the sales or the
// net income for, by end: each report's own, its latest.
std::set<Day> TransitionPeriods(const CompanyFacts& facts, Column column) {
  std::unordered_map<std::string_view, Day> ownEnds;
  for (const TagFacts& tag : facts.tags) {
    const bool marks = std::any_of(kFieldSpecs.begin(), kFieldSpecs.end(), [&](const FieldSpec& s) {
      return MarksYears(s) && Lists(column.Of(s), tag.tag);
    });
    if (!marks) continue;
    for (const Fact& fact : tag.facts) {
      if (!IsTransitionForm(fact.form) || !fact.start || fact.end - *fact.start > kLongestYear) {
        continue;
      }
      Day& own = ownEnds[fact.accn];
      own = std::max(own, fact.end);
    }
  }
  std::set<Day> ends;
  for (const auto& [accn, end] : ownEnds) ends.insert(end);
  return ends;
}

// The currencies the document's money is in, most facts first.
std::vector<std::string_view> CurrenciesByUse(const FactIndex& index, Column column) {
  std::map<std::string_view, std::size_t> counts;
  for (const FieldSpec& spec : kFieldSpecs) {
    if (spec.measure != Measure::kMoney) continue;
    for (std::string_view tag : column.Of(spec)) {
      for (const UnitFact& entry : index.Of(tag)) {
        if (IsCurrency(entry.unit)) ++counts[entry.unit];
      }
    }
  }
  std::vector<std::string_view> currencies;
  currencies.reserve(counts.size());
  for (const auto& [currency, count] : counts) currencies.push_back(currency);
  std::stable_sort(
      currencies.begin(), currencies.end(),
      [&counts](std::string_view a, std::string_view b) { return counts[a] > counts[b]; });
  return currencies;
}

// The year's currency: the unit of its total assets at E, else of its
// sales, else of its net income; of several, the one the document uses most.
std::string YearCurrency(const FactIndex& index, Column column, const Period& period,
                         const std::vector<std::string_view>& byUse) {
  // Whether the field of `text` has a fact in `currency` for the year.
  const auto hasFact = [&](int text, std::optional<Day> start, std::string_view currency) {
    for (const FieldSpec& spec : kFieldSpecs) {
      if (spec.text != text) continue;
      for (std::string_view tag : column.Of(spec)) {
        for (const UnitFact& entry : index.Of(tag)) {
          if (entry.unit == currency && entry.fact->end == period.end &&
              entry.fact->start == start) {
            return true;
          }
        }
      }
    }
    return false;
  };
  for (const auto& [text, start] : {std::pair{kAssetsText, std::optional<Day>()},
                                    std::pair{kSalesText, std::optional<Day>(period.start)},
                                    std::pair{kNetIncomeText, std::optional<Day>(period.start)}}) {
    for (std::string_view currency : byUse) {
      if (hasFact(text, start, currency)) return std::string(currency);
    }
  }
  return byUse.empty() ? "USD" : std::string(byUse.front());
}

// The cover page's shares in report `accn`: the latest date it gives, its
// share classes added; none dated after `before`.
std::optional<std::string> CoverShares(const FactIndex& index, std::string_view accn, Day before) {
  std::optional<Day> latest;
  for (const UnitFact& entry : index.Of(kCoverShares)) {
    const Fact* fact = entry.fact;
    if (fact->accn == accn && entry.unit == "shares" && fact->end < before &&
        (!latest || fact->end > *latest)) {
      latest = fact->end;
    }
  }
  if (!latest) return std::nullopt;
  std::optional<std::string> sum = "0";
  for (const UnitFact& entry : index.Of(kCoverShares)) {
    const Fact* fact = entry.fact;
    if (fact->accn == accn && entry.unit == "shares" && fact->end == *latest && sum &&
        IsPlainNumber(fact->value)) {
      sum = AddPlain(*sum, fact->value);
    }
  }
  return sum;
}

// A value as a refusal names it: whole, or its first 40 characters and how
// many more there are, so a cut value is not read as a smaller one.
std::string Shortened(const std::string& value) {
  constexpr std::size_t kShown = 40;
  if (value.size() <= kShown) return value;
  return value.substr(0, kShown) + "... (" + std::to_string(value.size()) + " characters)";
}

// What one year is read with.
struct YearContext {
  const FactIndex& index;
  Column column;
  const Period& period;
  std::string currency;
};

std::string UnitOf(const YearContext& year, Measure measure) {
  switch (measure) {
    case Measure::kShares: return "shares";
    case Measure::kPerShare: return year.currency + "/shares";
    case Measure::kMoney: break;
  }
  return year.currency;
}

std::optional<TaggedValue> FirstTagValue(const YearContext& year, const FieldSpec& spec,
                                         std::string_view accn = {}) {
  std::optional<Day> start;
  if (spec.timing == Timing::kPeriod) start = year.period.start;
  const std::string unit = UnitOf(year, spec.measure);
  for (std::string_view tag : year.column.Of(spec)) {
    if (const Fact* fact = year.index.Latest(tag, unit, start, year.period.end, accn))
      return TaggedValue{std::string(fact->value), std::string(tag)};
  }
  return std::nullopt;
}

// The shares and the dividend of a year, from one filing.
struct ShareBasis {
  std::optional<std::string_view> accn;  // the filing they come from
  std::optional<TaggedValue> shares, dividend;
};

// From the year's own report `own`, when it has one (its cover, dated before
// `nextEnd`, else its balance sheet's count); else from the latest annual
// report that gives the balance sheet's count at E.
ShareBasis SharesAndDividend(const YearContext& year, std::optional<std::string_view> own,
                             Day nextEnd) {
  const FieldSpec& dividendSpec = kFieldSpecs.front();
  ShareBasis basis;
  if (own) {
    basis.accn = own;
    if (auto cover = CoverShares(year.index, *own, nextEnd)) {
      basis.shares = TaggedValue{*cover, std::string(kCoverShares)};
    } else if (const Fact* fact = year.index.Latest(kBalanceShares, "shares", std::nullopt,
                                                    year.period.end, *own)) {
      basis.shares = TaggedValue{std::string(fact->value), std::string(kBalanceShares)};
    }
  } else if (const Fact* fact =
                 year.index.Latest(kBalanceShares, "shares", std::nullopt, year.period.end)) {
    basis.accn = fact->accn;
    basis.shares = TaggedValue{std::string(fact->value), std::string(kBalanceShares)};
  }
  if (basis.accn) basis.dividend = FirstTagValue(year, dividendSpec, *basis.accn);
  return basis;
}

std::optional<TaggedValue> DebtFromTotal(const YearContext& year) {
  if (year.column.ifrs) return std::nullopt;
  const Fact* total =
      year.index.Latest(kLiabilitiesAndEquity, year.currency, std::nullopt, year.period.end);
  const Fact* equity = year.index.Latest(kEquity, year.currency, std::nullopt, year.period.end);
  if (!total || !equity) return std::nullopt;
  const std::optional<std::string> debt = SubtractPlain(total->value, equity->value);
  if (!debt) return std::nullopt;
  return TaggedValue{*debt, std::string(kLiabilitiesAndEquity) + " less " + std::string(kEquity)};
}

// The column a document is read with: IFRS where it has ifrs-full facts.
Column ColumnOf(const CompanyFacts& facts) {
  return {std::find(facts.taxonomies.begin(), facts.taxonomies.end(), kIfrsTaxonomy) !=
          facts.taxonomies.end()};
}

// The first fiscal year a company file is written for.
// Its data date has two digits for the year, which read as 1969 to 2068.
constexpr int kFirstYear = 1900 + analysis::kTwoDigitYearPivot;

std::string YearName(int year, Day end) {
  return "year " + std::to_string(year) + " (ending " + DataDate(end) + ")";
}

// Why a document with no fiscal year gave none; `anyAnnual`: it has facts of
// annual reports.
std::string NoYearReason(const CompanyFacts& facts, bool transitionOnly, bool anyAnnual) {
  const auto has = [&facts](std::string_view taxonomy) {
    return std::find(facts.taxonomies.begin(), facts.taxonomies.end(), taxonomy) !=
           facts.taxonomies.end();
  };
  if (facts.taxonomies.empty()) return "no facts";
  if (!has("us-gaap") && !has(kIfrsTaxonomy)) return "no us-gaap or ifrs-full facts";
  if (transitionOnly) return "only a transition-period report";
  if (anyAnnual) return "no annual report gives a year's sales or net income";
  return "no annual report";
}

}  // namespace

// Initialised after kFieldSpecs because it stands below it in this file. A static initialiser in
// another file must not read it, as it might still be empty.
const std::vector<std::string_view> kUsedTags = UsedTags();

YearSelection SelectFiscalYears(const CompanyFacts& facts, const YearChoices& choices) {
  YearSelection selection;
  const Column column = ColumnOf(facts);
  const FactIndex index(facts);
  const std::vector<std::string_view> byUse = CurrenciesByUse(index, column);
  const std::unordered_map<std::string_view, Report> reports = Reports(facts);

  std::string ticker;
  if (choices.ticker) {
    ticker = *choices.ticker;
  } else if (choices.tickers) {
    ticker = choices.tickers->Find(facts.cik).value_or("");
  }
  const std::string stemStart = (ticker.empty() ? CikStem(facts.cik) : ticker) + "-";
  const std::map<Day, Period> periods = FiscalPeriods(index, column);
  const std::set<Day> transitions = TransitionPeriods(facts, column);
  for (const Day end : transitions) {
    const int year = DateOfDay(end).year;
    if (periods.contains(end) || year < choices.firstYear || year > choices.lastYear) continue;
    selection.skipped.push_back(YearName(year, end) +
                                " skipped: only a transition-period report (10-KT)");
  }
  if (periods.empty()) {
    selection.nothing = NoYearReason(facts, !transitions.empty(), !reports.empty());
    return selection;
  }

  std::optional<int> latestYear;
  for (auto at = periods.begin(); at != periods.end(); ++at) {
    const Period& period = at->second;
    const int year = DateOfDay(period.end).year;
    if (year < choices.firstYear || year > choices.lastYear) continue;
    if (year < kFirstYear) {
      // A data date's two digits would take it for a year of another
      // century, and its file name would have fewer than four.
      selection.refused.push_back("year " + std::to_string(year) + " refused: before " +
                                  std::to_string(kFirstYear));
      continue;
    }
    latestYear = year;
    const auto next = std::next(at);
    if (next != periods.end() && DateOfDay(next->first).year == year) {
      selection.skipped.push_back(YearName(year, period.end) + " skipped: the year ending " +
                                  DataDate(next->first) + " has its name");
      continue;
    }

    const YearContext context{index, column, period, YearCurrency(index, column, period, byUse)};
    FiscalYear fiscal{
        year, stemStart + std::to_string(year), {}, {}, period.start, period.end, context.currency,
        {}};
    std::array<std::optional<TaggedValue>, analysis::kRecordTexts> values;
    for (const FieldSpec& spec : kFieldSpecs) {
      if (spec.text != kDividendText) values[spec.text] = FirstTagValue(context, spec);
    }
    const std::optional<std::string_view> own = OwnReport(reports, period.end);
    const Day nextEnd = next == periods.end() ? std::numeric_limits<Day>::max() : next->first;
    ShareBasis basis = SharesAndDividend(context, own, nextEnd);
    values[kSharesText] = std::move(basis.shares);
    values[kDividendText] = std::move(basis.dividend);
    if (!values[kDebtText]) values[kDebtText] = DebtFromTotal(context);
    values[kPriceText] = CloseAt(choices, ticker, period.end);
    if (!values[kSalesText] && !values[kNetIncomeText] && !values[kAssetsText] &&
        !values[kEquityText]) {
      selection.skipped.push_back(YearName(year, period.end) +
                                  " skipped: none of sales, net income, total assets and equity");
      continue;
    }
    const std::string_view used = own ? *own : basis.accn.value_or(period.latestAccn);
    if (const auto report = reports.find(used); report != reports.end()) {
      fiscal.filing = {std::string(used), std::string(report->second.form),
                       analysis::IsoDate(report->second.filed)};
    }

    fiscal.texts[kNameText] = NameText(facts.entityName);
    fiscal.texts[kTickerText] = ticker;
    fiscal.texts[kDateText] = DataDate(period.end);
    if (const std::optional<std::string> refusal =
            FitValues(values, YearName(year, period.end), fiscal)) {
      selection.refused.push_back(*refusal);
      continue;
    }
    selection.years.push_back(std::move(fiscal));
  }
  selection.latestYear = latestYear;
  if (choices.price && !choices.priceLater) GiveTodaysPrice(selection, *choices.price);
  if (selection.years.empty() && !selection.nothing) {
    selection.nothing = selection.skipped.empty() && selection.refused.empty()
                            ? "no fiscal year in the years asked for"
                            : "every year skipped or refused";
  }
  return selection;
}

// ---- The reading of one period's fields, shared with the trailing twelve
// months ----

bool IsAnnualForm(std::string_view form) {
  return std::find(kAnnualForms.begin(), kAnnualForms.end(), form) != kAnnualForms.end();
}

void GiveTodaysPrice(YearSelection& selection, const std::string& price) {
  // The latest year's, in place of its close from --prices; when that year
  // gives no file, no older one takes it.
  if (selection.years.empty() || selection.years.back().year != selection.latestYear) return;
  FiscalYear& latest = selection.years.back();
  latest.texts[kPriceText] = price;
  const auto first = latest.taken.begin();
  if (first != latest.taken.end() && first->field == analysis::kFileFields[kPriceText].name) {
    first->tag = "--price";
  } else {
    latest.taken.insert(first, {analysis::kFileFields[kPriceText].name, "--price"});
  }
}

FieldValues PeriodValues(const CompanyFacts& facts, const std::string& currency, Day start, Day end,
                         std::string_view accn, const FactFilter& accept) {
  const FactIndex index(facts, accept);
  const Period period{start, end, 0, accn};
  const YearContext context{index, ColumnOf(facts), period, currency};
  FieldValues values;
  for (const FieldSpec& spec : kFieldSpecs) values[spec.text] = FirstTagValue(context, spec);
  if (auto cover = CoverShares(index, accn, std::numeric_limits<Day>::max())) {
    values[kSharesText] = TaggedValue{*cover, std::string(kCoverShares)};
  } else if (const Fact* fact = index.Latest(kBalanceShares, "shares", std::nullopt, end)) {
    values[kSharesText] = TaggedValue{std::string(fact->value), std::string(kBalanceShares)};
  }
  if (!values[kDebtText]) values[kDebtText] = DebtFromTotal(context);
  return values;
}

std::optional<TaggedValue> CloseAt(const YearChoices& choices, const std::string& ticker, Day end) {
  if (!choices.prices || ticker.empty()) return std::nullopt;
  if (auto close = choices.prices->CloseOnOrBefore(ticker, end, kPriceDaysBefore)) {
    return TaggedValue{std::string(*close), "--prices"};
  }
  return std::nullopt;
}

std::string DataDateText(Day day) { return DataDate(day); }

bool IsOverPeriod(int text) {
  return std::any_of(kFieldSpecs.begin(), kFieldSpecs.end(), [text](const FieldSpec& spec) {
    return spec.text == text && spec.timing == Timing::kPeriod;
  });
}

std::optional<std::string> FitValues(const FieldValues& values, const std::string& periodName,
                                     FiscalYear& fiscal) {
  for (int text = kPriceText; text < analysis::kRecordTexts; ++text) {
    if (!values[text]) continue;
    const analysis::FileField& field = analysis::kFileFields[text];
    const std::string& value = values[text]->text;
    const std::optional<std::string> fitted =
        IsPlainNumber(value)
            ? FitToField(value, field.maxLength, text == kPriceText || text == kDividendText)
            : std::nullopt;
    if (!fitted) {
      return periodName + " refused: " + std::string(field.name) + " " + Shortened(value) +
             " does not fit its field of " + std::to_string(field.maxLength) +
             " characters or the number range";
    }
    fiscal.texts[text] = *fitted;
    fiscal.taken.push_back({field.name, values[text]->tag});
  }
  return std::nullopt;
}

}  // namespace quillmark::sources
