/*
 * Checks the report's figures at two levels: as the table kFigures computes them from a company
 * record, and as the single functions compute them from plain operands. The table tests start from
 * one worked example and change one input at a time, comparing both the value and the noValue
 * mark. The function tests replace one operand at a time with zero, a negative number or an
 * overflow. The rest pin down what a rounded comparison could miss: the order of operations, tiny
 * divisors and results beyond the range of Real.
 */
#include "analysis/figures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "analysis/figure_table.h"
#include "analysis/record_texts.h"

namespace quillmark::analysis {
namespace {

using testing::UniformTexts;
using testing::WithFigures;
using testing::WorkedExampleTexts;

Real R(int value) { return Real::FromInteger(value); }
Real Parsed(std::string_view text) { return base::ParseReal(text).value; }

// The tolerance is relative, one part in ten thousand million, so an expected 0 would allow no
// deviation at all. The assertion leaves only this function, which keeps an overflow from being
// converted; the calling test goes on.
void ExpectClose(Real actual, double expected, const std::string& what) {
  ASSERT_FALSE(actual.IsOverflow()) << what;
  EXPECT_NEAR(actual.ToDouble(), expected, std::abs(expected) * 1e-10) << what;
}

// Takes the report's number, which starts at 1, and not the table index. It relies on the table
// standing in number order, which WorkedExample checks.
FigureResult Figure(int number, const CompanyRecord& record) {
  return kFigures[number - 1].compute(record);
}

TEST(ReportFigures, WorkedExample) {
  // Entry n - 1 belongs to figure n. Figure 17, the quick ratio, is (150 - 50) / 75 = 4/3, and
  // figure 22, the reinvestment rate, is (2.5 - 2) / 25 * 100 = 2.
  const double expected[kReportFigureCount] = {
      50,   20, 2,  2.5,     4,    25,       5,   2,   2.5, 80, 25, 20, 12.5,
      6.25, 2,  10, 4.0 / 3, 64.8, 10.0 / 9, 0.5, 500, 2,   4,  5,  25, 40};
  CompanyTyped(WorkedExampleTexts());
  for (int i = 0; i < kReportFigureCount; ++i) {
    EXPECT_EQ(kFigures[i].number, i + 1);
    ExpectClose(kFigures[i].compute(Company).value, expected[i], std::string(kFigures[i].label));
  }
}

// One change to the worked example and what it does to the report: the
// figures that become 0, those of them whose 0 stands in for a value they do
// not have, and the ones with another value; every other figure keeps its
// worked-example value exactly.
struct GuardCase {
  const char* name;
  RecordTexts texts;
  std::set<int> zero;
  std::set<int> noValue;
  // Figure number to new value. A number in neither this map nor the zero set is expected to be
  // unchanged.
  std::map<int, double> changed;
};

std::vector<GuardCase> GuardCases() {
  const RecordTexts example = WorkedExampleTexts();
  std::set<int> all;
  for (int n = 1; n <= kReportFigureCount; ++n) all.insert(n);
  std::set<int> allButProducts = all;  // price, dividend and market value have a true 0
  for (int n : {1, 3, 21}) allButProducts.erase(n);
  // The figures that become 0 when net income is 0. Only 2 and 10 divide by the earnings and so
  // lose their value; the others have a true 0.
  const std::set<int> noEarnings = {2, 7, 9, 10, 13, 14, 16};
  // A missing value carries on into the figures built from it. Without shares, earnings per share
  // (9) has no value, and so the earnings yield (7) has none either. With a net income of 0 both
  // are a true 0. The negative case shows that a loss is not guarded: 50 / -2.5 gives a price to
  // earnings of -20.
  return {
      {"AllZero", UniformTexts("", "", "", "0"), all, allButProducts, {}},
      {"NoDividend", WithFigures(example, {{"Dividend", "0"}}), {3, 5, 6, 10}, {6}, {{22, 10}}},
      {"NoInventory", WithFigures(example, {{"Inventory", "0"}}), {23}, {23}, {{17, 2}}},
      // A quick ratio with no current assets is what the inventory leaves.
      {"NoCurrentAssets",
       WithFigures(example, {{"CurrentAssets", "0"}}),
       {15},
       {},
       {{17, -50.0 / 75}}},
      {"NoCurrentLiabilities",
       WithFigures(example, {{"CurrentLiabilities", "0"}}),
       {15, 17},
       {15, 17},
       {}},
      {"NoEquity",
       WithFigures(example, {{"StockholderEquity", "0"}}),
       {8, 11, 16, 22, 26},
       {8, 16, 22, 26},
       {}},
      // No shares: no earnings or book value per share, nor what is made of
      // them; a market value, and so a price to sales, of 0.
      {"NoShares",
       WithFigures(example, {{"SharesOutstanding", "0"}}),
       {2, 4, 7, 8, 9, 10, 11, 12, 21, 22},
       {2, 7, 8, 9, 10, 11, 12, 22},
       {}},
      {"NegativeNetIncome",
       WithFigures(example, {{"NetIncome", "-25"}}),
       {},
       {},
       {{2, -20}, {7, -5}, {9, -2.5}, {10, -80}, {13, -12.5}, {14, -6.25}, {16, -10}, {22, -18}}},
      {"PreferredStockChanged",
       WithFigures(example, {{"PreferredStockObligation", "1000"}}),
       {},
       {},
       {}},
      // Earnings per share 0 still enters the reinvestment rate: (0 - 2) / 25 * 100.
      {"EmptyNetIncome",
       WithFigures(example, {{"NetIncome", ""}}),
       noEarnings,
       {2, 10},
       {{22, -8}}},
      {"NetIncomeNotANumber",
       WithFigures(example, {{"NetIncome", "25 "}}),
       noEarnings,
       {2, 10},
       {{22, -8}}},
  };
}

class ZeroGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ZeroGuard, ZeroesExactlyTheGuardedFigures) {
  CompanyTyped(WorkedExampleTexts());
  // A copy, because the next CompanyTyped overwrites the global record. The unchanged figures are
  // computed from it for comparison.
  const CompanyRecord example = Company;
  CompanyTyped(GetParam().texts);
  for (int n = 1; n <= kReportFigureCount; ++n) {
    const FigureResult result = Figure(n, Company);
    const Real value = result.value;
    const std::string what = std::string(kFigures[n - 1].label);
    // Checked for every figure, so a mark that appears where the case does not list it fails as
    // well.
    EXPECT_EQ(result.noValue, GetParam().noValue.contains(n)) << what;
    if (GetParam().zero.contains(n)) {
      EXPECT_TRUE(value.IsZero()) << what;
    } else if (auto changed = GetParam().changed.find(n); changed != GetParam().changed.end()) {
      ExpectClose(value, changed->second, what);
    } else {
      // Compared exactly and not within a tolerance, since the same operands must give the same
      // Real.
      EXPECT_EQ(value, Figure(n, example).value) << what;
    }
  }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(EdgeCases, ZeroGuard, ::testing::ValuesIn(GuardCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every figure function with its operands and what a zero of each does.
enum class Zero {
  kUntested,  // enters the formula as it is
  kFactor,    // the guard's 0 is the figure's value
  kNoValue,   // the guard's 0 stands in for a value the figure does not have
};
using enum Zero;
// One row lets functions of two and three operands run through the same tests. Entries of zero
// beyond the arity are left at kUntested and are not looked at.
struct GuardedFunction {
  const char* name;
  int arity;
  std::array<Zero, 3> zero;
  // Takes three operands whatever the arity; a function of two ignores the last.
  std::function<FigureResult(const std::array<Real, 3>&)> call;
};

// The marks follow the order of the parameters, which is not the same everywhere:
// DividendPayoutRatio takes its divisor first, so kNoValue comes first there. MarketValue is a
// plain product, so neither of its zeros leaves it without a value.
const GuardedFunction kFunctions[] = {
    {"PriceToEarnings",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return PriceToEarnings(a[0], a[1]); }},
    {"PriceToSales",
     3,
     {kFactor, kFactor, kNoValue},
     [](auto& a) { return PriceToSales(a[0], a[1], a[2]); }},
    {"PriceToDividend",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return PriceToDividend(a[0], a[1]); }},
    {"PriceToBookValue",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return PriceToBookValue(a[0], a[1]); }},
    {"DividendYield", 2, {kFactor, kNoValue}, [](auto& a) { return DividendYield(a[0], a[1]); }},
    {"EarningsYield", 2, {kFactor, kNoValue}, [](auto& a) { return EarningsYield(a[0], a[1]); }},
    {"EarningsPerShare",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return EarningsPerShare(a[0], a[1]); }},
    {"SalesPerShare", 2, {kFactor, kNoValue}, [](auto& a) { return SalesPerShare(a[0], a[1]); }},
    {"BookValuePerShare",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return BookValuePerShare(a[0], a[1]); }},
    {"DividendPayoutRatio",
     2,
     {kNoValue, kFactor},
     [](auto& a) { return DividendPayoutRatio(a[0], a[1]); }},
    {"ProfitMargin", 2, {kFactor, kNoValue}, [](auto& a) { return ProfitMargin(a[0], a[1]); }},
    {"ReturnOnInvestments",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return ReturnOnInvestments(a[0], a[1]); }},
    {"ReturnOnEquity", 2, {kFactor, kNoValue}, [](auto& a) { return ReturnOnEquity(a[0], a[1]); }},
    {"CurrentRatio", 2, {kFactor, kNoValue}, [](auto& a) { return CurrentRatio(a[0], a[1]); }},
    {"QuickRatio",
     3,
     {kUntested, kUntested, kNoValue},
     [](auto& a) { return QuickRatio(a[0], a[1], a[2]); }},
    {"AvgCollectionPeriod",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return AvgCollectionPeriod(a[0], a[1]); }},
    {"MarketValue", 2, {kFactor, kFactor}, [](auto& a) { return MarketValue(a[0], a[1]); }},
    {"InventoryTurnover",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return InventoryTurnover(a[0], a[1]); }},
    {"FixedAssetTurnover",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return FixedAssetTurnover(a[0], a[1]); }},
    {"TotalAssetTurnover",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return TotalAssetTurnover(a[0], a[1]); }},
    {"DebtToTotalAssets",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return DebtToTotalAssets(a[0], a[1]); }},
    {"TimesInterestEarned",
     2,
     {kFactor, kNoValue},
     [](auto& a) { return TimesInterestEarned(a[0], a[1]); }},
    {"DebtToEquity", 2, {kFactor, kNoValue}, [](auto& a) { return DebtToEquity(a[0], a[1]); }},
    {"ReinvestmentRate",
     3,
     {kUntested, kUntested, kNoValue},
     [](auto& a) { return ReinvestmentRate(a[0], a[1], a[2]); }},
};

