// The report: the 26 figures of the company record on one page.
//
// The page is written through the console into its current window (the inside
// of the Enter Data window, 78 by 23), positions window-relative. Each figure
// is computed as its line is written and kept nowhere. Values are written in
// the fixed-point form with 2 decimals, right-aligned in their width; a longer
// value is written whole and runs on, wrapping at the window's edge, under
// whatever is written after it. An overflowing figure reads "Overflow".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/company.h"
#include "analysis/figures.h"

namespace quillmark::analysis {

// The title and header: each text's window-relative place. The ticker stands
// directly after its label.
struct ReportPlace {
  int column;
  int row;
};
inline constexpr std::string_view kReportTitle = "   Quillmark Version 2.0 Report ";
inline constexpr ReportPlace kTitlePlace{18, 1};
inline constexpr ReportPlace kNamePlace{2, 3};
inline constexpr std::string_view kTickerLabel = "Ticker ";
inline constexpr ReportPlace kTickerLabelPlace{30, 3};
inline constexpr std::string_view kDateLabel = "Data Date";
inline constexpr ReportPlace kDateLabelPlace{50, 3};
inline constexpr ReportPlace kDatePlace{60, 3};
// The last row that holds a figure.
inline constexpr int kLastFigureRow = 21;

// One line of the report: where its label and value stand (window-relative
// column and row), how wide the value is written, and how it is computed.
struct ReportFigure {
  int number;              // 1 to 26, report order
  std::string_view label;  // with its trailing blanks
  int row;
  int labelColumn;
  int valueColumn;                                // 0: directly after the label, no cursor move
  int width;                                      // the value's field width; 2 decimals
  FigureResult (*compute)(const CompanyRecord&);  // guarded for a guard's 0
};
inline constexpr int kReportFigureCount = 26;
extern const std::array<ReportFigure, kReportFigureCount> kReportFigures;

// A figure's value as the report writes it: 2 decimals, right-aligned in
// `width` (0: no blanks added), "Overflow" for an overflow.
std::string FigureText(Real value, int width);
// The label without its trailing blanks: "Price to Earnings".
std::string_view FigureLabel(const ReportFigure& figure);
// The label as a stable name for scripts, lower case with '_' for each
// blank: "price_to_earnings".
std::string FigureName(const ReportFigure& figure);

// Clears the console window in the attribute in effect and writes the report
// of `Company` into it; the cursor is left after the prompt.
// REQUIRES: CompanyStored.
void DrawReport();
// DrawReport, then waits for one key and takes it whole.
void ShowReport();

}  // namespace quillmark::analysis
