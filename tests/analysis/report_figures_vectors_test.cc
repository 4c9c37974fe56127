// Every record of the report-figures vectors: the sixteen texts as typed go
// through CompanyTyped, and each of the 26 report figures, written with its
// width and 2 decimals, must read as the vector's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/company.h"
#include "analysis/report_layout.h"
#include "base/real.h"

namespace quillmark::analysis {
namespace {

// The word the vectors use for an overflow. The program itself prints "Overflow", so the two are
// not compared directly.
constexpr std::string_view kOverflowMark = "OVERFLOW";

// The environment variable comes first, so another set of vectors can be used without a rebuild.
// QUILLMARK_TEST_DATA must be a string literal, as it is joined to the text after it.
std::string VectorsDir() {
  const char* dir = std::getenv("QUILLMARK_VECTORS");
  return dir != nullptr ? dir : QUILLMARK_TEST_DATA "/vectors";
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Without a further tab the count is larger than the rest of the line, and substr stops at its
    // end. Empty fields are kept: "a\t\tb" gives three, so columns stay in place.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

TEST(ReportFiguresVectors, EveryRecordShowsItsFigures) {
  const std::string path = VectorsDir() + "/report-figures.tsv";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;

  int checked = 0;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitTabs(line);
    ASSERT_EQ(fields.size(), 1u + kFigureCount + kReportFigureCount) << path << ":" << lineNumber;
    ASSERT_EQ(fields[0], "record") << path << ":" << lineNumber;

    RecordTexts texts;  // name, ticker and date stay empty: no figure reads them
    for (int i = 0; i < kFigureCount; ++i) texts[3 + i] = fields[1 + i];
    // Fills the shared Company that compute reads below, so it must run before the figures of each
    // record.
    CompanyTyped(texts);

    for (const ReportFigure& place : kReportFigures) {
      const Figure& figure = *place.figure;
      // Figure numbers start at 1 and follow the typed texts: with 16 of them, figure 1 is in
      // field 17. The order of kReportFigures does not matter.
      const std::string& expected = fields[1 + kFigureCount + figure.number - 1];
      const Real value = figure.compute(Company).value;
      const std::string shown = base::FormatFixed(value, place.width, 2);
      if (expected == kOverflowMark) {
        EXPECT_TRUE(value.IsOverflow())
            << path << ":" << lineNumber << " " << figure.label << " shows '" << shown << "'";
        EXPECT_EQ(WithoutLeadingBlanks(shown), "Overflow")
            << path << ":" << lineNumber << " " << figure.label;
      } else {
        EXPECT_EQ(shown, expected) << path << ":" << lineNumber << " " << figure.label;
      }
    }
    ++checked;
  }
  // A file of nothing but comments would otherwise pass.
  EXPECT_GT(checked, 0) << "no record in " << path;
  std::cout << "checked " << checked << " records of " << path << "\n";
}

}  // namespace
}  // namespace quillmark::analysis
