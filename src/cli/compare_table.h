// The comparison table: figures in rows, files in columns, then the median
// of each row and a bar chart of it.
//
// The table is plain text, one line per figure after two heading lines (each
// file's heading, then its date), made to fit a width: the number columns are
// as wide as their widest text and right-aligned, the label column is
// left-aligned, and the chart takes the columns left over, one field per file
// between a narrowest and a widest field, each headed by its file's heading,
// cut to the field. A heading that may not be cut (a ticker) never is: when
// the fields are narrower than it, every field is headed by its column's
// place in its table instead (1, 2, ...). Columns stand two blanks apart, one
// where that fits more files in a table, or as many with whole headings over
// the fields. When not even the narrowest
// chart fits, the files are split into several tables in order, one after
// another with a blank line between them, each repeating the labels; the median
// column stands in the last of them. One field width serves every table, and
// every bar is measured against its whole row, so bars compare across tables.
// Only a table of one file may be wider than asked. No line ends in blanks. In
// colour, the headings are bold, negative numbers and bars red, positive bars
// green, and texts that are not numbers dim.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "cli/bar_chart.h"

namespace quillmark::cli {

using base::Real;

struct CompareCell {
  std::string text;           // as shown
  std::optional<Real> value;  // the number charted; none for a text that is not one
};

struct CompareColumn {
  std::string heading;
  std::string date;
  bool cuttable = true;  // false: the chart shows it whole or not at all (a ticker)
};

struct CompareRow {
  std::string label;
  std::vector<CompareCell> cells;  // one per column, in column order
  CompareCell median;
};

struct TableLook {
  BarGlyphs glyphs;
  bool colour;  // with SGR escape sequences
};

// The columns `text` takes on the terminal, as the user's locale tells (a
// combining mark none, a wide character two, a byte that is no UTF-8 one).
int TextWidth(std::string_view text);

// `text` in the SGR colour `sgr` ("1" bold, "2" dim, "31" red, "32" green)
// when `colour`, else as it is.
std::string Painted(std::string_view text, std::string_view sgr, bool colour);

// The table, every line ending with a line end.
// REQUIRES: `columns` is not empty and every row has one cell per column;
// texts are printable ASCII; no value is the overflow value.
std::string CompareTable(const std::vector<CompareColumn>& columns,
                         const std::vector<CompareRow>& rows, int width, TableLook look);

}  // namespace quillmark::cli
