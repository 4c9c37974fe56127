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

constexpr FigureResult kGuarded{Real(), true};

const Real kHundred = Real::FromInteger(100);
const Real kDaysPerYear = Real::FromInteger(360);

}  // namespace

FigureResult PriceToEarnings(Real price, Real earningsPerShare) {
  if (AnyZero({price, earningsPerShare})) return kGuarded;
  return {price / earningsPerShare};
}

FigureResult PriceToSales(Real price, Real shares, Real sales) {
  if (AnyZero({price, shares, sales})) return kGuarded;
  return {(price * shares) / sales};
}

FigureResult PriceToDividend(Real price, Real dividend) {
  if (AnyZero({price, dividend})) return kGuarded;
  return {price / dividend};
}

FigureResult PriceToBookValue(Real price, Real bookValuePerShare) {
  if (AnyZero({price, bookValuePerShare})) return kGuarded;
  return {price / bookValuePerShare};
}

FigureResult DividendYield(Real dividend, Real price) {
  if (AnyZero({dividend, price})) return kGuarded;
  return {(dividend * kHundred) / price};
}

FigureResult EarningsYield(Real earningsPerShare, Real price) {
  if (AnyZero({earningsPerShare, price})) return kGuarded;
  return {(earningsPerShare / price) * kHundred};
}

FigureResult EarningsPerShare(Real netIncome, Real shares) {
  if (AnyZero({netIncome, shares})) return kGuarded;
  return {netIncome / shares};
}

FigureResult SalesPerShare(Real sales, Real shares) {
  if (AnyZero({sales, shares})) return kGuarded;
  return {sales / shares};
}

FigureResult BookValuePerShare(Real equity, Real shares) {
  if (AnyZero({equity, shares})) return kGuarded;
  return {equity / shares};
}

FigureResult DividendPayoutRatio(Real earningsPerShare, Real dividend) {
  if (AnyZero({earningsPerShare, dividend})) return kGuarded;
  return {(dividend * kHundred) / earningsPerShare};
}

FigureResult ProfitMargin(Real netIncome, Real sales) {
  if (AnyZero({netIncome, sales})) return kGuarded;
  return {(netIncome / sales) * kHundred};
}

FigureResult ReturnOnInvestments(Real netIncome, Real totalAssets) {
  if (AnyZero({netIncome, totalAssets})) return kGuarded;
  return {(netIncome / totalAssets) * kHundred};
}

FigureResult ReturnOnEquity(Real netIncome, Real equity) {
  if (AnyZero({netIncome, equity})) return kGuarded;
  return {(netIncome / equity) * kHundred};
}

FigureResult CurrentRatio(Real currentAssets, Real currentLiabilities) {
  if (AnyZero({currentAssets, currentLiabilities})) return kGuarded;
  return {currentAssets / currentLiabilities};
}

FigureResult QuickRatio(Real currentAssets, Real inventory, Real currentLiabilities) {
  if (AnyZero({currentAssets, inventory, currentLiabilities})) return kGuarded;
  return {(currentAssets - inventory) / currentLiabilities};
}

FigureResult AvgCollectionPeriod(Real receivables, Real sales) {
  if (AnyZero({receivables, sales})) return kGuarded;
  // Sales too small for a Real make the daily sales 0, and the division by
  // it gives the overflow value: the figure is beyond range, not 0.
  return {receivables / (sales / kDaysPerYear)};
}

FigureResult MarketValue(Real price, Real shares) {
  if (AnyZero({price, shares})) return kGuarded;
  return {price * shares};
}

FigureResult InventoryTurnover(Real sales, Real inventory) {
  if (AnyZero({sales, inventory})) return kGuarded;
  return {sales / inventory};
}

FigureResult FixedAssetTurnover(Real sales, Real fixedAssets) {
  if (AnyZero({sales, fixedAssets})) return kGuarded;
  return {sales / fixedAssets};
}

FigureResult TotalAssetTurnover(Real sales, Real totalAssets) {
  if (AnyZero({sales, totalAssets})) return kGuarded;
  return {sales / totalAssets};
}

FigureResult DebtToTotalAssets(Real totalDebt, Real totalAssets) {
  if (AnyZero({totalDebt, totalAssets})) return kGuarded;
  return {(totalDebt / totalAssets) * kHundred};
}

FigureResult TimesInterestEarned(Real incomeBeforeInterestAndTaxes, Real interestExpense) {
  if (AnyZero({incomeBeforeInterestAndTaxes, interestExpense})) return kGuarded;
  return {incomeBeforeInterestAndTaxes / interestExpense};
}

FigureResult DebtToEquity(Real totalDebt, Real equity) {
  if (AnyZero({totalDebt, equity})) return kGuarded;
  return {(totalDebt / equity) * kHundred};
}

FigureResult ReinvestmentRate(Real earningsPerShare, Real dividend, Real bookValuePerShare) {
  // Only the divisor is tested; earnings and dividend enter as they are.
  if (AnyZero({bookValuePerShare})) return kGuarded;
  return {((earningsPerShare - dividend) / bookValuePerShare) * kHundred};
}

}  // namespace quillmark::analysis
