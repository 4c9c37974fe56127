/*
 * Checks growth rates between two figures, the yearly values drawn from a company record, and the
 * lookup of growth figures by name. Inputs are written as decimal text, which Number turns into
 * Real; Shown turns an optional result back into text. A missing rate and a percentage can thus
 * stand in the same table of cases and be compared alike.
 */
#include "analysis/growth.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/figure_table.h"

namespace quillmark::analysis {
namespace {

Real Number(const char* text) { return base::ParseReal(text).value; }

// No value reads "none", which no number prints as, so an absent rate cannot pass for a rate of
// zero.
std::string Shown(const std::optional<Real>& value) {
  return value ? FigureText(*value, 0) : "none";
}

struct RateCase {
  const char* earlier;
  const char* later;
  int years;  // 1: year on year
  const char* expected;
};

class GrowthRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(GrowthRateTest, AgainstValuesWorkedByHand) {
  const RateCase& c = GetParam();
  // A span of 1 goes to GrowthRate and any other to CompoundGrowthRate, which takes a root of the
  // ratio.
  const std::optional<Real> rate =
      c.years == 1 ? GrowthRate(Number(c.earlier), Number(c.later))
                   : CompoundGrowthRate(Number(c.earlier), Number(c.later), c.years);
  EXPECT_EQ(Shown(rate), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, GrowthRateTest,
    testing::Values(
        // (120 - 100) / 100 = 20 %; (90 - 120) / 120 = -25 %.
        RateCase{"100", "120", 1, "20.00"}, RateCase{"120", "90", 1, "-25.00"},
        // From a loss or from nothing there is no rate; to a loss there is.
        RateCase{"-5", "10", 1, "none"}, RateCase{"0", "10", 1, "none"},
        RateCase{"10", "-5", 1, "-150.00"},
        // 2 ^ (1/5) = 1.148698..., 1.6 ^ (1/3) = 1.169607..., 1.1 ^ 5 = 1.61051.
        RateCase{"100", "200", 5, "14.87"}, RateCase{"100", "160", 3, "16.96"},
        RateCase{"100", "161.051", 5, "10.00"},
        // 0.5 ^ (1/3) = 0.793700...: -20.63 %; to nothing -100 %.
        RateCase{"100", "50", 3, "-20.63"}, RateCase{"100", "0", 5, "-100.00"},
        // No compound rate from a loss or to one.
        RateCase{"-100", "50", 3, "none"}, RateCase{"100", "-50", 3, "none"},
        // Half a hundredth rounds up: 1.00005 ^ 3 = 1.000150007500125.
        RateCase{"1", "1.000150007500125", 3, "0.01"}, RateCase{"1", "1.00015000749", 3, "0.00"}));

TEST(CompoundGrowthRate, BeyondTenToTheThirteenPercentIsOverflow) {
  // The ratio is 10^60 and its cube root 10^20, so the rate is near 10^22 percent. It is a value
  // marked as overflow, not a missing one, which is why the optional can be dereferenced.
  EXPECT_TRUE(CompoundGrowthRate(Number("1E-30"), Number("1E30"), 3)->IsOverflow());
  // 10^30 ^ (1/3) = 10^10: a rate of (10^10 - 1) * 100 percent.
  EXPECT_EQ(Shown(CompoundGrowthRate(Number("1"), Number("1E30"), 3)), "999999999900.00");
}

TEST(YearValues, AFigureWithoutAValueOrABlankInputIsNotAvailable) {
  CompanyRecord record;
  record.GrossIncome = Number("300");
  record.NetIncome = Number("24");
  record.StockholderEquity = Number("240");
  record.SharesOutstanding = Number("0");                    // no earnings or book value per share
  // The second argument is a bit mask of blank texts. Bit 4 is the fifth record text, after name,
  // ticker, date and price.
  const YearValues year = YearValuesOf(record, TextBit(4));  // a blank dividend
  EXPECT_EQ(Shown(year.Value(GrowthBase::kSales)), "300.00");
  EXPECT_EQ(Shown(year.Value(GrowthBase::kEquity)), "240.00");
  EXPECT_EQ(Shown(year.Value(GrowthBase::kEps)), "none");
  EXPECT_EQ(Shown(year.Value(GrowthBase::kBvps)), "none");
  EXPECT_EQ(Shown(year.Value(GrowthBase::kDividend)), "none");
}

TEST(GrowthFigures, FollowTheReportsAndAreFoundByTheirNames) {
  // FindNamed must hand back the figure's position in kGrowthFigures, whether asked by the full
  // name or by the first short one.
  for (std::size_t i = 0; i < kGrowthFigures.size(); ++i) {
    const GrowthFigure& figure = kGrowthFigures[i];
    for (const std::string_view name : {figure.name, figure.shortNames[0]}) {
      const std::optional<NamedValue> named = FindNamed(name);
      ASSERT_TRUE(named) << name;
      EXPECT_EQ(named->kind, NamedValue::Kind::kGrowth);
      EXPECT_EQ(named->index, static_cast<int>(i));
    }
  }
  EXPECT_EQ(NamesOf(kGrowthFigures[0]), "sales_growth (sg)");
}

}  // namespace
}  // namespace quillmark::analysis
