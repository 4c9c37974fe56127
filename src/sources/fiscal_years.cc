#include "sources/fiscal_years.h"

#include <algorithm>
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

struct FieldSpec {
  int text;
  Measure measure;
  Timing timing;
  std::vector<std::string_view> tags;
};

const std::vector<FieldSpec> kFieldSpecs = {
    {kDividendText,
     Measure::kPerShare,
     Timing::kPeriod,
     {"us-gaap:CommonStockDividendsPerShareDeclared",
      "us-gaap:CommonStockDividendsPerShareCashPaid"}},
    {kSalesText,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:Revenues", "us-gaap:RevenueFromContractWithCustomerExcludingAssessedTax",
      "us-gaap:SalesRevenueNet", "us-gaap:RevenueFromContractWithCustomerIncludingAssessedTax"}},
    {kNetIncomeText,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:NetIncomeLoss", "us-gaap:ProfitLoss"}},
    {kAssetsText, Measure::kMoney, Timing::kInstant, {"us-gaap:Assets"}},
    {9, Measure::kMoney, Timing::kInstant, {"us-gaap:AssetsCurrent"}},
    {10, Measure::kMoney, Timing::kInstant, {"us-gaap:LiabilitiesCurrent"}},
    {kEquityText,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:StockholdersEquity",
      "us-gaap:StockholdersEquityIncludingPortionAttributableToNoncontrollingInterest"}},
    {12, Measure::kMoney, Timing::kInstant, {"us-gaap:PropertyPlantAndEquipmentNet"}},
    {13,
     Measure::kMoney,
     Timing::kInstant,
     {"us-gaap:AccountsReceivableNetCurrent", "us-gaap:ReceivablesNetCurrent"}},
    {14, Measure::kMoney, Timing::kInstant, {"us-gaap:InventoryNet"}},
    {kDebtText, Measure::kMoney, Timing::kInstant, {"us-gaap:Liabilities"}},
    {16, Measure::kMoney, Timing::kPeriod, {"us-gaap:OperatingIncomeLoss"}},
    {17,
     Measure::kMoney,
     Timing::kPeriod,
     {"us-gaap:InterestExpense", "us-gaap:InterestExpenseDebt", "us-gaap:InterestAndDebtExpense"}},
    {18, Measure::kMoney, Timing::kInstant, {"us-gaap:PreferredStockValue"}},
};

constexpr std::string_view kCoverShares = "dei:EntityCommonStockSharesOutstanding";
constexpr std::string_view kBalanceShares = "us-gaap:CommonStockSharesOutstanding";
constexpr std::string_view kLiabilitiesAndEquity = "us-gaap:LiabilitiesAndStockholdersEquity";
constexpr std::string_view kEquity = "us-gaap:StockholdersEquity";

