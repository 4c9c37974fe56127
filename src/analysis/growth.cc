/*
 * Turns a company's yearly records into growth percentages computed in Real. YearValuesOf reads
 * one record into a YearValues, which keeps only the values that can be measured and gives nullopt
 * for the rest. GrowthRate and CompoundGrowthRate each take an earlier and a later value already
 * taken out of its optional, and they refuse pairs that have no meaningful rate. The
 * kGrowthFigures table ties each figure to the base it measures and the number of years it spans.
 */
#include "analysis/growth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillmark::analysis {
namespace {

constexpr std::size_t kSalesText = 6, kNetIncomeText = 7, kEquityText = 11, kDividendText = 4;
constexpr std::size_t kEpsFigure = 8, kBvpsFigure = 10;  // kFigures indexes

// The enumerator is the bit position here and the index into values_ elsewhere. The mask has eight
// bits, so a ninth base would be lost.
constexpr std::uint8_t Bit(GrowthBase base) {
  return static_cast<std::uint8_t>(1U << static_cast<unsigned>(base));
}

const Real kHundred = Real::FromInteger(100);

// Hundredths of a percent, and the largest rate made of them: 10^13 percent.
constexpr std::int64_t kHundredthsPerUnit = 10000;
constexpr std::int64_t kLargestRate = 1'000'000'000'000'000;

// Whether (1 + (2k + side) / 20000) ^ years, with side -1 or +1, is at most
// `ratio`: the rate k - 1/2 or k + 1/2 hundredths of a percent against it.
// A power beyond range is above every ratio.
bool PowerAtMost(std::int64_t k, int side, int years, Real ratio) {
  // Both sides are doubled so that the half step stays a whole number: k = 1000 (10 %) with side
  // -1 gives 21999 / 20000 = 1.09995.
  const Real base = Real::FromInteger(2 * (kHundredthsPerUnit + k) + side) /
                    Real::FromInteger(2 * kHundredthsPerUnit);
  Real power = base;
  for (int i = 1; i < years; ++i) power = power * base;
  return !power.IsOverflow() && power <= ratio;
}

}  // namespace

std::optional<Real> YearValues::Value(GrowthBase base) const {
  // The bit is tested first because the bytes of an unset base are just the initial zeros, not a
  // stored value.
  if ((available_ & Bit(base)) == 0) return std::nullopt;
  return Real::FromBytes(values_[static_cast<std::size_t>(base)]);
}

void YearValues::Set(GrowthBase base, Real value) {
  // An overflow leaves the base as it was, so in a fresh YearValues it stays unavailable.
  if (value.IsOverflow()) return;
  value.ToBytes(values_[static_cast<std::size_t>(base)].data());
  available_ |= Bit(base);
}

YearValues YearValuesOf(const CompanyRecord& record, TextSet blanks) {
  YearValues year;
  const auto typed = [&](GrowthBase base, std::size_t text, Real value) {
    // A blank input is skipped, while a typed 0 is stored and counts as a value.
    if ((blanks & TextBit(static_cast<int>(text))) == 0) year.Set(base, value);
  };
  typed(GrowthBase::kSales, kSalesText, record.GrossIncome);
  typed(GrowthBase::kNetIncome, kNetIncomeText, record.NetIncome);
  typed(GrowthBase::kDividend, kDividendText, record.Dividend);
  typed(GrowthBase::kEquity, kEquityText, record.StockholderEquity);
  const auto figure = [&](GrowthBase base, std::size_t index) {
    const Figure& f = kFigures[index];
    if (!IsAvailable(f, blanks)) return;
    const FigureResult result = f.compute(record);
    if (!result.noValue) year.Set(base, result.value);
  };
  figure(GrowthBase::kEps, kEpsFigure);
  figure(GrowthBase::kBvps, kBvpsFigure);
  return year;
}

