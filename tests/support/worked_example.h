// The worked example: the company texts as a user types them on the two
// input screens, and the report window they give (rows 1 to 23 of the
// window's interior, trailing blanks cut).
#pragma once

#include <string>
#include <vector>

namespace quillmark::testing {

inline const std::vector<std::string> kWorkedExampleScreenOne = {
    "Example Corporation", "EXC", "12/31/89", "50", "2", "10", "200", "25", "400", "150"};
// The last field, the preferred stock obligation, starts as "1" and is
// emptied before its "0" is typed.
inline const std::vector<std::string> kWorkedExampleScreenTwo = {"75",  "250", "180", "36", "50",
                                                                 "100", "40",  "8",   "0"};

inline const std::vector<std::string> kWorkedExampleReport = {
    "                    Quillmark Version 2.0 Report",
    "",
    " Example Corporation         Ticker EXC          Data Date 12/31/89",
    "",
    "",
    "",
    "Current Price                50.00     Price to Earnings             20.00",
    "Current Dividend             2.00      Price to Sales                2.50",
    "Dividend Yield               4.00      Price to Dividend             25.00",
    "Earnings Yield               5.00      Price to Book Value           2.00",
    "Earnings per Share           2.50      Dividend Payout Ratio         80.00",
    "Book Value Per Share         25.00     Sales Per Share               20.00",
    "",
    "",
    "Profit Margin                12.50     Return On Investments         6.25",
    "Current Ratio                2.00      Return On Equity              10.00",
    "Quick Ratio                  1.33      Avg Collection Period         64.80",
    "Fixed Asset Turnover         1.11      Total Asset Turnover          0.50",
    "Market Value               500.00      Reinvestment Rate             2.00",
    "Inventory Turnover           4.00      Times Interest Earned         5.00",
    "Debt To Total Assets         25.00     Debt To Equity                40.00",
    "",
    " Press Any Key To Return To Main menu",
};

}  // namespace quillmark::testing
