// The figure functions: the 24 ratios and per-share figures of the report.
//
// Each is pure, takes its operands as Reals and applies the zero guard: when
// one of its tested operands is exactly zero the result is 0 and nothing is
// computed. The order of operations is part of each definition. An overflow
// operand is not zero: it passes the guard and the result is the overflow
// value, as is any result beyond the Real range and any quotient whose divisor
// became 0 on the way (sales too small for their 360th part to be a Real).
#pragma once

#include "platform/real.h"

namespace quillmark::analysis {

using platform::Real;

Real PriceToEarnings(Real price, Real earningsPerShare);
Real PriceToSales(Real price, Real shares, Real sales);
Real PriceToDividend(Real price, Real dividend);
Real PriceToBookValue(Real price, Real bookValuePerShare);
Real DividendYield(Real dividend, Real price);
Real EarningsYield(Real earningsPerShare, Real price);
Real EarningsPerShare(Real netIncome, Real shares);
Real SalesPerShare(Real sales, Real shares);
Real BookValuePerShare(Real equity, Real shares);
Real DividendPayoutRatio(Real earningsPerShare, Real dividend);
Real ProfitMargin(Real netIncome, Real sales);
Real ReturnOnInvestments(Real netIncome, Real totalAssets);
Real ReturnOnEquity(Real netIncome, Real equity);
Real CurrentRatio(Real currentAssets, Real currentLiabilities);
Real QuickRatio(Real currentAssets, Real inventory, Real currentLiabilities);
Real AvgCollectionPeriod(Real receivables, Real sales);
Real MarketValue(Real price, Real shares);
Real InventoryTurnover(Real sales, Real inventory);
Real FixedAssetTurnover(Real sales, Real fixedAssets);
Real TotalAssetTurnover(Real sales, Real totalAssets);
Real DebtToTotalAssets(Real totalDebt, Real totalAssets);
Real TimesInterestEarned(Real incomeBeforeInterestAndTaxes, Real interestExpense);
Real DebtToEquity(Real totalDebt, Real equity);
Real ReinvestmentRate(Real earningsPerShare, Real dividend, Real bookValuePerShare);

}  // namespace quillmark::analysis
