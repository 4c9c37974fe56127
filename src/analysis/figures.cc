#include "analysis/figures.h"

#include <initializer_list>

namespace quillmark::analysis {
namespace {

// The zero guard: true when any tested operand is exactly zero. An overflow
// operand is not zero and passes.
bool AnyZero(std::initializer_list<Real> tested) {
  for (const Real& operand : tested) {
    if (operand.IsZero()) return true;
  }
  return false;
}

const Real kHundred = Real::FromInteger(100);
const Real kDaysPerYear = Real::FromInteger(360);

}  // namespace

Real PriceToEarnings(Real price, Real earningsPerShare) {
  if (AnyZero({price, earningsPerShare})) return Real();
  return price / earningsPerShare;
}

Real PriceToSales(Real price, Real shares, Real sales) {
  if (AnyZero({price, shares, sales})) return Real();
  return (price * shares) / sales;
}

Real PriceToDividend(Real price, Real dividend) {
  if (AnyZero({price, dividend})) return Real();
  return price / dividend;
}

Real PriceToBookValue(Real price, Real bookValuePerShare) {
  if (AnyZero({price, bookValuePerShare})) return Real();
  return price / bookValuePerShare;
}

Real DividendYield(Real dividend, Real price) {
  if (AnyZero({dividend, price})) return Real();
  return (dividend * kHundred) / price;
}

Real EarningsYield(Real earningsPerShare, Real price) {
  if (AnyZero({earningsPerShare, price})) return Real();
  return (earningsPerShare / price) * kHundred;
}

Real EarningsPerShare(Real netIncome, Real shares) {
  if (AnyZero({netIncome, shares})) return Real();
  return netIncome / shares;
}

Real SalesPerShare(Real sales, Real shares) {
  if (AnyZero({sales, shares})) return Real();
  return sales / shares;
}

Real BookValuePerShare(Real equity, Real shares) {
  if (AnyZero({equity, shares})) return Real();
  return equity / shares;
}

Real DividendPayoutRatio(Real earningsPerShare, Real dividend) {
  if (AnyZero({earningsPerShare, dividend})) return Real();
  return (dividend * kHundred) / earningsPerShare;
}

Real ProfitMargin(Real netIncome, Real sales) {
  if (AnyZero({netIncome, sales})) return Real();
  return (netIncome / sales) * kHundred;
}

Real ReturnOnInvestments(Real netIncome, Real totalAssets) {
  if (AnyZero({netIncome, totalAssets})) return Real();
  return (netIncome / totalAssets) * kHundred;
}

Real ReturnOnEquity(Real netIncome, Real equity) {
  if (AnyZero({netIncome, equity})) return Real();
  return (netIncome / equity) * kHundred;
}

Real CurrentRatio(Real currentAssets, Real currentLiabilities) {
  if (AnyZero({currentAssets, currentLiabilities})) return Real();
  return currentAssets / currentLiabilities;
}

Real QuickRatio(Real currentAssets, Real inventory, Real currentLiabilities) {
  if (AnyZero({currentAssets, inventory, currentLiabilities})) return Real();
  return (currentAssets - inventory) / currentLiabilities;
}

Real AvgCollectionPeriod(Real receivables, Real sales) {
  if (AnyZero({receivables, sales})) return Real();
  // Sales too small for a Real make the daily sales 0, and the division by
  // it gives the overflow value: the figure is beyond range, not 0.
  return receivables / (sales / kDaysPerYear);
}

Real MarketValue(Real price, Real shares) {
  if (AnyZero({price, shares})) return Real();
  return price * shares;
}

Real InventoryTurnover(Real sales, Real inventory) {
  if (AnyZero({sales, inventory})) return Real();
  return sales / inventory;
}

Real FixedAssetTurnover(Real sales, Real fixedAssets) {
  if (AnyZero({sales, fixedAssets})) return Real();
  return sales / fixedAssets;
}

Real TotalAssetTurnover(Real sales, Real totalAssets) {
  if (AnyZero({sales, totalAssets})) return Real();
  return sales / totalAssets;
}

Real DebtToTotalAssets(Real totalDebt, Real totalAssets) {
  if (AnyZero({totalDebt, totalAssets})) return Real();
  return (totalDebt / totalAssets) * kHundred;
}

Real TimesInterestEarned(Real incomeBeforeInterestAndTaxes, Real interestExpense) {
  if (AnyZero({incomeBeforeInterestAndTaxes, interestExpense})) return Real();
  return incomeBeforeInterestAndTaxes / interestExpense;
}

Real DebtToEquity(Real totalDebt, Real equity) {
  if (AnyZero({totalDebt, equity})) return Real();
  return (totalDebt / equity) * kHundred;
}

Real ReinvestmentRate(Real earningsPerShare, Real dividend, Real bookValuePerShare) {
  // Only the divisor is tested; earnings and dividend enter as they are.
  if (AnyZero({bookValuePerShare})) return Real();
  return ((earningsPerShare - dividend) / bookValuePerShare) * kHundred;
}

}  // namespace quillmark::analysis
