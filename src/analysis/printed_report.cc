#include "analysis/printed_report.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "analysis/report_layout.h"
#include "base/blanks.h"
#include "base/utf8.h"
#include "base/whole_number.h"

namespace quillmark::analysis {

using base::TrimBlanks;
namespace {

constexpr std::string_view kPrintedBy = " by Quillmark 2.0";
constexpr std::string_view kInputHeading = "Input Figures";
constexpr std::string_view kFigureHeading = "Report Figures";
constexpr std::string_view kCurrencyLabel = "Currency ";

// Two columns of entries: a label padded to the longest of its column, a
// blank, the value right-aligned in kValueWidth; three blanks between.
constexpr std::size_t kValueWidth = 12;
constexpr std::size_t kLeftLabelWidth = 20;
constexpr std::size_t kRightLabelWidth = 30;  // "Income Before Interest & Taxes"
constexpr std::size_t kRightColumn = kLeftLabelWidth + 1 + kValueWidth + 3 + 1;

// The lines of a page, each a UTF-8 text that grows as texts are placed on
// it; rows and columns count from 1, a column holding one character.
class Page {
 public:
  // Puts `text` at `column` of `row`, or one blank after what stands there
  // when that reaches the column already.
  void Place(int row, std::size_t column, std::string_view text) {
    std::string& line = Line(row);
    const std::size_t start = column - 1;
    const std::size_t length = base::Utf8Length(line);
    if (line.empty() || length < start) {
      line.append(start - length, ' ');
    } else {
      line += ' ';
    }
    line += text;
  }

  // Appends `text` to the end of `row`, with nothing between.
  void Append(int row, std::string_view text) { Line(row) += text; }

  std::string Text() const {
    std::string text;
    for (std::string line : lines_) {
      line.erase(line.find_last_not_of(' ') + 1);
      text += line;
      text += '\n';
    }
    return text;
  }

 private:
  std::string& Line(int row) {
    const auto index = static_cast<std::size_t>(row - 1);
    if (lines_.size() <= index) lines_.resize(index + 1);
    return lines_[index];
  }

  std::vector<std::string> lines_;
};

// One entry of a column: `label`, padded to `labelWidth`, then `value`.
std::string Entry(std::string_view label, std::string_view value, std::size_t labelWidth) {
  std::string entry(TrimBlanks(label));
  if (entry.size() < labelWidth) entry.resize(labelWidth, ' ');
  entry += ' ';
  if (value.size() < kValueWidth) entry.append(kValueWidth - value.size(), ' ');
  entry += value;
  return entry;
}

void PlaceEntries(Page& page, int row, const std::string& left, const std::string& right) {
  page.Place(row, 1, left);
  page.Place(row, kRightColumn, right);
}

// An input figure as typed, without its edge blanks.
std::string InputEntry(const RecordTexts& texts, int index, std::size_t labelWidth) {
  const std::string_view text = TrimBlanks(texts[static_cast<std::size_t>(index)]);
  return Entry(kRecordFields[static_cast<std::size_t>(index)].label,
               text.empty() ? kNotAvailableText : text, labelWidth);
}

std::string FigureEntry(const ReportFigure& place, const CompanyRecord& record, TextSet missing,
                        std::size_t labelWidth) {
  const Figure& figure = *place.figure;
  const FigureResult shown = ShownFigure(figure, record, missing);
  const std::string value =
      shown.noValue ? std::string(kNotAvailableText) : FigureText(shown.value, 0);
  return Entry(figure.label, value, labelWidth);
}

// The input figures no figure is made from: the blank ones and, from a
// screen left unchecked with Esc, those that are not numbers; the screen
// takes either as 0.
TextSet MissingFigureTexts(const RecordTexts& texts) {
  TextSet missing = BlankFigureTexts(texts);
  for (int i = kFirstFigureText; i < kRecordTexts; ++i) {
    if (FindNumberFault(texts[static_cast<std::size_t>(i)])) missing |= TextBit(i);
  }
  return missing;
}

}  // namespace

std::string SourceLine(const CompanySource& source) {
  return "Source: SEC " + source.form + " " + source.accession + " filed " + source.filed;
}

std::string PrintedReport(const RecordTexts& texts, std::string_view printDate) {
  return PrintedReport(texts, {}, printDate);
}

std::string PrintedReport(const RecordTexts& texts, const CompanyOrigin& origin,
                          std::string_view printDate) {
  const CompanyRecord record = RecordFromTexts(texts);
  const TextSet missing = MissingFigureTexts(texts);
  Page page;
  page.Place(kTitlePlace.row, kTitlePlace.column, kReportTitle);
  page.Place(kNamePlace.row, kNamePlace.column, record.CompanyName);
  page.Place(kTickerLabelPlace.row, kTickerLabelPlace.column, kTickerLabel);
  page.Append(kTickerLabelPlace.row, record.Ticker);
  page.Place(kDateLabelPlace.row, kDateLabelPlace.column, kDateLabel);
  page.Place(kDatePlace.row, kDatePlace.column, record.DataDate);

  // A company typed in is in US dollars, as its file says nothing.
  int row = kNamePlace.row;
  if (origin.currency)
    page.Place(++row, kNamePlace.column, std::string(kCurrencyLabel) + *origin.currency);
  if (origin.source) page.Place(++row, kNamePlace.column, SourceLine(*origin.source));

  // The input figures in record order, down the left column, then the right.
  row += 2;
  page.Place(row, 1, kInputHeading);
  constexpr int kInputRows = kFigureCount / 2;
  for (int i = 0; i < kInputRows; ++i) {
    PlaceEntries(page, ++row, InputEntry(texts, kFirstFigureText + i, kLeftLabelWidth),
                 InputEntry(texts, kFirstFigureText + kInputRows + i, kRightLabelWidth));
  }

  // The figures in pairs, as the report screen's rows have them, a blank
  // line where the screen leaves rows free.
  row += 2;
  page.Place(row, 1, kFigureHeading);
  int screenRow = kReportFigures.front().row - 1;
  for (std::size_t i = 0; i < kReportFigures.size(); i += 2) {
    const ReportFigure& left = kReportFigures[i];
    row += left.row > screenRow + 1 ? 2 : 1;
    screenRow = left.row;
    PlaceEntries(page, row, FigureEntry(left, record, missing, kLeftLabelWidth),
                 FigureEntry(kReportFigures[i + 1], record, missing, kRightLabelWidth));
  }

  page.Place(row + 2, 1, "Printed " + std::string(printDate) + std::string(kPrintedBy));
  return page.Text();
}

std::string PrintDate() {
  // A date of any other length is a year beyond four digits, or a moment
  // the C library could not turn into a date: the moment given is not used.
  constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD
  const auto format = [](const std::tm& parts) {
    char text[kDateLength + 1];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return std::string(text, length == kDateLength ? length : 0);
  };
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  const std::string_view given = epoch ? epoch : "";
  const std::optional<long long> seconds = base::WholeNumber<long long>(given);
  std::tm parts{};
  if (seconds && *seconds >= 0) {
    const auto moment = static_cast<std::time_t>(*seconds);
    if (gmtime_r(&moment, &parts) != nullptr) {
      std::string date = format(parts);
      if (!date.empty()) return date;
    }
  }
  const std::time_t now = std::time(nullptr);
  parts = {};
  if (localtime_r(&now, &parts) == nullptr) return {};
  return format(parts);
}

}  // namespace quillmark::analysis
