// Growth figures: how a company's figures moved from its earlier years.
//
// A file's growth is measured against other files of the same company (see
// company_years.h), so it is no figure of one record: the figure table's 26
// stand alone, these ten follow them. Each is in percent: year on year, the
// change from the year before as a share of that year's value; compound, the
// annual rate that turns the value of N years before into today's. None is
// available when the earlier year is missing, when either value is not
// available, or when the earlier value is zero or negative (a rate from a
// loss is no rate).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/company.h"
#include "analysis/figure_table.h"

namespace quillmark::analysis {

// What a growth figure measures.
enum class GrowthBase : std::uint8_t { kSales, kNetIncome, kEps, kBvps, kDividend, kEquity };
inline constexpr int kGrowthBases = 6;

// The values of one year that growth is measured on, as the report has
// them: sales, net income, dividend and equity as typed, earnings and book
// value per share as their figures compute them. A blank input, a figure
// without a value or an overflow is not available. Kept for every file of
// a set, so each value is kept in its stored form.
class YearValues {
 public:
  std::optional<Real> Value(GrowthBase base) const;
  void Set(GrowthBase base, Real value);

 private:
  std::array<Real::Bytes, kGrowthBases> values_{};
  std::uint8_t available_ = 0;  // a bit for each base
};
YearValues YearValuesOf(const CompanyRecord& record, TextSet blanks);

struct GrowthFigure {
  std::string_view name;                       // public: "sales_growth"
  std::string_view label;                      // "Sales Growth"
  std::array<std::string_view, 2> shortNames;  // "sg"; an empty second when there is one
  GrowthBase base;
  int years;  // 1: year on year; else the span of a compound rate
  std::string_view formula;
};
inline constexpr int kGrowthFigureCount = 10;
extern const std::array<GrowthFigure, kGrowthFigureCount> kGrowthFigures;

// The figure's public name followed by its short names: "sales_growth (sg)".
std::string NamesOf(const GrowthFigure& figure);

// The longest span a growth figure looks back, in years.
inline constexpr int kLongestGrowthSpan = 5;

// ((later - earlier) / earlier) * 100; none when earlier is not above zero.
// The overflow value when it is beyond range.
std::optional<Real> GrowthRate(Real earlier, Real later);

// The compound annual rate over `years` in percent, to the hundredth: the
// whole number k of hundredths for which P(k - 1/2) <= later / earlier <
// P(k + 1/2), where P(x) = (1 + x / 10000) ^ years, each power multiplied
// out in Real; at least -100 (a value fallen to zero). None when earlier is
// not above zero or later is below zero; the overflow value for a rate of
// 10^13 percent or more. REQUIRES: years >= 1.
std::optional<Real> CompoundGrowthRate(Real earlier, Real later, int years);

// A file's growth figures, in kGrowthFigures order.
using GrowthValues = std::array<std::optional<Real>, kGrowthFigureCount>;

}  // namespace quillmark::analysis
