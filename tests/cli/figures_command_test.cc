// `quillmark figures` as a person and a script meet it: the built program run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/figure_table.h"
#include "support/command_run.h"

namespace quillmark::testing {
namespace {

// Splits at newlines, which are dropped. A newline at the very end adds no empty line, while a
// blank line in the middle is kept: "a\n\nb\n" gives "a", "" and "b", so sizes taken from it count
// the lines printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(FiguresCommand, EachFigureWithItsNamesLabelFormulaAndInputs) {
  const Outcome run = Quillmark({"figures"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\n 2  price_to_earnings (pe)              Price to Earnings\n"
                         "      stock price / earnings per share\n"
                         "      from stock_price, shares_outstanding, net_income\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n14  return_on_investments (roi, roa)    Return On Investments\n"),
            std::string::npos);
  for (const analysis::Figure& figure : analysis::kFigures) {
    // The bracket after the name is part of the match, so a figure listed without any short name
    // fails here.
    EXPECT_NE(run.out.find("  " + std::string(figure.name) + " ("), std::string::npos)
        << figure.name;
    EXPECT_NE(run.out.find("      " + std::string(figure.formula) + "\n"), std::string::npos)
        << figure.name;
  }
  EXPECT_NE(run.out.find("\n    income_before_interest_and_taxes    Income Before Interest & "
                         "Taxes\n"),
            std::string::npos);
  for (const std::string& line : Lines(run.out)) EXPECT_LE(line.size(), 80u) << line;
}

// --names is what shell completion offers after --figures: every name it
// lists is one compare takes.
TEST(FiguresCommand, NamesAreThoseCompareTakes) {
  const Outcome run = Quillmark({"figures", "--names"});
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<std::string> names = Lines(run.out);
  EXPECT_EQ(names.front(), "current_price");
  EXPECT_EQ(names.at(1), "price");
  EXPECT_EQ(names.back(), "dcagr5");
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
  const Outcome compare = Quillmark(
      {"compare", "-F", list, std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk"});
  EXPECT_EQ(compare.exitCode, 0) << compare.err;
  EXPECT_EQ(Lines(compare.out).size(), names.size() + 2);  // the two heading lines
}

// --inputs is what shell completion offers beside the figures after --where
// and --sort: the sixteen input figures, each one a screen takes.
TEST(FiguresCommand, InputsAreTheInputFiguresAScreenTakes) {
  const Outcome run = Quillmark({"figures", "--inputs"});
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<std::string> names = Lines(run.out);
  ASSERT_EQ(names.size(), std::size_t{analysis::kFigureCount});
  EXPECT_EQ(names.front(), "stock_price");
  EXPECT_EQ(names.back(), "preferred_stock_obligation");
  for (const std::string& name : names) {
    const Outcome sorted = Quillmark({"report", "-f", "csv", "--sort", name,
                                      std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk"});
    EXPECT_EQ(sorted.exitCode, 0) << name << ": " << sorted.err;
  }
}

}  // namespace
}  // namespace quillmark::testing
