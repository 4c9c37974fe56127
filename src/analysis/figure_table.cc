/*
 * Computes a company's report figures from its record and resolves typed names to them. A kFigures
 * entry pairs the mask of input texts a figure needs with the function that computes it;
 * BlankFigureTexts makes the mask of blank texts, and ShownFigure compares the two before it calls
 * that function. For names, AllNames lists the report figures, growth figures and texts in one
 * fixed order; FindNamed takes the first match, while NearestNames ranks entries by EditDistance.
 * No state is kept between calls: the tables are constant and the name list is built anew for each
 * search.
 */
#include "analysis/figure_table.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "analysis/figure_text.h"
#include "analysis/growth.h"
#include "base/blanks.h"

namespace quillmark::analysis {

using base::TrimBlanks;

namespace {

// The input figures, as bits of a TextSet.
constexpr TextSet kPrice = TextBit(3);
// The bit numbers are indices into kRecordFields, so a field moved there must be renumbered here
// too; otherwise blanks would be tested against the wrong input.
constexpr TextSet kDividend = TextBit(4);
constexpr TextSet kShares = TextBit(5);
// The text this stands for is "gross_income", and the figures that use it read c.GrossIncome.
constexpr TextSet kSales = TextBit(6);
constexpr TextSet kNetIncome = TextBit(7);
constexpr TextSet kTotalAssets = TextBit(8);
constexpr TextSet kCurrentAssets = TextBit(9);
constexpr TextSet kCurrentLiabilities = TextBit(10);
constexpr TextSet kEquity = TextBit(11);
constexpr TextSet kFixedAssets = TextBit(12);
constexpr TextSet kReceivables = TextBit(13);
constexpr TextSet kInventory = TextBit(14);
constexpr TextSet kTotalDebt = TextBit(15);
constexpr TextSet kIncomeBeforeInterest = TextBit(16);
constexpr TextSet kInterest = TextBit(17);
// What earnings and book value per share are computed from.
constexpr TextSet kEps = kNetIncome | kShares;
constexpr TextSet kBvps = kEquity | kShares;

// Shared by both FigureText overloads, so the string and the buffer form round alike.
constexpr int kDecimals = 2;

// The earnings and book value per share that several figures build on, as
// their own guarded functions give them; a figure computes each once.
FigureResult EpsFigure(const CompanyRecord& c) {
  // Zero shares give 0 with noValue set; zero net income over nonzero shares is a true 0 that has
  // a value.
  return EarningsPerShare(c.NetIncome, c.SharesOutstanding);
}
FigureResult BvpsFigure(const CompanyRecord& c) {
  return BookValuePerShare(c.StockholderEquity, c.SharesOutstanding);
}

// `result`, computed from earnings or book value per share (`bases`), has no
// value where one of them has none; its value, the screen's, stays.
FigureResult From(std::initializer_list<FigureResult> bases, FigureResult result) {
  // The flags are only ever added: a noValue the figure's own guard has set stays set even when
  // the bases have values.
  for (const FigureResult& base : bases) result.noValue = result.noValue || base.noValue;
  return result;
}

}  // namespace

// Position and number go together: entry i has number i + 1, and NamedValue holds the position. An
// initializer with too few entries would still compile and leave a Figure whose compute is null,
// so kReportFigureCount must change along with the list. constinit has the table ready before any
// dynamic initialization runs, which the captureless lambdas allow by converting to plain function
// pointers.
constinit const std::array<Figure, kReportFigureCount> kFigures = {{
    {1,
     "current_price",
     "Current Price",
     {"price", ""},
     kPrice,
     "stock price as typed",
     [](const CompanyRecord& c) { return FigureResult{c.StockPrice}; }},
    {2,
     "price_to_earnings",
     "Price to Earnings",
     {"pe", ""},
     kPrice | kEps,
     "stock price / earnings per share",
     [](const CompanyRecord& c) {
       const FigureResult eps = EpsFigure(c);
       return From({eps}, PriceToEarnings(c.StockPrice, eps.value));
     }},
    {3,
     "current_dividend",
     "Current Dividend",
     {"div", ""},
     kDividend,
     "dividend per share as typed",
     [](const CompanyRecord& c) { return FigureResult{c.Dividend}; }},
    {4,
     "price_to_sales",
     "Price to Sales",
     {"ps", ""},
     kPrice | kShares | kSales,
     "(stock price * shares outstanding) / sales",
     [](const CompanyRecord& c) {
       return PriceToSales(c.StockPrice, c.SharesOutstanding, c.GrossIncome);
     }},
    {5,
     "dividend_yield",
     "Dividend Yield",
     {"dy", "yield"},
     kDividend | kPrice,
     "(dividend * 100) / stock price, in percent",
     [](const CompanyRecord& c) { return DividendYield(c.Dividend, c.StockPrice); }},
    {6,
     "price_to_dividend",
     "Price to Dividend",
     {"pd", ""},
     kPrice | kDividend,
     "stock price / dividend",
     [](const CompanyRecord& c) { return PriceToDividend(c.StockPrice, c.Dividend); }},
    {7,
     "earnings_yield",
     "Earnings Yield",
     {"ey", ""},
     kEps | kPrice,
     "(earnings per share / stock price) * 100, in percent",
     [](const CompanyRecord& c) {
       const FigureResult eps = EpsFigure(c);
       // From matters here because earnings are a factor, not the divisor. With zero shares and a
       // price of 10, eps is {0, noValue}; EarningsYield sees only a zero factor and returns a
       // real 0, and From then marks it as having no value.
       return From({eps}, EarningsYield(eps.value, c.StockPrice));
     }},
    {8,
     "price_to_book_value",
     "Price to Book Value",
     {"pb", ""},
     kPrice | kBvps,
     "stock price / book value per share",
     [](const CompanyRecord& c) {
       const FigureResult bvps = BvpsFigure(c);
       return From({bvps}, PriceToBookValue(c.StockPrice, bvps.value));
     }},
    {9,
     "earnings_per_share",
     "Earnings per Share",
     {"eps", ""},
     kEps,
     "net income / shares outstanding",
     EpsFigure},
    {10,
     "dividend_payout_ratio",
     "Dividend Payout Ratio",
     {"payout", ""},
     kEps | kDividend,
     "(dividend * 100) / earnings per share, in percent",
     [](const CompanyRecord& c) {
       const FigureResult eps = EpsFigure(c);
       return From({eps}, DividendPayoutRatio(eps.value, c.Dividend));
     }},
    {11,
     "book_value_per_share",
     "Book Value Per Share",
     {"bvps", ""},
     kBvps,
     "stockholder equity / shares outstanding",
     BvpsFigure},
    {12,
     "sales_per_share",
     "Sales Per Share",
     {"sps", ""},
     kSales | kShares,
     "sales / shares outstanding",
     [](const CompanyRecord& c) { return SalesPerShare(c.GrossIncome, c.SharesOutstanding); }},
    {13,
     "profit_margin",
     "Profit Margin",
     {"pm", "margin"},
     kNetIncome | kSales,
     "(net income / sales) * 100, in percent",
     [](const CompanyRecord& c) { return ProfitMargin(c.NetIncome, c.GrossIncome); }},
    {14,
     "return_on_investments",
     "Return On Investments",
     {"roi", "roa"},
     kNetIncome | kTotalAssets,
     "(net income / total assets) * 100, in percent",
     [](const CompanyRecord& c) { return ReturnOnInvestments(c.NetIncome, c.TotalAssets); }},
    {15,
     "current_ratio",
     "Current Ratio",
     {"cr", ""},
     kCurrentAssets | kCurrentLiabilities,
     "current assets / current liabilities",
     [](const CompanyRecord& c) { return CurrentRatio(c.CurrentAssets, c.CurrentLiabilities); }},
    {16,
     "return_on_equity",
     "Return On Equity",
     {"roe", ""},
     kNetIncome | kEquity,
     "(net income / stockholder equity) * 100, in percent",
     [](const CompanyRecord& c) { return ReturnOnEquity(c.NetIncome, c.StockholderEquity); }},
    {17,
     "quick_ratio",
     "Quick Ratio",
     {"qr", ""},
     kCurrentAssets | kInventory | kCurrentLiabilities,
     "(current assets - inventory) / current liabilities",
     [](const CompanyRecord& c) {
       return QuickRatio(c.CurrentAssets, c.Inventory, c.CurrentLiabilities);
     }},
    {18,
     "avg_collection_period",
     "Avg Collection Period",
     {"acp", "dso"},
     kReceivables | kSales,
     "accounts receivable / (sales / 360), in days",
     [](const CompanyRecord& c) {
       // With receivables of 50 and sales of 3600, daily sales are 3600 / 360 = 10 and the figure
       // is 5 days.
       return AvgCollectionPeriod(c.AccountsReceivable, c.GrossIncome);
     }},
    {19,
     "fixed_asset_turnover",
     "Fixed Asset Turnover",
     {"fat", ""},
     kSales | kFixedAssets,
     "sales / fixed assets",
     [](const CompanyRecord& c) { return FixedAssetTurnover(c.GrossIncome, c.FixedAssets); }},
    {20,
     "total_asset_turnover",
     "Total Asset Turnover",
     {"tat", ""},
     kSales | kTotalAssets,
     "sales / total assets",
     [](const CompanyRecord& c) { return TotalAssetTurnover(c.GrossIncome, c.TotalAssets); }},
    {21,
     "market_value",
     "Market Value",
     {"mv", "mcap"},
     kPrice | kShares,
     "stock price * shares outstanding",
     [](const CompanyRecord& c) { return MarketValue(c.StockPrice, c.SharesOutstanding); }},
    {22,
     "reinvestment_rate",
     "Reinvestment Rate",
     {"rr", ""},
     kEps | kDividend | kBvps,
     "((earnings per share - dividend) / book value per share) * 100, in percent",
     [](const CompanyRecord& c) {
       const FigureResult eps = EpsFigure(c);
       const FigureResult bvps = BvpsFigure(c);
       // Net income 200, equity 1000, 100 shares and a dividend of 0.5 give eps 2 and bvps 10, so
       // the rate is (2 - 0.5) / 10 * 100 = 15.
       return From({eps, bvps}, ReinvestmentRate(eps.value, c.Dividend, bvps.value));
     }},
    {23,
     "inventory_turnover",
     "Inventory Turnover",
     {"it", ""},
     kSales | kInventory,
     "sales / inventory",
     [](const CompanyRecord& c) { return InventoryTurnover(c.GrossIncome, c.Inventory); }},
    {24,
     "times_interest_earned",
     "Times Interest Earned",
     {"tie", ""},
     kIncomeBeforeInterest | kInterest,
     "income before interest and taxes / interest expense",
     [](const CompanyRecord& c) {
       return TimesInterestEarned(c.IncomeBeforeInterestAndTaxes, c.InterestExpense);
     }},
    {25,
     "debt_to_total_assets",
     "Debt To Total Assets",
     {"dta", ""},
     kTotalDebt | kTotalAssets,
     "(total debt / total assets) * 100, in percent",
     [](const CompanyRecord& c) { return DebtToTotalAssets(c.TotalDebt, c.TotalAssets); }},
    {26,
     "debt_to_equity",
     "Debt To Equity",
     {"de", ""},
     kTotalDebt | kEquity,
     "(total debt / stockholder equity) * 100, in percent",
     [](const CompanyRecord& c) { return DebtToEquity(c.TotalDebt, c.StockholderEquity); }},
}};

// Expects at least one short name that is not empty; with none the result would end in "()".
std::string NamesOf(std::string_view name, const std::array<std::string_view, 2>& shortNames) {
  std::string described;
  for (std::string_view shortName : shortNames) {
    if (shortName.empty()) continue;
    if (!described.empty()) described += ", ";
    described += shortName;
  }
  return std::string(name) + " (" + described + ")";
}

std::string NamesOf(const Figure& figure) { return NamesOf(figure.name, figure.shortNames); }

std::string FigureText(Real value, int width) { return base::FormatFixed(value, width, kDecimals); }

// The text is made in the caller's buffer, so the view must be used before that buffer is reused
// or goes away.
std::string_view FigureText(Real value, base::FixedTextBuffer& buffer) {
  return base::FixedText(value, kDecimals, buffer);
}

TextSet BlankFigureTexts(const RecordTextViews& texts) {
  TextSet blanks = 0;
  // Starts after the name, ticker and date: a blank ticker does not make a figure unavailable.
  for (int i = kFirstFigureText; i < kRecordTexts; ++i) {
    // A text of blanks alone counts as blank, but a typed "0" does not, so an entered zero still
    // reaches the figure's function.
    if (TrimBlanks(texts[static_cast<std::size_t>(i)]).empty()) blanks |= TextBit(i);
  }
  return blanks;
}

FigureResult ShownFigure(const Figure& figure, const CompanyRecord& record, TextSet blanks) {
  // This test has to come before compute, which sees only the record, where a blank has already
  // become 0. A blank dividend would otherwise show as a real dividend of 0, and a blank inventory
  // would pass QuickRatio, which tests only its divisor.
  if (!IsAvailable(figure, blanks)) return {Real(), true};
  return figure.compute(record);
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has, and would run past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, which a plain char
           // above 127 can be; hence the cast.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

namespace {

// Every name a value answers to, with what it names.
struct NameEntry {
  std::string_view name;
  NamedValue value;
};
// The order is part of the result: FindNamed returns the first match, so a report figure wins over
// a growth figure or text of the same name, and NearestNames keeps this order among equal
// distances.
std::vector<NameEntry> AllNames() {
  std::vector<NameEntry> names;
  for (int i = 0; i < kReportFigureCount; ++i) {
    const Figure& figure = kFigures[static_cast<std::size_t>(i)];
    names.push_back({figure.name, {NamedValue::Kind::kFigure, i}});
    for (std::string_view shortName : figure.shortNames) {
      // An unused slot must not become a name: it would match an empty request in FindNamed and
      // lie within two edits of any two-letter one in NearestNames.
      if (!shortName.empty()) names.push_back({shortName, {NamedValue::Kind::kFigure, i}});
    }
  }
  for (int i = 0; i < kGrowthFigureCount; ++i) {
    const GrowthFigure& figure = kGrowthFigures[static_cast<std::size_t>(i)];
    names.push_back({figure.name, {NamedValue::Kind::kGrowth, i}});
    for (std::string_view shortName : figure.shortNames) {
      if (!shortName.empty()) names.push_back({shortName, {NamedValue::Kind::kGrowth, i}});
    }
  }
  for (int i = 0; i < kRecordTexts; ++i) {
    names.push_back(
        {kRecordFields[static_cast<std::size_t>(i)].name, {NamedValue::Kind::kText, i}});
  }
  return names;
}

// The index has meaning only together with the kind, which selects the table it points into. Texts
// have no short names, so theirs is the public name alone.
std::string Described(const NamedValue& value) {
  if (value.kind == NamedValue::Kind::kText) {
    return std::string(kRecordFields[static_cast<std::size_t>(value.index)].name);
  }
  if (value.kind == NamedValue::Kind::kGrowth) {
    return NamesOf(kGrowthFigures[static_cast<std::size_t>(value.index)]);
  }
  return NamesOf(kFigures[static_cast<std::size_t>(value.index)]);
}

}  // namespace

std::optional<NamedValue> FindNamed(std::string_view name) {
  for (const NameEntry& entry : AllNames()) {
    // The whole name must match apart from case; near misses are left to NearestNames.
    if (SameName(entry.name, name)) return entry.value;
  }
  return std::nullopt;
}

// Fills a table in which d[i][j] is the fewest edits that turn the first i characters of a into
// the first j of b. A swapped pair is not edited again, so "ca" to "abc" costs 3, not 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  // The borders are the cases with an empty side: i deletions, or j insertions.
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // The bounds on i and j must be tested first, as the indices reach back two places. For "pe"
      // and "ep" the three ordinary edits give 2, and the swap gives d[0][0] + 1 = 1.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The 17 letters of "price_to_earnings" allow 5 edits; "roe" would allow 1 by its length and gets
// the minimum of 2.
std::size_t SlipEdits(std::string_view name) { return std::max<std::size_t>(2, name.size() / 3); }

std::vector<std::string> NearestNames(std::string_view name, std::size_t count) {
  // A name that contains the given one is near too.
  const std::size_t tolerance = SlipEdits(name);
  struct Candidate {
    std::size_t distance;
    NamedValue value;
  };
  std::vector<Candidate> candidates;
  for (const NameEntry& entry : AllNames()) {
    std::size_t distance = EditDistance(name, entry.name);
    // Requests of one or two letters are left out, since they occur inside too many names to be a
    // useful hint.
    const bool contained = name.size() >= 3 && entry.name.find(name) != std::string_view::npos;
    // Capping at the tolerance lets a containing name through without ranking it ahead of closer
    // spellings. "equity" is 10 edits from "return_on_equity" but has a tolerance of 2, so that
    // name enters with distance 2.
    if (contained) distance = std::min(distance, tolerance);
    if (distance > tolerance) continue;
    // A figure is listed under its public and short names alike; kind and index together identify
    // it, so it is suggested once, at the distance of its closest name.
    const auto same = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return c.value.kind == entry.value.kind && c.value.index == entry.value.index;
    });
    if (same == candidates.end()) {
      candidates.push_back({distance, entry.value});
    } else {
      same->distance = std::min(same->distance, distance);
    }
  }
  // The sort must be stable so that equal distances stay in AllNames order and the same request
  // gives the same suggestions.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<std::string> nearest;
  for (const Candidate& candidate : candidates) {
    // Tested before adding, so a count of 0 gives an empty list. The limit counts for short
    // requests, where two edits are enough to reach any two-letter name.
    if (nearest.size() == count) break;
    nearest.push_back(Described(candidate.value));
  }
  return nearest;
}

}  // namespace quillmark::analysis