class FigureFunction : public ::testing::TestWithParam<GuardedFunction> {};

// Starts from operands that give a value, then changes one at a time, so that a failure points to
// the guard of that operand.
TEST_P(FigureFunction, GivesTheGuardsZeroExactlyWhenATestedOperandIsZero) {
  const GuardedFunction& f = GetParam();
  // 7, 3, 5: no formula gives 0 from these, and none of them from -7 either.
  const std::array<Real, 3> operands = {R(7), R(3), R(5)};
  EXPECT_FALSE(f.call(operands).value.IsZero());
  EXPECT_FALSE(f.call(operands).noValue);
  for (int i = 0; i < f.arity; ++i) {
    std::array<Real, 3> withZero = operands;
    withZero[i] = Real();
    const FigureResult zeroed = f.call(withZero);
    // An untested operand must still give a result other than 0: the quick ratio of 0, 3 and 5 is
    // (0 - 3) / 5 = -0.6.
    EXPECT_EQ(zeroed.value.IsZero(), f.zero[i] != Zero::kUntested) << "operand " << i + 1;
    EXPECT_EQ(zeroed.noValue, f.zero[i] == Zero::kNoValue) << "operand " << i + 1 << " zero";
    std::array<Real, 3> withNegative = operands;
    // The guard tests for zero only. One written as "not above zero" would pass the checks before
    // this and fail here.
    withNegative[i] = R(-7);
    EXPECT_FALSE(f.call(withNegative).value.IsZero()) << "operand " << i + 1 << " negative";
    EXPECT_FALSE(f.call(withNegative).noValue) << "operand " << i + 1 << " negative";
  }
}

