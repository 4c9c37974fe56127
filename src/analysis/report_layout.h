// The report's page: where its title, header and 26 figures stand.
//
// The report screen and the printed report lay a company out alike, from
// these places: window-relative columns and rows of the inside of the Enter
// Data window, 78 by 23.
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
inline constexpr int kAfterLabel = 0;
struct ReportFigure {
  const Figure* figure;
  int row;
  int labelColumn;
  int valueColumn;  // kAfterLabel: directly after the label, no cursor move
  int width;        // the value's field width; 2 decimals
};
// In report order, one per figure of kFigures.
extern const std::array<ReportFigure, kReportFigureCount> kReportFigures;

// The label as the report writes it: "Price to Earnings     ".
std::string ReportLabel(const ReportFigure& place);

// What the report shows for a figure that is not available (ShownFigure).
inline constexpr std::string_view kNotAvailableText = "n/a";

}  // namespace quillmark::analysis