// GrowthValues follows this order, so moving a row moves its value too. A span above 5 needs
// kLongestGrowthSpan raised with it.
constinit const std::array<GrowthFigure, kGrowthFigureCount> kGrowthFigures = {{
    {"sales_growth",
     "Sales Growth",
     {"sg", ""},
     GrowthBase::kSales,
     1,
     "((sales - a year before) / a year before) * 100, in percent"},
    {"net_income_growth",
     "Net Income Growth",
     {"nig", ""},
     GrowthBase::kNetIncome,
     1,
     "((net income - a year before) / a year before) * 100, in percent"},
    {"eps_growth",
     "EPS Growth",
     {"epsg", ""},
     GrowthBase::kEps,
     1,
     "((earnings per share - a year before) / a year before) * 100, in percent"},
    {"bvps_growth",
     "Book Value Growth",
     {"bvpsg", ""},
     GrowthBase::kBvps,
     1,
     "((book value per share - a year before) / a year before) * 100, in percent"},
    {"dividend_growth",
     "Dividend Growth",
     {"dg", ""},
     GrowthBase::kDividend,
     1,
     "((dividend - a year before) / a year before) * 100, in percent"},
    {"equity_growth",
     "Equity Growth",
     {"eg", ""},
     GrowthBase::kEquity,
     1,
     "((stockholder equity - a year before) / a year before) * 100, in percent"},
    {"sales_cagr_3y",
     "Sales CAGR 3 Years",
     {"scagr3", ""},
     GrowthBase::kSales,
     3,
     "((sales / 3 years before) ^ (1/3) - 1) * 100, in percent"},
    {"sales_cagr_5y",
     "Sales CAGR 5 Years",
     {"scagr5", ""},
     GrowthBase::kSales,
     5,
     "((sales / 5 years before) ^ (1/5) - 1) * 100, in percent"},
    {"eps_cagr_5y",
     "EPS CAGR 5 Years",
     {"epscagr5", ""},
     GrowthBase::kEps,
     5,
     "((earnings per share / 5 years before) ^ (1/5) - 1) * 100, in percent"},
    {"dividend_cagr_5y",
     "Dividend CAGR 5 Years",
     {"dcagr5", ""},
     GrowthBase::kDividend,
     5,
     "((dividend / 5 years before) ^ (1/5) - 1) * 100, in percent"},
}};

std::string NamesOf(const GrowthFigure& figure) { return NamesOf(figure.name, figure.shortNames); }

std::optional<Real> GrowthRate(Real earlier, Real later) {
  // A negative start would turn the sign around: from -2 to 1 the formula gives 3 / -2, a fall of
  // 150 % for a gain.
  if (earlier.IsNegative() || earlier.IsZero()) return std::nullopt;
  return ((later - earlier) / earlier) * kHundred;
}

std::optional<Real> CompoundGrowthRate(Real earlier, Real later, int years) {
  if (earlier.IsNegative() || earlier.IsZero() || later.IsNegative()) return std::nullopt;
  const Real ratio = later / earlier;
  if (ratio.IsOverflow()) return Real::Overflow();
  // The search starts where the root in doubles says and moves a step at a
  // time; only the comparisons in Real decide, so the result is the same on
  // every machine. A bracket that the guess misses widens by doubling.
  const double root = std::pow(ratio.ToDouble(), 1.0 / years);
  // A ratio of 1.331 over 3 years has the root 1.1, so the guess is 1000 hundredths, or 10 %.
  const double guess = std::round((root - 1) * static_cast<double>(kHundredthsPerUnit));
  std::int64_t low = -kHundredthsPerUnit;  // P(low - 1/2) <= ratio holds, or low is -100 %
  std::int64_t high = kLargestRate;        // P(high + 1/2) > ratio, or high is the largest
  // The guess must lie strictly inside the range before the cast, since converting an
  // unrepresentable double to an integer is undefined. A guess outside it, such as -10000 for a
  // ratio of 0, leaves the bisection to search the full range.
  if (std::isfinite(guess) && guess > static_cast<double>(low) &&
      guess < static_cast<double>(high)) {
    const auto k = static_cast<std::int64_t>(guess);
    // Steps run 0, 1, 2, 4 and so on. Step 0 tests the guess alone, and if it holds, low equals
    // high and the bisection has nothing to do. Until a bracket is found low and high keep the
    // full range, so the ends clamp to it and need no test there.
    for (std::int64_t step = 0; step <= high - low; step = step == 0 ? 1 : step * 2) {
      const std::int64_t below = std::max(low, k - step), above = std::min(high, k + step);
      const bool belowHolds = below == low || PowerAtMost(below, -1, years, ratio);
      const bool aboveFails = above == high || !PowerAtMost(above, +1, years, ratio);
      if (belowHolds && aboveFails) {
        low = below;
        high = above;
        break;
      }
    }
  }
  // Bisection: the largest k in [low, high] with P(k - 1/2) <= ratio.
  while (low < high) {
    // Rounded up, because low = middle must make progress: with low 4 and high 5, rounding down
    // would give 4 again and never end.
    const std::int64_t middle = low + (high - low + 1) / 2;
    if (PowerAtMost(middle, -1, years, ratio)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // The search stops at the top of the range even when the ratio lies above it, so only there is
  // the upper half step tested as well.
  if (low == kLargestRate && PowerAtMost(low, +1, years, ratio)) return Real::Overflow();
  return Real::FromInteger(low) / kHundred;
}

}  // namespace quillmark::analysis