// A result that is 0 without the guard (a quotient below the smallest Real)
// is a true 0, a value.
TEST(FigureFunctions, ATrueZeroIsNotGuarded) {
  // The quotient would be 1E-60, too small for a Real, so it becomes 0 although neither operand is
  // 0.
  const FigureResult tiny = CurrentRatio(Parsed("1E-30"), Parsed("1E30"));
  EXPECT_TRUE(tiny.value.IsZero());
  EXPECT_FALSE(tiny.noValue);
}

// An overflow is not zero, so the guard lets it into the formula and the result overflows too. It
// must not be marked as having no value, which would hide the overflow behind a 0.
TEST_P(FigureFunction, PassesAnOverflowOperandThroughTheGuard) {
  const GuardedFunction& f = GetParam();
  for (int i = 0; i < f.arity; ++i) {
    std::array<Real, 3> operands = {R(7), R(3), R(5)};
    operands[i] = Real::Overflow();
    EXPECT_TRUE(f.call(operands).value.IsOverflow()) << "operand " << i + 1 << " overflow";
    EXPECT_FALSE(f.call(operands).noValue) << "operand " << i + 1 << " overflow";
  }
}

INSTANTIATE_TEST_SUITE_P(All, FigureFunction, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// The order of operations is part of each definition. Each case gives the
// function's result, the formula in its own order, and the other order, which
// with these operands cuts to a different Real.
struct OrderCase {
  const char* name;
  FigureResult result;
  Real inOrder;
  Real otherOrder;
};

// Real cuts each intermediate result, so (1 / 3) * 100 and (1 * 100) / 3 can differ in their last
// digits. Reordering a formula that looks equal in algebra would therefore change reported values,
// and a tolerance would not show it.
TEST(FigureFunctions, KeepTheirOrderOfOperations) {
  const Real hundred = R(100), one = R(1), three = R(3), seven = R(7);
  const OrderCase cases[] = {
      {"PriceToSales", PriceToSales(three, R(2), three), (three * R(2)) / three,
       three * (R(2) / three)},
      {"DividendYield", DividendYield(one, three), (one * hundred) / three,
       (one / three) * hundred},
      {"DividendPayoutRatio", DividendPayoutRatio(three, one), (one * hundred) / three,
       (one / three) * hundred},
      {"EarningsYield", EarningsYield(one, three), (one / three) * hundred,
       (one * hundred) / three},
      {"ProfitMargin", ProfitMargin(one, three), (one / three) * hundred, (one * hundred) / three},
      {"ReturnOnInvestments", ReturnOnInvestments(one, three), (one / three) * hundred,
       (one * hundred) / three},
      {"ReturnOnEquity", ReturnOnEquity(one, three), (one / three) * hundred,
       (one * hundred) / three},
      {"DebtToTotalAssets", DebtToTotalAssets(one, three), (one / three) * hundred,
       (one * hundred) / three},
      {"DebtToEquity", DebtToEquity(one, three), (one / three) * hundred, (one * hundred) / three},
      {"ReinvestmentRate", ReinvestmentRate(R(4), three, three), ((R(4) - three) / three) * hundred,
       ((R(4) - three) * hundred) / three},
      {"AvgCollectionPeriod", AvgCollectionPeriod(one, seven), one / (seven / R(360)),
       (one * R(360)) / seven},
  };
  for (const OrderCase& c : cases) {
    // Guards the case itself: if both orders gave the same Real, the comparison below would pass
    // for either one.
    EXPECT_NE(c.inOrder, c.otherOrder) << c.name << ": these operands do not tell the orders apart";
    EXPECT_EQ(c.result.value, c.inOrder) << c.name;
  }
}

// The guard must compare with exactly 0 and not with a small threshold. The second case is (3 - 1)
// / 1E-30 * 100 = 2E32, still within the range.
TEST(FigureFunctions, DivideByASmallDivisorThatIsNotZero) {
  ExpectClose(CurrentRatio(R(1), Parsed("1E-30")).value, 1e30, "CurrentRatio");
  ExpectClose(ReinvestmentRate(R(3), R(1), Parsed("1E-30")).value, 2e32, "ReinvestmentRate");
}

// The first two would be 1E40. In the last, the sales are not 0 and pass the guard, but 1E-37 /
// 360 is about 2.8E-40, so the inner quotient is lost and the division by it overflows.
TEST(FigureFunctions, GiveOverflowForAResultBeyondTheRange) {
  EXPECT_TRUE(MarketValue(Parsed("1E20"), Parsed("1E20")).value.IsOverflow());
  EXPECT_TRUE(CurrentRatio(Parsed("1E20"), Parsed("1E-20")).value.IsOverflow());
  // Sales of 1E-37 make the daily sales fall below the smallest Real.
  EXPECT_TRUE(AvgCollectionPeriod(R(1), Parsed("1E-37")).value.IsOverflow());
}

}  // namespace
}  // namespace quillmark::analysis
