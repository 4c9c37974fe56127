// report's CSV and JSON read back as a spreadsheet or a script reads them:
// by libcsv's parser and nlohmann's, from files the built program wrote.
#include <csv.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "cli/exported_values.h"
#include "support/command_run.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

using Row = std::vector<std::string>;

const std::string kCompanies = std::string(QUILLMARK_TEST_DATA) + "/companies/";

// The worked example; one with a blank inventory and no dividend; one whose
// texts start like formulas, with a blank stock price, a dividend of three
// decimals and an inventory typed with an exponent; one beyond the range.
const std::vector<std::string> kFiles = {"example.qmk", "guarded.qmk", "formula_blank.qmk",
                                         "overflow.qmk"};

std::vector<Row> ReadCsv(const std::string& text) {
  struct Reading {
    std::vector<Row> rows{1};
  } reading;
  csv_parser parser{};
  EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
  const auto field = [](void* data, std::size_t size, void* to) {
    static_cast<Reading*>(to)->rows.back().emplace_back(static_cast<const char*>(data), size);
  };
  const auto rowEnd = [](int, void* to) { static_cast<Reading*>(to)->rows.emplace_back(); };
  EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), field, rowEnd, &reading), text.size());
  EXPECT_EQ(csv_fini(&parser, field, rowEnd, &reading), 0);
  csv_free(&parser);
  reading.rows.pop_back();  // the one after the last line end
  return reading.rows;
}

// The exports of kFiles, written with -o: the CSV's rows, header first, and
// the JSON's array.
struct Exports {
  std::vector<Row> csv;
  nlohmann::ordered_json json;
};
Exports Export() {
  ScratchDirectory dir;
  for (const char* format : {"csv", "json"}) {
    std::vector<std::string> arguments = {"report", "-f", format, "-o", dir.File(format)};
    for (const std::string& file : kFiles) arguments.push_back(kCompanies + file);
    const Outcome run = Quillmark(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  return {ReadCsv(ReadWhole(dir.File("csv"))),
          nlohmann::ordered_json::parse(ReadWhole(dir.File("json")))};
}

std::vector<std::string> PublicNames() {
  std::vector<std::string> names = {"file"};
  for (const analysis::RecordField& field : analysis::kRecordFields) names.emplace_back(field.name);
  names.emplace_back("currency");
  names.emplace_back("period_end");
  names.emplace_back("fiscal_year");
  for (const analysis::Figure& figure : analysis::kFigures) names.emplace_back(figure.name);
  for (const analysis::GrowthFigure& figure : analysis::kGrowthFigures) {
    names.emplace_back(figure.name);
  }
  return names;
}

// A company's value in the JSON: an input at the top, a figure in "figures".
const nlohmann::ordered_json& JsonValue(const nlohmann::ordered_json& company, std::size_t column,
                                        const std::string& name) {
  const std::size_t figures = 1 + analysis::kRecordTexts + 3;
  return column < figures ? company.at(name) : company.at("figures").at(name);
}

TEST(ReportExports, CsvAndJsonCarryTheSameValuesUnderThePublicNames) {
  const Exports exports = Export();
  const std::vector<std::string> names = PublicNames();
  ASSERT_EQ(exports.csv.size(), 1 + kFiles.size());
  EXPECT_EQ(exports.csv.front(), names);
  ASSERT_EQ(exports.json.size(), kFiles.size());
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    SCOPED_TRACE(kFiles[i]);
    const Row& row = exports.csv[i + 1];
    const nlohmann::ordered_json& company = exports.json[i];
    ASSERT_EQ(row.size(), names.size());
    // The JSON's members in the CSV's order, the figures in their object.
    std::vector<std::string> members;
    for (const auto& member : company.items()) {
      if (member.key() != "figures" && member.key() != "source") members.push_back(member.key());
    }
    for (const auto& member : company.at("figures").items()) members.push_back(member.key());
    EXPECT_EQ(members, names);
    EXPECT_EQ(row[0], kCompanies + kFiles[i]);
    for (std::size_t column = 0; column < names.size(); ++column) {
      SCOPED_TRACE(names[column]);
      const nlohmann::ordered_json& value = JsonValue(company, column, names[column]);
      if (value.is_null()) {
        EXPECT_EQ(row[column], "");
      } else if (value.is_number()) {
        EXPECT_EQ(std::stod(row[column]), value.get<double>());
      } else {
        // A text, or "Overflow"; in the CSV a formula's start is quoted.
        const std::string text = value.get<std::string>();
        EXPECT_TRUE(row[column] == text || row[column] == "'" + text) << row[column];
      }
    }
  }
}

TEST(ReportExports, AFigureMadeFromABlankInputIsNotAvailable) {
  const Exports exports = Export();
  const std::vector<std::string> names = PublicNames();
  const struct {
    std::size_t company;
    std::vector<std::string> empty;  // every other input and figure has a value
  } cases[] = {
      {0, {}},
      // No inventory: what is made from it; no dividend: what divides by it
      // (its yield and payout ratio are a true 0.00).
      {1, {"inventory", "quick_ratio", "inventory_turnover", "price_to_dividend"}},
      // No stock price: every figure made from it; a data date that is no
      // date: no period end.
      {2,
       {"period_end", "fiscal_year", "stock_price", "current_price", "price_to_earnings",
        "price_to_sales", "dividend_yield", "price_to_dividend", "earnings_yield",
        "price_to_book_value", "market_value"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kFiles[c.company]);
    const Row& row = exports.csv[c.company + 1];
    // Companies without earlier years: no growth figure is available.
    for (std::size_t column = 4; column < names.size(); ++column) {
      SCOPED_TRACE(names[column]);
      const bool empty = column >= static_cast<std::size_t>(cli::kFirstExportedGrowth) ||
                         std::find(c.empty.begin(), c.empty.end(), names[column]) != c.empty.end();
      EXPECT_EQ(row[column].empty(), empty) << row[column];
      EXPECT_EQ(JsonValue(exports.json[c.company], column, names[column]).is_null(), empty);
    }
  }
}

TEST(ReportExports, TextsAndNumbersAsASpreadsheetShouldTakeThem) {
  const Exports exports = Export();
  const Row& row = exports.csv[3];  // formula_blank.qmk
  const nlohmann::ordered_json& company = exports.json[2];
  EXPECT_EQ(row[1], "'=HYPERLINK(\"x\")");  // a formula's start is quoted
  EXPECT_EQ(row[2], "'@X");
  EXPECT_EQ(row[3], "-1");  // a number is not
  EXPECT_EQ(company["company_name"], "=HYPERLINK(\"x\")");
  EXPECT_EQ(row[5], "0.125");   // a plain number as typed
  EXPECT_EQ(row[15], "1.5e1");  // 1.5E1 with its exponent, as JSON writes a number
  EXPECT_EQ(company["figures"]["current_dividend"], 0.13);
  // Beyond the number range: the text in CSV, a string in JSON.
  EXPECT_EQ(exports.json[3]["figures"]["price_to_dividend"], "Overflow");
}

}  // namespace
}  // namespace quillmark::testing
