/*
 * Checks the two tables that describe a report, kFigures for the computed figures and
 * kRecordFields for the typed texts, and the functions that work from them. Each figure carries a
 * bit set of the texts it depends on; one test proves those sets by changing the texts one at a
 * time, and another combines them with the set of blank texts to decide which figures are
 * available. The name lookups search both tables as one name space and answer with a kind and an
 * index into the matching table.
 */
#include "analysis/figure_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "analysis/record_texts.h"

namespace quillmark::analysis {
namespace {

using testing::WorkedExampleTexts;

// The public names are an interface for scripts, exports and databases:
// changing one breaks its users, so each is written out here.
TEST(FigureTable, PublicNamesStayAsTheyAre) {
  // The order counts as much as the spelling, since the loop below compares by position. A new
  // name put in the middle would renumber the figures after it.
  const std::vector<std::string> figures = {
      "current_price",         "price_to_earnings",     "current_dividend",
      "price_to_sales",        "dividend_yield",        "price_to_dividend",
      "earnings_yield",        "price_to_book_value",   "earnings_per_share",
      "dividend_payout_ratio", "book_value_per_share",  "sales_per_share",
      "profit_margin",         "return_on_investments", "current_ratio",
      "return_on_equity",      "quick_ratio",           "avg_collection_period",
      "fixed_asset_turnover",  "total_asset_turnover",  "market_value",
      "reinvestment_rate",     "inventory_turnover",    "times_interest_earned",
      "debt_to_total_assets",  "debt_to_equity"};
  const std::vector<std::string> texts = {"company_name",
                                          "ticker",
                                          "data_date",
                                          "stock_price",
                                          "dividend",
                                          "shares_outstanding",
                                          "gross_income",
                                          "net_income",
                                          "total_assets",
                                          "current_assets",
                                          "current_liabilities",
                                          "stockholder_equity",
                                          "fixed_assets",
                                          "accounts_receivable",
                                          "inventory",
                                          "total_debt",
                                          "income_before_interest_and_taxes",
                                          "interest_expense",
                                          "preferred_stock_obligation"};
  // Has to stop the test on a mismatch: the loop runs to the table's size and would read past the
  // end of the shorter list.
  ASSERT_EQ(figures.size(), kFigures.size());
  for (std::size_t i = 0; i < kFigures.size(); ++i) {
    EXPECT_EQ(kFigures[i].name, figures[i]);
    // Numbers start at 1 and indexes at 0, so current_price is number 1 at index 0 and
    // debt_to_equity number 26 at index 25.
    EXPECT_EQ(kFigures[i].number, static_cast<int>(i) + 1);
  }
  ASSERT_EQ(texts.size(), kRecordFields.size());
  for (std::size_t i = 0; i < kRecordFields.size(); ++i) EXPECT_EQ(kRecordFields[i].name, texts[i]);
}

TEST(FigureTable, EveryNameNamesOneValue) {
  // One set takes full names, short names and text names together, because FindNamed gets a bare
  // name and must be able to tell from it alone which value is meant.
  std::set<std::string> seen;
  const auto add = [&seen](std::string_view name) {
    EXPECT_TRUE(seen.insert(std::string(name)).second) << name << " names two values";
  };
  for (const Figure& figure : kFigures) {
    add(figure.name);
    // The first short name is required. Later places may be empty and are skipped below, as a
    // second empty string would count as a duplicate.
    EXPECT_FALSE(figure.shortNames[0].empty()) << figure.name;
    for (std::string_view shortName : figure.shortNames) {
      if (!shortName.empty()) add(shortName);
    }
  }
  for (const RecordField& field : kRecordFields) add(field.name);
}

// The inputs a figure lists are exactly those it is computed from: changing
// one of them changes the figure, changing any other leaves it alone.
TEST(FigureTable, InputsAreWhatEachFigureIsComputedFrom) {
  const RecordTexts example = WorkedExampleTexts();
  const CompanyRecord base = RecordFromTexts(example);
  for (int text = kFirstFigureText; text < kRecordTexts; ++text) {
    RecordTexts changed = example;
    // The 7 has to differ from the example's own text and must not bring a dependent figure back
    // to its old value, or a listed input would seem to have no effect. Keep this in mind when the
    // worked example changes.
    changed[static_cast<std::size_t>(text)] = "7";
    const CompanyRecord record = RecordFromTexts(changed);
    for (const Figure& figure : kFigures) {
      const bool listed = (figure.inputs & TextBit(text)) != 0;
      const bool moved = !(figure.compute(record).value == figure.compute(base).value);
      // Fails both ways: for an input listed without effect and for an effect that is not listed.
      // The preferred stock obligation moves no figure, so no figure may list it.
      EXPECT_EQ(listed, moved) << figure.name << " and " << kRecordFields[text].name;
    }
  }
}

TEST(FigureTable, AFigureOfABlankInputIsNotAvailable) {
  RecordTexts texts = WorkedExampleTexts();
  EXPECT_EQ(BlankFigureTexts(texts), 0u);
  // Two spaces count as blank just as an empty text does.
  texts[kFirstFigureText] = "  ";  // the stock price
  texts[0] = "";                   // a blank name makes no figure unavailable
  const TextSet blanks = BlankFigureTexts(texts);
  EXPECT_EQ(blanks, TextBit(kFirstFigureText));
  // The first two figures use the stock price. The last two are made from other texts, so they
  // stay available although a text of the same record is blank.
  EXPECT_FALSE(IsAvailable(kFigures[0], blanks));  // current price
  EXPECT_FALSE(IsAvailable(kFigures[1], blanks));  // price to earnings
  EXPECT_TRUE(IsAvailable(kFigures[8], blanks));   // earnings per share
  EXPECT_TRUE(IsAvailable(kFigures[25], blanks));  // debt to equity
}

TEST(FigureTable, NamesAreFoundWithoutRegardToCase) {
  struct Case {
    const char* name;
    NamedValue::Kind kind;
    int index;
  };
  // The index belongs to the table that the kind selects. "ROE" is index 15 of kFigures, figure
  // number 16; "stock_price" is index 3 of kRecordFields, after name, ticker and date.
  for (const Case& c :
       {Case{"pe", NamedValue::Kind::kFigure, 1}, Case{"ROE", NamedValue::Kind::kFigure, 15},
        Case{"Price_To_Earnings", NamedValue::Kind::kFigure, 1},
        Case{"stock_price", NamedValue::Kind::kText, 3},
        Case{"mcap", NamedValue::Kind::kFigure, 20}}) {
    const auto found = FindNamed(c.name);
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->kind, c.kind) << c.name;
    EXPECT_EQ(found->index, c.index) << c.name;
  }
  // Only case is ignored, not punctuation, so "p/e" does not find "pe". An empty name must not
  // match a short-name place that was left empty.
  EXPECT_FALSE(FindNamed("p/e"));
  EXPECT_FALSE(FindNamed(""));
}

TEST(FigureTable, NearestNamesSuggestWhatWasMeant) {
  EXPECT_EQ(NearestNames("price_to_earning", 1),
            std::vector<std::string>{"price_to_earnings (pe)"});
  // Short names are compared too: "eos" is one letter away from "eps", though far from the full
  // name. The suggestion shows the full name with the short one in brackets, while a typed text
  // such as inventory has no short name to show.
  EXPECT_EQ(NearestNames("eos", 1), std::vector<std::string>{"earnings_per_share (eps)"});
  EXPECT_EQ(NearestNames("inventroy", 1), std::vector<std::string>{"inventory"});
  EXPECT_EQ(NearestNames("return_on", 2).size(), 2u);
  // The second argument is an upper limit, not a promise: when nothing is close enough the list is
  // empty.
  EXPECT_TRUE(NearestNames("zzzzzzzzzzzz", 3).empty());
}

}  // namespace
}  // namespace quillmark::analysis
