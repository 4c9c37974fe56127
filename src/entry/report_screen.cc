#include "entry/report_screen.h"

#include <string>

#include "analysis/figures.h"
#include "analysis/report_layout.h"
#include "base/utf8.h"
#include "platform/console.h"
#include "winkit/palette.h"

namespace quillmark::entry {
namespace {

using analysis::FigureResult;
using analysis::FigureText;
using analysis::kAfterLabel;
using analysis::kDateLabel;
using analysis::kDateLabelPlace;
using analysis::kDatePlace;
using analysis::kNamePlace;
using analysis::kNotAvailableText;
using analysis::kReportFigures;
using analysis::kReportTitle;
using analysis::kTickerLabel;
using analysis::kTickerLabelPlace;
using analysis::kTitlePlace;
using analysis::ReportFigure;
using analysis::ReportLabel;
using analysis::ShownFigure;
using platform::MoveCursor;
using platform::SetBackground;
using platform::SetForeground;
using platform::WriteText;

// A figure's value, or "n/a", right-aligned in `width` cells.
std::string ValueText(const FigureResult& shown, int width) {
  if (!shown.noValue) return FigureText(shown.value, width);
  std::string text(kNotAvailableText);
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

// The cursor moves and colour changes are exactly these; where a step sets no
// colour the one in effect stays. Nothing ends a line, so the window never
// scrolls; a value too long for its place runs on and wraps like any text.
void DrawReport(const analysis::CompanyRecord& record, analysis::TextSet blanks) {
  platform::ClearWindow();

  MoveCursor(kTitlePlace.column, kTitlePlace.row);
  SetForeground(winkit::kYellow);
  WriteText(kReportTitle);

  MoveCursor(kNamePlace.column, kNamePlace.row);
  SetForeground(winkit::kWhite);
  WriteText(base::ScreenText(record.CompanyName));
  MoveCursor(kTickerLabelPlace.column, kTickerLabelPlace.row);
  SetForeground(winkit::kYellow);
  WriteText(kTickerLabel);
  SetForeground(winkit::kWhite);
  WriteText(record.Ticker);
  MoveCursor(kDateLabelPlace.column, kDateLabelPlace.row);
  SetForeground(winkit::kYellow);
  SetBackground(winkit::kBlack);
  WriteText(kDateLabel);
  MoveCursor(kDatePlace.column, kDatePlace.row);
  SetForeground(winkit::kWhite);
  WriteText(record.DataDate);

  for (const ReportFigure& place : kReportFigures) {
    MoveCursor(place.labelColumn, place.row);
    SetForeground(winkit::kYellow);
    SetBackground(winkit::kBlack);
    WriteText(ReportLabel(place));
    if (place.valueColumn != kAfterLabel) MoveCursor(place.valueColumn, place.row);
    SetForeground(winkit::kWhite);
    WriteText(ValueText(ShownFigure(*place.figure, record, blanks), place.width));
  }

  MoveCursor(1, 23);
  SetForeground(winkit::kWhite);
  SetBackground(winkit::kBlack);
  WriteText(" Press Any Key To Return To Main menu");
}

void ShowReport(const analysis::CompanyRecord& record, analysis::TextSet blanks) {
  DrawReport(record, blanks);
  platform::GetWholeKey();  // not used
}

}  // namespace quillmark::entry
