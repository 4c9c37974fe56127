/*
 * Writes a company's report into the console window as a series of cursor moves, colour changes
 * and texts. Title and header come first; then a loop walks the table of places, pads a figure's
 * label, computes its value and writes both. The console carries cursor and colours from one call
 * to the next, so the order of calls matters: a text written without a move continues where the
 * last one ended.
 */
#include "analysis/report.h"

#include "analysis/figures.h"
#include "platform/console.h"
#include "base/utf8.h"

namespace quillmark::analysis {
namespace {

using platform::MoveCursor;
using platform::SetBackground;
using platform::SetForeground;
using platform::WriteText;

constexpr int kBlack = 0;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

constexpr int kLeftLabel = 1;
constexpr int kLeftValue = 30;
constexpr int kRightLabel = 40;
constexpr int kRightValue = 70;
// Stands in the table where a value column would; the real columns start at 1, so 0 cannot be
// mistaken for one.
constexpr int kAfterLabel = 0;
// The labels of each column are padded to one width.
constexpr std::size_t kLeftLabelWidth = 21;
// Right labels fill columns 40 to 61, clear of the values at 70.
constexpr std::size_t kRightLabelWidth = 22;

// A figure's value, or "n/a", right-aligned in `width` cells.
std::string ValueText(const FigureResult& shown, int width) {
  if (!shown.noValue) return FigureText(shown.value, width);
  std::string text(kNotAvailableText);
  // The test keeps the unsigned subtraction from wrapping: in width 4 the text becomes " n/a",
  // while in width 2, as for figures 15 and 17, it is already longer and stays whole.
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// Figures are numbered from 1, so F(1) points at kFigures[0].
constexpr const Figure* F(int number) { return &kFigures[static_cast<std::size_t>(number - 1)]; }

}  // namespace

// Rows 13 and 14 stay empty between two groups of figures. Figure 21 has no value column: its
// label fills columns 1 to 21 and its 12 cells run from 22 to 33, ending where a value of width 4
// at column 30 ends.
constinit const std::array<ReportFigure, kReportFigureCount> kReportFigures = {{
    {F(1), 7, kLeftLabel, kLeftValue, 4},     {F(2), 7, kRightLabel, kRightValue, 4},
    {F(3), 8, kLeftLabel, kLeftValue, 4},     {F(4), 8, kRightLabel, kRightValue, 4},
    {F(5), 9, kLeftLabel, kLeftValue, 3},     {F(6), 9, kRightLabel, kRightValue, 3},
    {F(7), 10, kLeftLabel, kLeftValue, 3},    {F(8), 10, kRightLabel, kRightValue, 3},
    {F(9), 11, kLeftLabel, kLeftValue, 3},    {F(10), 11, kRightLabel, kRightValue, 3},
    {F(11), 12, kLeftLabel, kLeftValue, 4},   {F(12), 12, kRightLabel, kRightValue, 3},
    {F(13), 15, kLeftLabel, kLeftValue, 3},   {F(14), 15, kRightLabel, kRightValue, 3},
    {F(15), 16, kLeftLabel, kLeftValue, 2},   {F(16), 16, kRightLabel, kRightValue, 3},
    {F(17), 17, kLeftLabel, kLeftValue, 2},   {F(18), 17, kRightLabel, kRightValue, 3},
    {F(19), 18, kLeftLabel, kLeftValue, 3},   {F(20), 18, kRightLabel, kRightValue, 3},
    {F(21), 19, kLeftLabel, kAfterLabel, 12}, {F(22), 19, kRightLabel, kRightValue, 3},
    {F(23), 20, kLeftLabel, kLeftValue, 3},   {F(24), 20, kRightLabel, kRightValue, 3},
    {F(25), 21, kLeftLabel, kLeftValue, 3},   {F(26), 21, kRightLabel, kRightValue, 3},
}};

std::string ReportLabel(const ReportFigure& place) {
  std::string label(place.figure->label);
  // Padding puts a value written directly after its label in a fixed column; resize would also cut
  // a label longer than the width.
  label.resize(place.labelColumn == kLeftLabel ? kLeftLabelWidth : kRightLabelWidth, ' ');
  return label;
}

// The cursor moves and colour changes are exactly these; where a step sets no
// colour the one in effect stays. Nothing ends a line, so the window never
// scrolls; a value too long for its place runs on and wraps like any text.
void DrawReport(const CompanyRecord& record, TextSet blanks) {
  platform::ClearWindow();

  MoveCursor(kTitlePlace.column, kTitlePlace.row);
  SetForeground(kYellow);
  WriteText(kReportTitle);

  MoveCursor(kNamePlace.column, kNamePlace.row);
  SetForeground(kWhite);
  WriteText(base::ScreenText(record.CompanyName));
  MoveCursor(kTickerLabelPlace.column, kTickerLabelPlace.row);
  SetForeground(kYellow);
  WriteText(kTickerLabel);
  SetForeground(kWhite);
  WriteText(record.Ticker);
  MoveCursor(kDateLabelPlace.column, kDateLabelPlace.row);
  SetForeground(kYellow);
  SetBackground(kBlack);
  WriteText(kDateLabel);
  MoveCursor(kDatePlace.column, kDatePlace.row);
  SetForeground(kWhite);
  WriteText(record.DataDate);

  for (const ReportFigure& place : kReportFigures) {
    MoveCursor(place.labelColumn, place.row);
    SetForeground(kYellow);
    SetBackground(kBlack);
    WriteText(ReportLabel(place));
    // Without the move the value starts in the cell after the padded label.
    if (place.valueColumn != kAfterLabel) MoveCursor(place.valueColumn, place.row);
    SetForeground(kWhite);
    WriteText(ValueText(ShownFigure(*place.figure, record, blanks), place.width));
  }

  // Row 23 is the window's last; the prompt's 37 characters end well before its right edge, so
  // writing it does not scroll the page.
  MoveCursor(1, 23);
  SetForeground(kWhite);
  SetBackground(kBlack);
  WriteText(" Press Any Key To Return To Main menu");
}

void ShowReport(const CompanyRecord& record, TextSet blanks) {
  DrawReport(record, blanks);
  platform::GetWholeKey();  // not used
}

}  // namespace quillmark::analysis
