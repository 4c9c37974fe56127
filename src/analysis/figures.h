// The figure functions: the 24 ratios and per-share figures of the report.
//
// Each is pure, takes its operands as Reals and applies the zero guard: when
// one of its tested operands is exactly zero the result is 0 and nothing is
// computed. The result says whether that 0 is the figure's value (a zero
// dividend's yield is 0) or stands in for a value the figure does not have
// (a zero divisor's quotient), so a reader can tell the two apart. The order
// of operations is part of each definition. An overflow
// operand is not zero: it passes the guard and the result is the overflow
// value, as is any result beyond the Real range and any quotient whose divisor
// became 0 on the way (sales too small for their 360th part to be a Real).
#pragma once

#include "base/real.h"

namespace quillmark::analysis {

using base::Real;

struct FigureResult {
  Real value;
  // The zero guard's 0 stands in for a value the figure does not have: a
  // divisor was zero, or an operand whose zero the 0 does not follow from.
  bool noValue = false;
};

FigureResult PriceToEarnings(Real price, Real earningsPerShare);
FigureResult PriceToSales(Real price, Real shares, Real sales);
FigureResult PriceToDividend(Real price, Real dividend);
FigureResult PriceToBookValue(Real price, Real bookValuePerShare);
FigureResult DividendYield(Real dividend, Real price);
FigureResult EarningsYield(Real earningsPerShare, Real price);
FigureResult EarningsPerShare(Real netIncome, Real shares);
FigureResult SalesPerShare(Real sales, Real shares);
FigureResult BookValuePerShare(Real equity, Real shares);
FigureResult DividendPayoutRatio(Real earningsPerShare, Real dividend);
FigureResult ProfitMargin(Real netIncome, Real sales);
FigureResult ReturnOnInvestments(Real netIncome, Real totalAssets);
FigureResult ReturnOnEquity(Real netIncome, Real equity);
FigureResult CurrentRatio(Real currentAssets, Real currentLiabilities);
FigureResult QuickRatio(Real currentAssets, Real inventory, Real currentLiabilities);
FigureResult AvgCollectionPeriod(Real receivables, Real sales);
FigureResult MarketValue(Real price, Real shares);
FigureResult InventoryTurnover(Real sales, Real inventory);
FigureResult FixedAssetTurnover(Real sales, Real fixedAssets);
FigureResult TotalAssetTurnover(Real sales, Real totalAssets);
FigureResult DebtToTotalAssets(Real totalDebt, Real totalAssets);
FigureResult TimesInterestEarned(Real incomeBeforeInterestAndTaxes, Real interestExpense);
FigureResult DebtToEquity(Real totalDebt, Real equity);
FigureResult ReinvestmentRate(Real earningsPerShare, Real dividend, Real bookValuePerShare);

}  // namespace quillmark::analysis
