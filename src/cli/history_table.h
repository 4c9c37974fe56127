// The history table: one company's figures over its years.
//
// Plain text: a title line, then the years as columns, oldest left, headed
// by their fiscal years, and a last column of each figure's 5-year compound
// rate; each figure a line of its values (short number texts, as compare
// shows them) and under it a line of the change from the year before, in
// percent with its sign and one decimal (shortened from 1000 on). As many years fit the width as
// can, the latest ones; columns stand two blanks apart, one where that fits more years. Below, a
// bar for each shown year of one figure, drawn as compare draws its bars, with the value after it.
// Values not available read "-"; no line ends in blanks. In colour the headings are bold, negative
// numbers and bars red, positive bars green, and "-" dim.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/real.h"
#include "cli/compare_table.h"

namespace quillmark::cli {

struct HistoryRow {
  std::string label;
  std::vector<std::optional<Real>> values;   // one per year, oldest first
  std::vector<std::optional<Real>> changes;  // percent, one per year
  std::optional<Real> cagr;                  // percent, of the latest year
};

struct HistoryChart {
  std::string label;
  std::vector<std::optional<Real>> values;  // one per year
};

// REQUIRES: `years` is not empty, every row and the chart have one value
// per year; texts are printable; no value is the overflow value (a change
// or a rate may be).
std::string HistoryTable(const std::string& title, const std::vector<std::string>& years,
                         const std::vector<HistoryRow>& rows, const HistoryChart& chart, int width,
                         TableLook look);

}  // namespace quillmark::cli
