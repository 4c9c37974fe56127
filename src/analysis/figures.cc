#include "analysis/figures.h"

#include <initializer_list>
#include <optional>

namespace quillmark::analysis {
namespace {

inline bool AnyZero(std::initializer_list<Real> operands) {
  for (const Real& operand : operands) {
    if (operand.IsZero()) return true;
  }
  return false;
}

// The zero guard, when one of the tested operands is exactly zero (an
// overflow operand is not zero and passes): the figure is 0. That 0 is the
// figure's own value when only `factors` are zero (a zero dividend's yield);
// it stands in for a value the figure does not have when one of `others` is
// (a divisor, or an operand whose zero the 0 does not follow from). Inline
// with AnyZero: every figure passes it, and a call costs more than the tests.
inline std::optional<FigureResult> ZeroGuard(std::initializer_list<Real> others,
                                             std::initializer_list<Real> factors = {}) {
  if (AnyZero(others)) return FigureResult{Real(), true};
  if (AnyZero(factors)) return FigureResult{Real(), false};
  return std::nullopt;
}

const Real kHundred = Real::FromInteger(100);
const Real kDaysPerYear = Real::FromInteger(360);

}  // namespace

FigureResult PriceToEarnings(Real price, Real earningsPerShare) {
  if (const auto zero = ZeroGuard({earningsPerShare}, {price})) return *zero;
  return {price / earningsPerShare};
}

FigureResult PriceToSales(Real price, Real shares, Real sales) {
  if (const auto zero = ZeroGuard({sales}, {price, shares})) return *zero;
  return {(price * shares) / sales};
}

FigureResult PriceToDividend(Real price, Real dividend) {
  if (const auto zero = ZeroGuard({dividend}, {price})) return *zero;
  return {price / dividend};
}

FigureResult PriceToBookValue(Real price, Real bookValuePerShare) {
  if (const auto zero = ZeroGuard({bookValuePerShare}, {price})) return *zero;
  return {price / bookValuePerShare};
}

FigureResult DividendYield(Real dividend, Real price) {
  if (const auto zero = ZeroGuard({price}, {dividend})) return *zero;
  return {(dividend * kHundred) / price};
}

FigureResult EarningsYield(Real earningsPerShare, Real price) {
  if (const auto zero = ZeroGuard({price}, {earningsPerShare})) return *zero;
  return {(earningsPerShare / price) * kHundred};
}

FigureResult EarningsPerShare(Real netIncome, Real shares) {
  if (const auto zero = ZeroGuard({shares}, {netIncome})) return *zero;
  return {netIncome / shares};
}

FigureResult SalesPerShare(Real sales, Real shares) {
  if (const auto zero = ZeroGuard({shares}, {sales})) return *zero;
  return {sales / shares};
}

FigureResult BookValuePerShare(Real equity, Real shares) {
  if (const auto zero = ZeroGuard({shares}, {equity})) return *zero;
  return {equity / shares};
}

FigureResult DividendPayoutRatio(Real earningsPerShare, Real dividend) {
  if (const auto zero = ZeroGuard({earningsPerShare}, {dividend})) return *zero;
  return {(dividend * kHundred) / earningsPerShare};
}

FigureResult ProfitMargin(Real netIncome, Real sales) {
  if (const auto zero = ZeroGuard({sales}, {netIncome})) return *zero;
  return {(netIncome / sales) * kHundred};
}

FigureResult ReturnOnInvestments(Real netIncome, Real totalAssets) {
  if (const auto zero = ZeroGuard({totalAssets}, {netIncome})) return *zero;
  return {(netIncome / totalAssets) * kHundred};
}

FigureResult ReturnOnEquity(Real netIncome, Real equity) {
  if (const auto zero = ZeroGuard({equity}, {netIncome})) return *zero;
  return {(netIncome / equity) * kHundred};
}

FigureResult CurrentRatio(Real currentAssets, Real currentLiabilities) {
  if (const auto zero = ZeroGuard({currentLiabilities}, {currentAssets})) return *zero;
  return {currentAssets / currentLiabilities};
}

FigureResult QuickRatio(Real currentAssets, Real inventory, Real currentLiabilities) {
  // Only the divisor is tested: a zero inventory (a company that keeps none)
  // or zero current assets is a value the difference is made from.
  if (const auto zero = ZeroGuard({currentLiabilities})) return *zero;
  return {(currentAssets - inventory) / currentLiabilities};
}

FigureResult AvgCollectionPeriod(Real receivables, Real sales) {
  if (const auto zero = ZeroGuard({sales}, {receivables})) return *zero;
  // Sales too small for a Real make the daily sales 0, and the division by
  // it gives the overflow value: the figure is beyond range, not 0.
  return {receivables / (sales / kDaysPerYear)};
}

FigureResult MarketValue(Real price, Real shares) {
  if (const auto zero = ZeroGuard({}, {price, shares})) return *zero;
  return {price * shares};
}

FigureResult InventoryTurnover(Real sales, Real inventory) {
  if (const auto zero = ZeroGuard({inventory}, {sales})) return *zero;
  return {sales / inventory};
}

FigureResult FixedAssetTurnover(Real sales, Real fixedAssets) {
  if (const auto zero = ZeroGuard({fixedAssets}, {sales})) return *zero;
  return {sales / fixedAssets};
}

FigureResult TotalAssetTurnover(Real sales, Real totalAssets) {
  if (const auto zero = ZeroGuard({totalAssets}, {sales})) return *zero;
  return {sales / totalAssets};
}

FigureResult DebtToTotalAssets(Real totalDebt, Real totalAssets) {
  if (const auto zero = ZeroGuard({totalAssets}, {totalDebt})) return *zero;
  return {(totalDebt / totalAssets) * kHundred};
}

FigureResult TimesInterestEarned(Real incomeBeforeInterestAndTaxes, Real interestExpense) {
  if (const auto zero = ZeroGuard({interestExpense}, {incomeBeforeInterestAndTaxes})) return *zero;
  return {incomeBeforeInterestAndTaxes / interestExpense};
}

FigureResult DebtToEquity(Real totalDebt, Real equity) {
  if (const auto zero = ZeroGuard({equity}, {totalDebt})) return *zero;
  return {(totalDebt / equity) * kHundred};
}

FigureResult ReinvestmentRate(Real earningsPerShare, Real dividend, Real bookValuePerShare) {
  // Only the divisor is tested; earnings and dividend enter as they are.
  if (const auto zero = ZeroGuard({bookValuePerShare})) return *zero;
  return {((earningsPerShare - dividend) / bookValuePerShare) * kHundred};
}

}  // namespace quillmark::analysis
