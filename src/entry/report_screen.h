// The report screen: the 26 figures of the company record on one page.
//
// The page is written through the console into its current window (the inside
// of the Enter Data window, 78 by 23), at the places of the report's layout
// (analysis/report_layout.h). Each figure is computed as its line is written
// and kept nowhere. Values are written in the fixed-point form with 2
// decimals, right-aligned in their width; a longer value is written whole and
// runs on, wrapping at the window's edge, under whatever is written after it.
// An overflowing figure reads "Overflow", and one that is not available
// (ShownFigure) "n/a", right-aligned in its width.
#pragma once

#include "analysis/company.h"
#include "analysis/figure_table.h"

namespace quillmark::entry {

// Clears the console window in the attribute in effect and writes the report
// of `record`, whose figure texts `blanks` are blank, into it; the cursor is
// left after the prompt.
void DrawReport(const analysis::CompanyRecord& record, analysis::TextSet blanks);
// DrawReport, then waits for one key and takes it whole.
void ShowReport(const analysis::CompanyRecord& record, analysis::TextSet blanks);

}  // namespace quillmark::entry
