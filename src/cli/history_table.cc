/*
 * Lays out one company's years as text, two lines per figure, with a bar chart below. HistoryTable
 * first measures the texts to get the column widths, then settles how many of the latest years
 * fit, and last writes the lines, the chart covering the same years as the table. The same helpers
 * make the texts for measuring and for writing, so the widths agree with what is printed.
 */
#include "cli/history_table.h"

#include <algorithm>
#include <cstddef>

#include "analysis/figure_table.h"
#include "cli/bar_chart.h"
#include "cli/short_number.h"

namespace quillmark::cli {
namespace {

constexpr int kColumnGap = 2;
constexpr int kNarrowColumnGap = 1;
constexpr int kChartField = 40;  // the bars' field, at most
constexpr int kNarrowestChartField = 3;
constexpr std::string_view kCagrHeading = "5y CAGR";
constexpr std::string_view kMissing = "-";
const Real kShortFrom = Real::FromInteger(1000);  // where ShortFigureText shortens

constexpr std::string_view kBold = "1";
constexpr std::string_view kDim = "2";
constexpr std::string_view kRed = "31";
constexpr std::string_view kGreen = "32";

// A negative count gives no blanks; cast to std::size_t as it is, it would ask for a huge string.
std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

std::string ValueText(const std::optional<Real>& value) {
  if (!value) return std::string(kMissing);
  if (value->IsOverflow()) return analysis::FigureText(*value, 0);
  return ShortFigureText(*value);
}

// A change or a rate: its sign always shown, one decimal below 1000 so
// that seven columns hold it ("-150.0%", "+4.9K%"), then "%".
std::string PercentText(const std::optional<Real>& value) {
  if (!value) return std::string(kMissing);
  if (value->IsOverflow()) return analysis::FigureText(*value, 0);
  // Strictly between -1000 and 1000: 999 becomes "+999.0%", while 1000 and -1000 already go to
  // ShortFigureText.
  const bool small = *value<kShortFrom&& * value> - kShortFrom;
  const std::string text = small ? base::FormatFixed(*value, 0, 1) : ShortFigureText(*value);
  // A negative number brings its own sign and zero gets none, so only numbers above zero are given
  // a "+".
  return (value->IsNegative() || value->IsZero() ? "" : "+") + text + "%";
}

std::string_view ColourOf(const std::optional<Real>& value) {
  if (!value || value->IsOverflow()) return kDim;
  return value->IsNegative() ? kRed : "";
}

void EndLine(std::string& line, std::string& out) {
  // For a line of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole line is erased and an empty one is written.
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
  line.clear();
}

}  // namespace

std::string HistoryTable(const std::string& title, const std::vector<std::string>& years,
                         const std::vector<HistoryRow>& rows, const HistoryChart& chart, int width,
                         TableLook look) {
  // Widths are taken from the bare text and painting comes last, since colour codes take up no
  // columns.
  const auto paint = [&look](std::string_view text, std::string_view sgr) {
    return Painted(text, sgr, look.colour);
  };
  int labelWidth = TextWidth(chart.label);
  int cagrWidth = TextWidth(kCagrHeading);
  std::vector<int> columnWidths;
  columnWidths.reserve(years.size());
  for (const std::string& year : years) columnWidths.push_back(TextWidth(year));
  for (const HistoryRow& row : rows) {
    labelWidth = std::max(labelWidth, TextWidth(row.label));
    cagrWidth = std::max(cagrWidth, TextWidth(PercentText(row.cagr)));
    for (std::size_t i = 0; i < years.size(); ++i) {
      columnWidths[i] = std::max({columnWidths[i], TextWidth(ValueText(row.values[i])),
                                  TextWidth(PercentText(row.changes[i]))});
    }
  }
  // The latest years that fit, at the wider gap where that fits as many.
  const auto yearsThatFit = [&](int gap) {
    int total = labelWidth + gap + cagrWidth;
    std::size_t count = 0;
    while (count < years.size()) {
      const int more = gap + columnWidths[years.size() - 1 - count];
      // The latest year is taken even if it is too wide, so the table has at least one year.
      if (count > 0 && total + more > width) break;
      total += more;
      ++count;
    }
    return count;
  };
  int gap = kColumnGap;
  std::size_t shown = yearsThatFit(kColumnGap);
  // With labels of 12 columns, a rate of 7 and years of 7, a width of 80 holds six years at the
  // wide gap (21 + 6 * 9 = 75) but seven at the narrow one (20 + 7 * 8 = 76), so the narrow gap is
  // taken if there is a seventh year.
  if (yearsThatFit(kNarrowColumnGap) > shown) {
    gap = kNarrowColumnGap;
    shown = yearsThatFit(kNarrowColumnGap);
  }
  const std::size_t first = years.size() - shown;
  const auto rightAligned = [&](std::string_view text, int columns, std::string_view sgr) {
    return Blanks(gap + columns - TextWidth(text)) + paint(text, sgr);
  };

  std::string out;
  std::string line = paint(title, kBold);
  EndLine(line, out);
  line = Blanks(labelWidth);
  for (std::size_t i = first; i < years.size(); ++i) {
    line += rightAligned(years[i], columnWidths[i], kBold);
  }
  line += rightAligned(kCagrHeading, cagrWidth, kBold);
  EndLine(line, out);
  for (const HistoryRow& row : rows) {
    line = row.label + Blanks(labelWidth - TextWidth(row.label));
    for (std::size_t i = first; i < years.size(); ++i) {
      line += rightAligned(ValueText(row.values[i]), columnWidths[i], ColourOf(row.values[i]));
    }
    line += rightAligned(PercentText(row.cagr), cagrWidth, ColourOf(row.cagr));
    EndLine(line, out);
    line = Blanks(labelWidth);
    for (std::size_t i = first; i < years.size(); ++i) {
      line += rightAligned(PercentText(row.changes[i]), columnWidths[i], ColourOf(row.changes[i]));
    }
    EndLine(line, out);
  }

  // The chart: a line for each year shown, its bar measured against them all.
  std::vector<Real> charted;
  int yearWidth = 0, valueWidth = 0;
  for (std::size_t i = first; i < years.size(); ++i) {
    if (chart.values[i]) charted.push_back(*chart.values[i]);
    yearWidth = std::max(yearWidth, TextWidth(years[i]));
    valueWidth = std::max(valueWidth, TextWidth(ValueText(chart.values[i])));
  }
  const BarScale scale = ScaleOfRow(charted);
  // For 80 columns, years of 4 and values of 6, 66 columns are left and the field is held to 40.
  // For 15 columns 1 is left and raised to 3, so the line then runs past the width.
  const int field = std::clamp(width - yearWidth - valueWidth - 2 * kColumnGap,
                               kNarrowestChartField, kChartField);
  line.clear();
  EndLine(line, out);
  line = paint(chart.label, kBold);
  EndLine(line, out);
  for (std::size_t i = first; i < years.size(); ++i) {
    const std::optional<Real>& value = chart.values[i];
    line = Blanks(yearWidth - TextWidth(years[i])) + paint(years[i], kBold) + Blanks(kColumnGap);
    const BarField bar = DrawBar(value, scale, field, look.glyphs);
    line += bar.before + paint(bar.bar, value && value->IsNegative() ? kRed : kGreen) + bar.after;
    line += rightAligned(ValueText(value), valueWidth, ColourOf(value));
    EndLine(line, out);
  }
  return out;
}

}  // namespace quillmark::cli
