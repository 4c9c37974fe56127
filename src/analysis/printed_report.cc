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
  for (const ReportFigure& figure : kReportFigures) {
    page.Place({figure.labelColumn, figure.row}, figure.label);
    const std::string value = FigureText(figure.compute(record).value, figure.width);
    if (figure.valueColumn == 0) {
      page.Append(figure.row, value);
    } else {
      page.Place({figure.valueColumn, figure.row}, value);
    }
  }
  page.Place({1, printedRow}, "Printed " + std::string(printDate) + std::string(kPrintedBy));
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
  long long seconds = 0;
  const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), seconds);
  std::tm parts{};
  if (!given.empty() && error == std::errc() && end == given.data() + given.size() &&
      seconds >= 0) {
    const auto moment = static_cast<std::time_t>(seconds);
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
