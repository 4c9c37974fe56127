/*
 * Lays out and writes the comparison as one or more tables, each with number columns on the left
 * and a bar chart on the right. Measure splits the columns into groups that fit the width and
 * settles one set of sizes for all of them; WriteGroup then prints one table for each group from
 * that Layout. Widths are counted in terminal columns of the plain text, so padding is worked out
 * apart from the colour codes.
 */
#include "cli/compare_table.h"

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"

namespace quillmark::cli {
namespace {

// Columns stand two apart, or one apart when that fits more files in a table.
constexpr int kColumnGap = 2;
constexpr int kNarrowColumnGap = 1;
constexpr int kFieldGap = 1;
constexpr int kNarrowestField = 3;
constexpr int kWidestField = 12;
constexpr std::string_view kMedianHeading = "Median";

// SGR parameters.
constexpr std::string_view kBold = "1";
constexpr std::string_view kDim = "2";
constexpr std::string_view kRed = "31";
constexpr std::string_view kGreen = "32";

struct Group {
  std::size_t first;
  // One past the last column, so a group of columns 0 to 2 is {0, 3}.
  std::size_t end;
  std::size_t size() const { return end - first; }
};

struct Layout {
  int columnGap = kColumnGap;
  int labelWidth = 0;
  std::vector<int> columnWidths;
  int medianWidth = 0;
  std::vector<Group> groups;
  int fieldWidth = 0;
  bool numberedFields = false;  // the chart's fields headed 1, 2, ... in each table
};

// The columns a character takes on the terminal, as the user's locale
// tells (a combining mark none, a wide character two); one where it cannot.
int ColumnsOf(char32_t character) {
  if (character < 0x80) return 1;
  const int columns = ::wcwidth(static_cast<wchar_t>(character));
  // wcwidth answers -1 for a character it cannot print; a negative width would upset the sums.
  return columns < 0 ? 1 : columns;
}

int Width(std::string_view text) { return TextWidth(text); }

// As much of `text` as fits `width` columns, never a character cut, with
// the marks that combine with the last character kept.
std::string_view Cut(std::string_view text, int width) {
  std::size_t end = 0;
  for (int taken = 0; end < text.size();) {
    const base::Utf8Character character = base::FirstUtf8Character(text.substr(end));
    taken += ColumnsOf(character.code);
    // A wide character that would pass the edge is left out whole: two of them cut to 3 columns
    // leave one, which takes 2. Marks of no width add nothing to `taken`, so they still pass when
    // the width is used up.
    if (taken > width) break;
    end += character.length;
  }
  return text.substr(0, end);
}

std::string Blanks(int count) { return std::string(std::max(count, 0), ' '); }

class Painter {
 public:
  explicit Painter(bool colour) : colour_(colour) {}
  std::string operator()(std::string_view text, std::string_view sgr) const {
    return Painted(text, sgr, colour_);
  }

 private:
  bool colour_;
};

std::string_view CellColour(const CompareCell& cell) {
  // No value covers both the missing and the overflowed cells, so both are dimmed.
  if (!cell.value) return kDim;
  return cell.value->IsNegative() ? kRed : "";
}

Layout Measure(const std::vector<CompareColumn>& columns, const std::vector<CompareRow>& rows,
               int width, int columnGap) {
  Layout layout;
  layout.columnGap = columnGap;
  layout.medianWidth = Width(kMedianHeading);
  int widestUncut = 0;
  for (const CompareColumn& column : columns) {
    layout.columnWidths.push_back(std::max(Width(column.heading), Width(column.date)));
    if (!column.cuttable) widestUncut = std::max(widestUncut, Width(column.heading));
  }
  for (const CompareRow& row : rows) {
    layout.labelWidth = std::max(layout.labelWidth, Width(row.label));
    layout.medianWidth = std::max(layout.medianWidth, Width(row.median.text));
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      // The cell's index picks the column, so a row must not have more cells than there are
      // columns; WriteGroup in turn needs a cell for each column.
      layout.columnWidths[i] = std::max(layout.columnWidths[i], Width(row.cells[i].text));
    }
  }

  // The labels, the group's number columns, and the median in the last group.
  const auto numbersWidth = [&](Group group) {
    // Labels of 10 columns, files of 6 and 8, a median of 6 and a gap of 2 make 10 + 8 + 10 + 8 =
    // 36.
    int total = layout.labelWidth;
    for (std::size_t i = group.first; i < group.end; ++i) {
      total += columnGap + layout.columnWidths[i];
    }
    if (group.end == columns.size()) total += columnGap + layout.medianWidth;
    return total;
  };
  const auto chartWidth = [columnGap](Group group, int field) {
    const int fields = static_cast<int>(group.size());
    // Three fields of 12 after a gap of 2 take 2 + 36 + 2 = 40, as a field gap stands only between
    // fields.
    return columnGap + fields * field + (fields - 1) * kFieldGap;
  };

  // A group starts with one file whether or not that fits, so the split always moves on and no
  // group is empty. It then grows while the next file still leaves room for the narrowest chart
  // fields.
  for (Group group{0, 1}; group.first < columns.size(); group = {group.end, group.end + 1}) {
    while (group.end < columns.size() &&
           numbersWidth({group.first, group.end + 1}) +
                   chartWidth({group.first, group.end + 1}, kNarrowestField) <=
               width) {
      ++group.end;
    }
    layout.groups.push_back(group);
  }

