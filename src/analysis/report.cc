#include "analysis/report.h"

#include <cctype>

#include "analysis/figures.h"
#include "platform/console.h"

namespace quillmark::analysis {
namespace {

using platform::MoveCursor;
using platform::SetBackground;
using platform::SetForeground;
using platform::WriteText;

constexpr int kBlack = 0;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr int kDecimals = 2;

constexpr int kLeftLabel = 1;
constexpr int kLeftValue = 30;
constexpr int kRightLabel = 40;
constexpr int kRightValue = 70;
constexpr int kAfterLabel = 0;

// The earnings and book value per share that several figures build on, as
// their own guarded functions give them.
FigureResult EpsFigure(const CompanyRecord& c) {
  return EarningsPerShare(c.NetIncome, c.SharesOutstanding);
}
FigureResult BvpsFigure(const CompanyRecord& c) {
  return BookValuePerShare(c.StockholderEquity, c.SharesOutstanding);
}
Real Eps(const CompanyRecord& c) { return EpsFigure(c).value; }
Real Bvps(const CompanyRecord& c) { return BvpsFigure(c).value; }

}  // namespace

constinit const std::array<ReportFigure, kReportFigureCount> kReportFigures = {{
    {1, "Current Price        ", 7, kLeftLabel, kLeftValue, 4,
     [](const CompanyRecord& c) { return FigureResult{c.StockPrice}; }},
    {2, "Price to Earnings     ", 7, kRightLabel, kRightValue, 4,
     [](const CompanyRecord& c) { return PriceToEarnings(c.StockPrice, Eps(c)); }},
    {3, "Current Dividend     ", 8, kLeftLabel, kLeftValue, 4,
     [](const CompanyRecord& c) { return FigureResult{c.Dividend}; }},
    {4, "Price to Sales        ", 8, kRightLabel, kRightValue, 4,
     [](const CompanyRecord& c) {
       return PriceToSales(c.StockPrice, c.SharesOutstanding, c.GrossIncome);
     }},
    {5, "Dividend Yield       ", 9, kLeftLabel, kLeftValue, 3,
     [](const CompanyRecord& c) { return DividendYield(c.Dividend, c.StockPrice); }},
    {6, "Price to Dividend     ", 9, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return PriceToDividend(c.StockPrice, c.Dividend); }},
    {7, "Earnings Yield       ", 10, kLeftLabel, kLeftValue, 3,
     [](const CompanyRecord& c) { return EarningsYield(Eps(c), c.StockPrice); }},
    {8, "Price to Book Value   ", 10, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return PriceToBookValue(c.StockPrice, Bvps(c)); }},
    {9, "Earnings per Share   ", 11, kLeftLabel, kLeftValue, 3, EpsFigure},
    {10, "Dividend Payout Ratio ", 11, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return DividendPayoutRatio(Eps(c), c.Dividend); }},
    {11, "Book Value Per Share ", 12, kLeftLabel, kLeftValue, 4, BvpsFigure},
    {12, "Sales Per Share       ", 12, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return SalesPerShare(c.GrossIncome, c.SharesOutstanding); }},
    {13, "Profit Margin        ", 15, kLeftLabel, kLeftValue, 3,
     [](const CompanyRecord& c) { return ProfitMargin(c.NetIncome, c.GrossIncome); }},
    {14, "Return On Investments ", 15, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return ReturnOnInvestments(c.NetIncome, c.TotalAssets); }},
    {15, "Current Ratio        ", 16, kLeftLabel, kLeftValue, 2,
     [](const CompanyRecord& c) { return CurrentRatio(c.CurrentAssets, c.CurrentLiabilities); }},
    {16, "Return On Equity      ", 16, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return ReturnOnEquity(c.NetIncome, c.StockholderEquity); }},
    {17, "Quick Ratio          ", 17, kLeftLabel, kLeftValue, 2,
     [](const CompanyRecord& c) {
       return QuickRatio(c.CurrentAssets, c.Inventory, c.CurrentLiabilities);
     }},
    {18, "Avg Collection Period ", 17, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) {
       return AvgCollectionPeriod(c.AccountsReceivable, c.GrossIncome);
     }},
    {19, "Fixed Asset Turnover ", 18, kLeftLabel, kLeftValue, 3,
     [](const CompanyRecord& c) { return FixedAssetTurnover(c.GrossIncome, c.FixedAssets); }},
    {20, "Total Asset Turnover  ", 18, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return TotalAssetTurnover(c.GrossIncome, c.TotalAssets); }},
    {21, "Market Value         ", 19, kLeftLabel, kAfterLabel, 12,
     [](const CompanyRecord& c) { return MarketValue(c.StockPrice, c.SharesOutstanding); }},
    {22, "Reinvestment Rate     ", 19, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return ReinvestmentRate(Eps(c), c.Dividend, Bvps(c)); }},
    {23, "Inventory Turnover   ", 20, kLeftLabel, kLeftValue, 3,
     [](const CompanyRecord& c) { return InventoryTurnover(c.GrossIncome, c.Inventory); }},
    {24, "Times Interest Earned ", 20, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) {
       return TimesInterestEarned(c.IncomeBeforeInterestAndTaxes, c.InterestExpense);
     }},
    {25, "Debt To Total Assets ", 21, kLeftLabel, kLeftValue, 3,
     [](const CompanyRecord& c) { return DebtToTotalAssets(c.TotalDebt, c.TotalAssets); }},
    {26, "Debt To Equity        ", 21, kRightLabel, kRightValue, 3,
     [](const CompanyRecord& c) { return DebtToEquity(c.TotalDebt, c.StockholderEquity); }},
}};

