/*
 * Checks how a set of typed texts becomes the current company, and what happens to the file name,
 * the unsaved mark and the origin kept beside it. Most tests hand texts to CompanyTyped or
 * CompanyRetrieved and then read the globals those calls write, such as Company, CompanyTexts and
 * CompanyFrom. These globals outlive a single test, so each test sets the state it depends on
 * before it reads it. Loops over the figures go through kFigureFields, whose order ties a record
 * member to its text.
 */
#include "analysis/company.h"

#include <gtest/gtest.h>

#include "analysis/record_texts.h"
#include "support/case_names.h"

namespace quillmark::analysis {
namespace {

using testing::FigureTextIndex;
using testing::UniformTexts;
using testing::WithFigures;
using testing::WorkedExampleTexts;

// Position 0 means the whole text was read as a number. A mistyped expected value therefore fails
// here, instead of being compared as whatever value the failed parse left.
Real Parsed(std::string_view text) {
  const base::ParseResult result = base::ParseReal(text);
  EXPECT_EQ(result.position, 0) << text;
  return result.value;
}

// Writes the record through the table of member pointers and reads it back through members spelled
// out by hand. With values 1 to 16, a second row for Dividend would overwrite its 2, and the
// member left out would not hold its own number.
TEST(FigureFields, NameEveryRealFieldOnceInRecordOrder) {
  const char* names[] = {"StockPrice",         "Dividend",
                         "SharesOutstanding",  "GrossIncome",
                         "NetIncome",          "TotalAssets",
                         "CurrentAssets",      "CurrentLiabilities",
                         "StockholderEquity",  "FixedAssets",
                         "AccountsReceivable", "Inventory",
                         "TotalDebt",          "IncomeBeforeInterestAndTaxes",
                         "InterestExpense",    "PreferredStockObligation"};
  // Each field gets its own value, so a member named twice or in the wrong
  // place shows as a wrong value.
  CompanyRecord record;
  // The hand-written lists take their length from their entries, while the loops run to
  // kFigureCount. A new figure needs an entry in both lists, or the loops read past their ends.
  for (int i = 0; i < kFigureCount; ++i) {
    EXPECT_EQ(kFigureFields[i].name, names[i]);
    record.*kFigureFields[i].member = Real::FromInteger(i + 1);
  }
  const Real inOrder[] = {record.StockPrice,         record.Dividend,
                          record.SharesOutstanding,  record.GrossIncome,
                          record.NetIncome,          record.TotalAssets,
                          record.CurrentAssets,      record.CurrentLiabilities,
                          record.StockholderEquity,  record.FixedAssets,
                          record.AccountsReceivable, record.Inventory,
                          record.TotalDebt,          record.IncomeBeforeInterestAndTaxes,
                          record.InterestExpense,    record.PreferredStockObligation};
  for (int i = 0; i < kFigureCount; ++i) {
    EXPECT_EQ(inOrder[i], Real::FromInteger(i + 1)) << names[i];
  }
}

TEST(CompanyTyped, ConvertsEveryFigureInRecordOrder) {
  CompanyTyped(WorkedExampleTexts());
  EXPECT_EQ(Company.CompanyName, "Example Corporation");
  EXPECT_EQ(Company.Ticker, "EXC");
  EXPECT_EQ(Company.DataDate, "12/31/89");
  const RecordTexts texts = WorkedExampleTexts();
  for (int i = 0; i < kFigureCount; ++i) {
    // Name, ticker and date take texts 0 to 2, so figure i stands at 3 + i: StockPrice at 3,
    // PreferredStockObligation at 18.
    EXPECT_EQ(Company.*kFigureFields[i].member, Parsed(texts[3 + i])) << kFigureFields[i].name;
  }
  // Zero is also what an unreadable text gives, so this line alone does not show that the last
  // text is read. TakesEachFigureFromItsOwnText gives it a 1 for that.
  EXPECT_EQ(Company.PreferredStockObligation, Real());
  EXPECT_TRUE(CompanyStored);
  EXPECT_EQ(CompanyTexts, texts);
}

// The maxima are 25, 5 and 8 characters. The name has 30, so it ends at Y; a date typed with a
// four-digit year loses its last two digits, and 1989 becomes 19.
TEST(CompanyTyped, CutsTheTextsToTheirMaxima) {
  CompanyTyped(UniformTexts("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "TICKERS", "12/31/1989", "1"));
  EXPECT_EQ(Company.CompanyName, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(Company.Ticker, "TICKE");
  EXPECT_EQ(Company.DataDate, "12/31/19");
  // What was typed is kept whole.
  EXPECT_EQ(CompanyTexts[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
}

struct FigureTextCase {
  const char* text;
  const char* value;  // as a text ParseReal accepts
};

class CompanyTypedFigureText : public ::testing::TestWithParam<FigureTextCase> {};

TEST_P(CompanyTypedFigureText, GivesTheConvertedValueOrZero) {
  // Every figure in the same place, so each of the sixteen is converted alike.
  CompanyTyped(UniformTexts("", "", "", GetParam().text));
  for (const FigureField& field : kFigureFields) {
    EXPECT_EQ(Company.*field.member, Parsed(GetParam().value)) << field.name;
  }
}

// A text counts as a whole or not at all: 12abc gives 0, not 12. Blanks before the number are
// accepted but one after it is not, and 2E38 gives 0 because it lies beyond the range of Real.
INSTANTIATE_TEST_SUITE_P(Texts, CompanyTypedFigureText,
                         ::testing::Values(FigureTextCase{"", "0"}, FigureTextCase{"   ", "0"},
                                           FigureTextCase{"  42", "42"},
                                           FigureTextCase{"-7.5", "-7.5"},
                                           FigureTextCase{"+3", "3"},
                                           FigureTextCase{"1.5e2", "150"},
                                           FigureTextCase{"42 ", "0"}, FigureTextCase{"1,000", "0"},
                                           FigureTextCase{"12abc", "0"}, FigureTextCase{"-", "0"},
                                           FigureTextCase{".", "0"}, FigureTextCase{"2E38", "0"}),
                         quillmark::testing::NamedByText<&FigureTextCase::text>{});

// The worked example goes in first so that the record holds other values; a field the second call
// skipped would still show them.
TEST(CompanyTyped, OverwritesTheWholeRecord) {
  CompanyTyped(WorkedExampleTexts());
  CompanyTyped(UniformTexts("", "", "", ""));
  EXPECT_EQ(Company.CompanyName, "");
  EXPECT_EQ(Company.Ticker, "");
  EXPECT_EQ(Company.DataDate, "");
  for (const FigureField& field : kFigureFields) {
    EXPECT_TRUE((Company.*field.member).IsZero()) << field.name;
  }
}

// Inventory stands between AccountsReceivable and TotalDebt in record order, so a text index off
// by one would put the 12 into one of these two neighbours, which must stay 0.
TEST(CompanyTyped, TakesEachFigureFromItsOwnText) {
  CompanyTyped(WithFigures(UniformTexts("", "", "", "0"),
                           {{"Inventory", "12"}, {"PreferredStockObligation", "1"}}));
  EXPECT_EQ(Company.Inventory, Real::FromInteger(12));
  EXPECT_EQ(Company.PreferredStockObligation, Real::FromInteger(1));
  EXPECT_TRUE(Company.AccountsReceivable.IsZero());
  EXPECT_TRUE(Company.TotalDebt.IsZero());
  EXPECT_EQ(FigureTextIndex("PreferredStockObligation"), kRecordTexts - 1u);
}

TEST(CompanyFileName, IsTheFileLastRetrievedOrSavedUntilANewCompanyIsTyped) {
  ResetCompany();
  EXPECT_EQ(CompanyFileName, "");
  CompanyRetrieved(WorkedExampleTexts(), "AAPL-2023.qmk");
  EXPECT_EQ(CompanyFileName, "AAPL-2023.qmk");
  // An edit keeps the tie to the file but marks the company unsaved; saving then clears the mark
  // and takes over the name it was saved under.
  CompanyTyped(WithFigures(WorkedExampleTexts(), {{"StockPrice", "51"}}), TypedCompany::kEdited);
  EXPECT_EQ(CompanyFileName, "AAPL-2023.qmk");
  EXPECT_TRUE(CompanyUnsaved);
  CompanySaved("data/aapl.qmk");
  EXPECT_EQ(CompanyFileName, "data/aapl.qmk");
  EXPECT_FALSE(CompanyUnsaved);
  // A new company must not inherit the file of the one before it, or a later save could be taken
  // for that file.
  CompanyTyped(UniformTexts("Other", "OTH", "", "1"), TypedCompany::kNew);
  EXPECT_EQ(CompanyFileName, "");
  // Saving gives the company a file name again, so that the reset below has something to clear.
  CompanySaved("other.qmk");
  ResetCompany();
  EXPECT_EQ(CompanyFileName, "");
}

// The name is UTF-8: the record's 25 characters are counted as characters.
TEST(RecordFromTexts, CutsTheNameBetweenCharacters) {
  RecordTexts texts = WorkedExampleTexts();
  texts[0].clear();
  // Each character here takes two bytes, so 25 characters are 50 bytes. A cut after 25 bytes would
  // split the thirteenth character.
  for (int i = 0; i < 30; ++i) texts[0] += "\xC3\xA9";
  const CompanyRecord record = RecordFromTexts(texts);
  EXPECT_EQ(record.CompanyName, texts[0].substr(0, 50));
}

// A figure typed over keeps no tag in the source; with none left the
// source goes; another name or ticker is another company, of no origin.
TEST(CompanyTyped, KeepsTheSourceOfTheFiguresNotTypedOver) {
  const RecordTexts retrieved = WorkedExampleTexts();
  const CompanyOrigin origin{"EUR", CompanySource{7,
                                                  "acc",
                                                  "20-F",
                                                  "2024-01-02",
                                                  {{"GrossIncome", "ifrs-full:Revenue"},
                                                   {"NetIncome", "ifrs-full:ProfitLoss"}}}};
  CompanyRetrieved(retrieved, "imported.qmk", origin);
  EXPECT_EQ(CompanyFrom, origin);

  // Only NetIncome differs from what was retrieved, so only its tag goes. The currency belongs to
  // the origin, not to the source, and outlasts even the last tag.
  CompanyTyped(WithFigures(retrieved, {{"NetIncome", "26"}}), TypedCompany::kEdited);
  // Stops the test here if the source is gone, because the lines below read through it.
  ASSERT_TRUE(CompanyFrom.source);
  const std::vector<std::pair<std::string, std::string>> left = {
      {"GrossIncome", "ifrs-full:Revenue"}};
  EXPECT_EQ(CompanyFrom.source->tags, left);
  EXPECT_EQ(CompanyFrom.currency.value_or(""), "EUR");

  CompanyTyped(WithFigures(retrieved, {{"NetIncome", "26"}, {"GrossIncome", "1"}}),
               TypedCompany::kEdited);
  EXPECT_FALSE(CompanyFrom.source);
  EXPECT_EQ(CompanyFrom.currency.value_or(""), "EUR");

  // The edits above have used up the source, so the origin is put back before the change of ticker
  // is tried.
  CompanyRetrieved(retrieved, "imported.qmk", origin);
  RecordTexts renamed = retrieved;
  renamed[1] = "NEW";
  CompanyTyped(renamed, TypedCompany::kEdited);
  EXPECT_EQ(CompanyFrom, CompanyOrigin{});
  ResetCompany();
  EXPECT_EQ(CompanyFrom, CompanyOrigin{});
}

}  // namespace
}  // namespace quillmark::analysis