  layout.fieldWidth = kWidestField;
  for (const Group group : layout.groups) {
    const int fields = static_cast<int>(group.size());
    // With a field width of 0, chartWidth counts the gaps alone. At width 60, with numbers of 36
    // and two files, 60 - 36 - 3 = 21 columns are spare, which gives fields of 10.
    const int spare = width - numbersWidth(group) - chartWidth(group, 0);
    // The tightest group decides, so that bars have the same length in all tables and can be
    // compared between them.
    layout.fieldWidth = std::min(layout.fieldWidth, spare / fields);
  }
  // A lone file too wide for the table can leave a small or even negative share; the field then
  // keeps its least width and the lines run past the edge.
  layout.fieldWidth = std::max(layout.fieldWidth, kNarrowestField);
  // The number columns name the files whole, so a chart too narrow for a
  // heading it may not cut numbers its fields instead of fitting fewer files.
  layout.numberedFields = widestUncut > layout.fieldWidth;
  return layout;
}

void EndLine(std::string& line, std::string& out) {
  // On a line of blanks alone the search gives npos, and adding 1 wraps to 0, so the whole line is
  // erased and an empty one is written.
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
  line.clear();
}

void WriteGroup(const std::vector<CompareColumn>& columns, const std::vector<CompareRow>& rows,
                const Layout& layout, Group group, const TableLook& look, std::string& out) {
  const Painter paint(look.colour);
  const bool withMedian = group.end == columns.size();
  const auto rightAligned = [&](std::string_view text, int width, std::string_view sgr) {
    // The blanks stand outside the painted text, and the width is taken before painting, because
    // the escape codes take no room on the screen but would be counted.
    return Blanks(layout.columnGap + width - Width(text)) + paint(text, sgr);
  };
  std::string line;

  line = Blanks(layout.labelWidth);
  for (std::size_t i = group.first; i < group.end; ++i) {
    line += rightAligned(columns[i].heading, layout.columnWidths[i], kBold);
  }
  if (withMedian) line += rightAligned(kMedianHeading, layout.medianWidth, kBold);
  line += Blanks(layout.columnGap);
  for (std::size_t i = group.first; i < group.end; ++i) {
    if (i != group.first) line += Blanks(kFieldGap);
    const std::string fieldHeading = layout.numberedFields
                                         ? std::to_string(i - group.first + 1)
                                         : std::string(Cut(columns[i].heading, layout.fieldWidth));
    line += paint(fieldHeading, kBold) + Blanks(layout.fieldWidth - Width(fieldHeading));
  }
  EndLine(line, out);

  line = Blanks(layout.labelWidth);
  for (std::size_t i = group.first; i < group.end; ++i) {
    line += rightAligned(columns[i].date, layout.columnWidths[i], kBold);
  }
  EndLine(line, out);

  for (const CompareRow& row : rows) {
    // The scale comes from all the row's cells, not just this group's, so a bar means the same
    // amount in each table.
    std::vector<Real> values;
    for (const CompareCell& cell : row.cells) {
      if (cell.value) values.push_back(*cell.value);
    }
    const BarScale scale = ScaleOfRow(values);

    line = row.label + Blanks(layout.labelWidth - Width(row.label));
    for (std::size_t i = group.first; i < group.end; ++i) {
      line += rightAligned(row.cells[i].text, layout.columnWidths[i], CellColour(row.cells[i]));
    }
    if (withMedian) {
      line += rightAligned(row.median.text, layout.medianWidth, CellColour(row.median));
    }
    line += Blanks(layout.columnGap);
    for (std::size_t i = group.first; i < group.end; ++i) {
      if (i != group.first) line += Blanks(kFieldGap);
      const std::optional<Real> value = row.cells[i].value;
      const BarField field = DrawBar(value, scale, layout.fieldWidth, look.glyphs);
      const bool negative = value && value->IsNegative();
      // Only the bar itself is coloured; the parts around it are added plain.
      line += field.before + paint(field.bar, negative ? kRed : kGreen) + field.after;
    }
    EndLine(line, out);
  }
}

}  // namespace

int TextWidth(std::string_view text) {
  int columns = 0;
  while (!text.empty()) {
    const base::Utf8Character character = base::FirstUtf8Character(text);
    columns += ColumnsOf(character.code);
    text.remove_prefix(character.length);
  }
  return columns;
}

std::string Painted(std::string_view text, std::string_view sgr, bool colour) {
  // Empty text gets no codes, so a field without a bar adds no stray escapes.
  if (!colour || sgr.empty() || text.empty()) return std::string(text);
  // "Median" in bold becomes ESC[1mMedianESC[m; the closing code, without a number, resets all
  // attributes.
  return "\x1b[" + std::string(sgr) + "m" + std::string(text) + "\x1b[m";
}

std::string CompareTable(const std::vector<CompareColumn>& columns,
                         const std::vector<CompareRow>& rows, int width, TableLook look) {
  // Closer columns are worth it for fewer tables, or for tickers over the bars.
  Layout layout = Measure(columns, rows, width, kColumnGap);
  // A single table whose fields carry headings cannot be improved, so the second measuring is
  // skipped.
  if (layout.groups.size() > 1 || layout.numberedFields) {
    Layout narrow = Measure(columns, rows, width, kNarrowColumnGap);
    const bool fewerTables = narrow.groups.size() < layout.groups.size();
    const bool namedFields = narrow.groups.size() == layout.groups.size() &&
                             layout.numberedFields && !narrow.numberedFields;
    // The narrow layout wins with 2 tables against 3, or with equal counts if only it can show
    // headings over the bars; otherwise the roomier one stays.
    if (fewerTables || namedFields) layout = std::move(narrow);
  }
  std::string out;
  for (const Group group : layout.groups) {
    // An empty line parts the tables, with none before the first.
    if (!out.empty()) out += '\n';
    WriteGroup(columns, rows, layout, group, look, out);
  }
  return out;
}

}  // namespace quillmark::cli