std::string FigureText(Real value, int width) {
  return platform::FormatFixed(value, width, kDecimals);
}

std::string_view FigureLabel(const ReportFigure& figure) {
  return figure.label.substr(0, figure.label.find_last_not_of(' ') + 1);
}

std::string FigureName(const ReportFigure& figure) {
  std::string name;
  for (char c : FigureLabel(figure)) {
    name += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// The cursor moves and colour changes are exactly these; where a step sets no
// colour the one in effect stays. Nothing ends a line, so the window never
// scrolls; a value too long for its place runs on and wraps like any text.
void DrawReport() {
  platform::ClearWindow();

  MoveCursor(kTitlePlace.column, kTitlePlace.row);
  SetForeground(kYellow);
  WriteText(kReportTitle);

  MoveCursor(kNamePlace.column, kNamePlace.row);
  SetForeground(kWhite);
  WriteText(Company.CompanyName);
  MoveCursor(kTickerLabelPlace.column, kTickerLabelPlace.row);
  SetForeground(kYellow);
  WriteText(kTickerLabel);
  SetForeground(kWhite);
  WriteText(Company.Ticker);
  MoveCursor(kDateLabelPlace.column, kDateLabelPlace.row);
  SetForeground(kYellow);
  SetBackground(kBlack);
  WriteText(kDateLabel);
  MoveCursor(kDatePlace.column, kDatePlace.row);
  SetForeground(kWhite);
  WriteText(Company.DataDate);

  for (const ReportFigure& figure : kReportFigures) {
    MoveCursor(figure.labelColumn, figure.row);
    SetForeground(kYellow);
    SetBackground(kBlack);
    WriteText(figure.label);
    if (figure.valueColumn != kAfterLabel) MoveCursor(figure.valueColumn, figure.row);
    SetForeground(kWhite);
    WriteText(FigureText(figure.compute(Company).value, figure.width));
  }

  MoveCursor(1, 23);
  SetForeground(kWhite);
  SetBackground(kBlack);
  WriteText(" Press Any Key To Return To Main menu");
}

void ShowReport() {
  DrawReport();
  platform::GetWholeKey();  // not used
}

}  // namespace quillmark::analysis
