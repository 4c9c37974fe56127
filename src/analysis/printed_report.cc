#include "analysis/printed_report.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "analysis/report.h"
#include "platform/cp437.h"

namespace quillmark::analysis {
namespace {

constexpr std::string_view kPrintedBy = " by Quillmark 2.0";

// The lines of a page, each a code page 437 text that grows as texts are
// placed on it.
class Page {
 public:
  explicit Page(int rows) : lines_(static_cast<std::size_t>(rows)) {}

  // Puts `text` at `column` of `row`, or one blank after what stands there
  // when that reaches the column already.
  void Place(ReportPlace place, std::string_view text) {
    std::string& line = lines_[static_cast<std::size_t>(place.row - 1)];
    const std::size_t start = static_cast<std::size_t>(place.column - 1);
    if (line.empty() || line.size() < start) {
      line.resize(start, ' ');
    } else {
      line += ' ';
    }
    line += text;
  }

  // Appends `text` to the end of `row`, with nothing between.
  void Append(int row, std::string_view text) { lines_[static_cast<std::size_t>(row - 1)] += text; }

  std::string Text() const {
    std::string text;
    for (std::string line : lines_) {
      line.erase(line.find_last_not_of(' ') + 1);
      text += platform::Cp437ToUtf8(line);
      text += '\n';
    }
    return text;
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

std::string PrintedReport(const CompanyRecord& record, std::string_view printDate) {
  // The figure rows, a blank row, then the line saying when it was printed.
  const int printedRow = kLastFigureRow + 2;
  Page page(printedRow);
  page.Place(kTitlePlace, kReportTitle);
  page.Place(kNamePlace, record.CompanyName);
  page.Place(kTickerLabelPlace, kTickerLabel);
  page.Append(kTickerLabelPlace.row, record.Ticker);
  page.Place(kDateLabelPlace, kDateLabel);
  page.Place(kDatePlace, record.DataDate);
  for (const ReportFigure& place : kReportFigures) {
    page.Place({place.labelColumn, place.row}, ReportLabel(place));
    const std::string value = FigureText(place.figure->compute(record).value, place.width);
    if (place.valueColumn == 0) {
      page.Append(place.row, value);
    } else {
      page.Place({place.valueColumn, place.row}, value);
    }
  }
  page.Place({1, printedRow}, "Printed " + std::string(printDate) + std::string(kPrintedBy));
  return page.Text();
}

std::string PrintDate() {
  std::time_t moment = std::time(nullptr);
  std::tm parts{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  const std::string_view given = epoch ? epoch : "";
  long long seconds = 0;
  const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), seconds);
  if (!given.empty() && error == std::errc() && end == given.data() + given.size() &&
      seconds >= 0) {
    moment = static_cast<std::time_t>(seconds);
    gmtime_r(&moment, &parts);
  } else {
    localtime_r(&moment, &parts);
  }
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

}  // namespace quillmark::analysis