std::vector<std::string_view> UsedTags() {
  std::vector<std::string_view> tags = {kCoverShares, kBalanceShares, kLiabilitiesAndEquity};
  for (const FieldSpec& spec : kFieldSpecs)
    tags.insert(tags.end(), spec.tags.begin(), spec.tags.end());
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

Measure MeasureOf(std::string_view tag) {
  if (tag == kCoverShares || tag == kBalanceShares) return Measure::kShares;
  for (const FieldSpec& spec : kFieldSpecs) {
    if (std::find(spec.tags.begin(), spec.tags.end(), tag) != spec.tags.end()) return spec.measure;
  }
  return Measure::kMoney;
}

bool IsCurrency(std::string_view unit) {
  return unit.size() == 3 &&
         std::all_of(unit.begin(), unit.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsAnnualForm(std::string_view form) {
  return form == "10-K" || form == "10-K/A" || form == "20-F" || form == "40-F";
}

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

std::string CikStem(std::uint64_t cik) {
  std::string digits = std::to_string(cik);
  return "CIK" + std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits;
}

// The facts a selection reads, by tag, in the units their fields take.
class FactIndex {
 public:
  // Of the facts `accept` takes, when it is given.
  FactIndex(const CompanyFacts& facts, const std::string& currency,
            const FactFilter* accept = nullptr) {
    for (const TagFacts& tag : facts.tags) {
      const Measure measure = MeasureOf(tag.tag);
      const bool taken = measure == Measure::kShares     ? tag.unit == "shares"
                         : measure == Measure::kPerShare ? tag.unit == currency + "/shares"
                                                         : tag.unit == currency;
      if (!taken) continue;
      auto& list = byTag_[tag.tag];
      for (const Fact& fact : tag.facts) {
        if (!accept || (*accept)(fact)) list.push_back(&fact);
      }
    }
  }

  const std::vector<const Fact*>& Of(std::string_view tag) const {
    static const std::vector<const Fact*> kNone;
    const auto found = byTag_.find(tag);
    return found == byTag_.end() ? kNone : found->second;
  }

  // The value of `tag` for the period (start, end), or at the instant `end`
  // when `start` is nothing: of several filings', the latest filed.
  const Fact* Latest(std::string_view tag, std::optional<Day> start, Day end) const {
    const Fact* latest = nullptr;
    for (const Fact* fact : Of(tag)) {
      if (fact->end == end && fact->start == start && (!latest || fact->filed >= latest->filed)) {
        latest = fact;
      }
    }
    return latest;
  }

 private:
  std::unordered_map<std::string_view, std::vector<const Fact*>> byTag_;
};

// A period an annual report gave the sales or net income for.
struct Period {
  Day start = 0, end = 0;
  Day latestFiled = 0;    // of any annual report giving it
  Day firstFiled = 0;     // of the year's own annual report
  std::string_view accn;  // that report
};

// The fiscal years: for each end day, the period the latest annual report
// gave for it. A figure in another currency still marks a year, so that the
// year is told as skipped rather than passed over in silence.
std::map<Day, Period> FiscalPeriods(const CompanyFacts& facts) {
  std::map<std::pair<Day, Day>, Period> periods;
  for (const TagFacts& tag : facts.tags) {
    const auto marks = [&tag](const FieldSpec& spec) {
      return (spec.text == kSalesText || spec.text == kNetIncomeText) &&
             std::find(spec.tags.begin(), spec.tags.end(), tag.tag) != spec.tags.end();
    };
    if (std::none_of(kFieldSpecs.begin(), kFieldSpecs.end(), marks)) continue;
    for (const Fact& fact : tag.facts) {
      if (!fact.start || !IsAnnualForm(fact.form)) continue;
      const int days = fact.end - *fact.start;
      if (days < kShortestYear || days > kLongestYear) continue;
      const auto [at, added] = periods.try_emplace({fact.end, *fact.start});
      Period& period = at->second;
      if (added) {
        period = {*fact.start, fact.end, fact.filed, fact.filed, fact.accn};
      } else {
        if (fact.filed < period.firstFiled) {
          period.firstFiled = fact.filed;
          period.accn = fact.accn;
        }
        period.latestFiled = std::max(period.latestFiled, fact.filed);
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

// The cover page's shares in the year's own report: the latest date it
// gives, its share classes added.
std::optional<std::string> CoverShares(const FactIndex& index, std::string_view accn) {
  std::optional<Day> latest;
  for (const Fact* fact : index.Of(kCoverShares)) {
    if (fact->accn == accn && (!latest || fact->end > *latest)) latest = fact->end;
  }
  if (!latest) return std::nullopt;
  std::optional<std::string> sum = "0";
  for (const Fact* fact : index.Of(kCoverShares)) {
    if (fact->accn == accn && fact->end == *latest && sum && IsPlainNumber(fact->value)) {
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

std::optional<TaggedValue> FirstTagValue(const FactIndex& index, const FieldSpec& spec,
                                         const Period& period) {
  std::optional<Day> start;
  if (spec.timing == Timing::kPeriod) start = period.start;
  for (std::string_view tag : spec.tags) {
    if (const Fact* fact = index.Latest(tag, start, period.end))
      return TaggedValue{std::string(fact->value), std::string(tag)};
  }
  return std::nullopt;
}

std::optional<TaggedValue> SharesValue(const FactIndex& index, const Period& period) {
  if (auto cover = CoverShares(index, period.accn))
    return TaggedValue{*cover, std::string(kCoverShares)};
  if (const Fact* fact = index.Latest(kBalanceShares, std::nullopt, period.end)) {
    return TaggedValue{std::string(fact->value), std::string(kBalanceShares)};
  }
  return std::nullopt;
}

std::optional<TaggedValue> DebtFromTotal(const FactIndex& index, const Period& period) {
  const Fact* total = index.Latest(kLiabilitiesAndEquity, std::nullopt, period.end);
  const Fact* equity = index.Latest(kEquity, std::nullopt, period.end);
  if (!total || !equity) return std::nullopt;
  const std::optional<std::string> debt = SubtractPlain(total->value, equity->value);
  if (!debt) return std::nullopt;
  return TaggedValue{*debt, std::string(kLiabilitiesAndEquity) + " less " + std::string(kEquity)};
}

// The fields of `period`, but the price.
FieldValues ValuesOf(const FactIndex& index, const Period& period) {
  FieldValues values;
  for (const FieldSpec& spec : kFieldSpecs) values[spec.text] = FirstTagValue(index, spec, period);
  values[kSharesText] = SharesValue(index, period);
  if (!values[kDebtText]) values[kDebtText] = DebtFromTotal(index, period);
  return values;
}

// The first fiscal year a company file is written for.
constexpr int kFirstYear = 1900;

std::string YearName(int year, Day end) {
  return "year " + std::to_string(year) + " (ending " + DataDate(end) + ")";
}

}  // namespace

const std::vector<std::string_view> kUsedTags = UsedTags();

YearSelection SelectFiscalYears(const CompanyFacts& facts, const YearChoices& choices) {
  YearSelection selection;
  std::set<std::string> currencies;
  for (const TagFacts& tag : facts.tags) {
    if (MeasureOf(tag.tag) == Measure::kMoney && IsCurrency(tag.unit)) currencies.insert(tag.unit);
  }
  if (currencies.empty() || currencies.contains("USD")) {
    selection.currency = "USD";
  } else if (currencies.size() == 1) {
    selection.currency = *currencies.begin();
  } else {
    std::string list;
    for (const std::string& currency : currencies) list += (list.empty() ? "" : ", ") + currency;
    selection.error = "money in several currencies (" + list + "), none of them USD";
    return selection;
  }
  const FactIndex index(facts, selection.currency);

  std::string ticker;
  if (choices.ticker) {
    ticker = *choices.ticker;
  } else if (choices.tickers) {
    ticker = choices.tickers->Find(facts.cik).value_or("");
  }
  const std::string stemStart = (ticker.empty() ? CikStem(facts.cik) : ticker) + "-";
  const std::map<Day, Period> periods = FiscalPeriods(facts);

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
    const auto next = std::next(at);
    if (next != periods.end() && DateOfDay(next->first).year == year) {
      selection.skipped.push_back(YearName(year, period.end) + " skipped: the year ending " +
                                  DataDate(next->first) + " has its name");
      continue;
    }

    FiscalYear fiscal{year, stemStart + std::to_string(year), {}, {}, period.start, period.end};
    FieldValues values = ValuesOf(index, period);
    values[kPriceText] = PriceAt(choices, ticker, period.end);
    if (!values[kSalesText] && !values[kNetIncomeText] && !values[kAssetsText] &&
        !values[kEquityText]) {
      selection.skipped.push_back(YearName(year, period.end) +
                                  " skipped: none of sales, net income, total assets and equity");
      continue;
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
  return selection;
}

// ---- The reading of one period's fields, shared with the trailing twelve
// months ----

FieldValues PeriodValues(const CompanyFacts& facts, const std::string& currency, Day start, Day end,
                         std::string_view accn, const FactFilter& accept) {
  const FactIndex index(facts, currency, &accept);
  return ValuesOf(index, Period{start, end, 0, 0, accn});
}

std::optional<TaggedValue> PriceAt(const YearChoices& choices, const std::string& ticker, Day end) {
  if (choices.price) return TaggedValue{*choices.price, "--price"};
  if (choices.prices && !ticker.empty()) {
    if (auto close = choices.prices->CloseOnOrBefore(ticker, end, kPriceDaysBefore)) {
      return TaggedValue{std::string(*close), "--prices"};
    }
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
