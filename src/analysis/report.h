// The report: the 26 figures of the company record on one page.
//
// The page is written through the console into its current window (the inside
// of the Enter Data window, 78 by 23), positions window-relative. Each figure
// is computed as its line is written and kept nowhere. Values are written in
// the fixed-point form with 2 decimals, right-aligned in their width; a longer
// value is written whole and runs on, wrapping at the window's edge, under
// whatever is written after it. An overflowing figure reads "Overflow", and
// one that is not available (ShownFigure) "n/a", right-aligned in its width.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/company.h"
#include "analysis/figure_table.h"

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

// Where a figure of the table stands on the report (window-relative column
// and row), and how wide its value is written. The label is the figure's own,
// padded to the width of its column's labels.
struct ReportFigure {
  const Figure* figure;
  int row;
  int labelColumn;
  int valueColumn;  // 0: directly after the label, no cursor move
  int width;        // the value's field width; 2 decimals
};
// In report order, one per figure of kFigures.
extern const std::array<ReportFigure, kReportFigureCount> kReportFigures;

// The label as the report writes it: "Price to Earnings     ".
std::string ReportLabel(const ReportFigure& place);

inline constexpr std::string_view kNotAvailableText = "n/a";

// Clears the console window in the attribute in effect and writes the report
// of `record`, whose figure texts `blanks` are blank, into it; the cursor is
// left after the prompt.
void DrawReport(const CompanyRecord& record, TextSet blanks);
// DrawReport, then waits for one key and takes it whole.
void ShowReport(const CompanyRecord& record, TextSet blanks);

}  // namespace quillmark::analysis
