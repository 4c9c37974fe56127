// The fiscal years chosen from the companyfacts fixtures in
// tests/data/companyfacts, each of which shows one rule.
#include "sources/fiscal_years.h"

#include <gtest/gtest.h>

#include "analysis/company_file.h"
#include "sources/companyfacts.h"
#include "support/scratch_files.h"

namespace quillmark::sources {
namespace {

YearSelection Select(const std::string& fixture, const YearChoices& choices = {}) {
  const std::string text =
      testing::ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companyfacts/" + fixture);
  CompanyFactsReader reader(kUsedTags);
  const CompanyFactsOutcome read = reader.Read(text);
  EXPECT_TRUE(read.facts) << fixture << ": " << read.error;
  return read.facts ? SelectFiscalYears(*read.facts, choices) : YearSelection{};
}

// A field's text in the year `year` of `selection`, or "<no year>".
std::string Text(const YearSelection& selection, int year, std::string_view field) {
  for (const FiscalYear& fiscal : selection.years) {
    if (fiscal.year != year) continue;
    for (int i = 0; i < analysis::kRecordTexts; ++i) {
      if (analysis::kFileFields[i].name == field) return fiscal.texts[i];
    }
  }
  return "<no year>";
}

struct Case {
  const char* fixture;
  int year;
  const char* field;
  const char* text;
};

TEST(FiscalYears, EachRuleOfItsFixture) {
  const Case kCases[] = {
      // The sales tag changes between years; each year takes the first with a value.
      {"tag_change.json", 2020, "GrossIncome", "1000000"},
      {"tag_change.json", 2021, "GrossIncome", "1200000"},
      {"tag_change.json", 2021, "TotalDebt", "1500000"},  // total less equity
      {"tag_change.json", 2021, "CompanyName", "Tag Change Corporati"},
      {"tag_change.json", 2021, "DataDate", "12/31/21"},
      {"tag_change.json", 2021, "Dividend", "0.123456"},
      {"tag_change.json", 2021, "SharesOutstanding", "5100"},  // that year's 10-K's cover
      // One 10-K's comparatives are years of their own.
      {"comparatives.json", 2019, "NetIncome", "10"},
      {"comparatives.json", 2020, "NetIncome", "20"},
      {"comparatives.json", 2020, "TotalAssets", "200"},
      {"comparatives.json", 2019, "TotalAssets", ""},
      // The latest filed wins, whatever its form or fiscal-year label.
      {"restatement.json", 2020, "GrossIncome", "470"},
      // A 10-Q's quarter and half year end on one day; only the year counts.
      {"ten_q.json", 2021, "GrossIncome", "120"},
      {"ten_q.json", 2021, "TotalAssets", "1000"},
      {"ten_q.json", 2021, "DataDate", "12/31/21"},
      // Two share classes on the cover of the year's 10-K are added.
      {"share_classes.json", 2021, "SharesOutstanding", "1000"},
      {"missing_tag.json", 2021, "Inventory", ""},
      {"missing_tag.json", 2021, "CurrentAssets", "330"},
      {"missing_tag.json", 2021, "CompanyName", "Missing Tags & Sons,"},
      {"non_usd.json", 2021, "NetIncome", "700"},
      {"non_usd.json", 2021, "Dividend", "1.25"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Text(Select(c.fixture), c.year, c.field), c.text)
        << c.fixture << " " << c.year << " " << c.field;
  }
}

// A tag's member of a document: `name` with the facts `facts` in `unit`.
std::string Tag(std::string_view name, std::string_view unit, std::string_view facts) {
  return "\"" + std::string(name) + "\": {\"units\": {\"" + std::string(unit) + "\": [" +
         std::string(facts) + "]}}";
}

// A fact of a period from `start` (none for an instant) to `end`.
std::string FactOf(std::string_view start, std::string_view end, std::string_view val,
                   std::string_view accn, std::string_view filed, std::string_view form = "10-K") {
  std::string fact = "{";
  if (!start.empty()) fact += "\"start\": \"" + std::string(start) + "\", ";
  return fact + "\"end\": \"" + std::string(end) + "\", \"val\": " + std::string(val) +
         ", \"accn\": \"" + std::string(accn) + "\", \"form\": \"" + std::string(form) +
         "\", \"filed\": \"" + std::string(filed) + "\"}";
}

YearSelection SelectFrom(const std::string& usGaap, const std::string& dei = "") {
  const std::string document = R"({"cik": 7, "entityName": "Seven", "facts": {"us-gaap": {)" +
                               usGaap + "}, \"dei\": {" + dei + "}}}";
  CompanyFactsReader reader(kUsedTags);
  const CompanyFactsOutcome read = reader.Read(document);
  EXPECT_TRUE(read.facts) << read.error << "\n" << document;
  return read.facts ? SelectFiscalYears(*read.facts, {}) : YearSelection{};
}

// The rules that choose a year and its values, each shown by the smallest
// document that needs it.
TEST(FiscalYears, EachRuleOfASmallDocument) {
  const std::string netIncome2020 =
      FactOf("2020-01-01", "2020-12-31", "10", "a-2020", "2021-02-01");
  const struct {
    std::string usGaap, dei;
    int year;
    const char* field;
    const char* text;
  } kCases[] = {
      // A year ending in September is named by its end; a 53-week year too.
      {Tag("NetIncomeLoss", "USD", FactOf("2020-09-27", "2021-09-25", "5", "a", "2021-10-29")), "",
       2021, "DataDate", "09/25/21"},
      {Tag("NetIncomeLoss", "USD", FactOf("2022-09-25", "2023-09-30", "5", "a", "2023-11-03")), "",
       2023, "DataDate", "09/30/23"},
      // A year whose only annual report is an amendment.
      {Tag("NetIncomeLoss", "USD",
           FactOf("2021-01-01", "2021-12-31", "7", "a", "2022-05-01", "10-K/A")),
       "", 2021, "NetIncome", "7"},
      // A form written with an escape is the form it names.
      {Tag("NetIncomeLoss", "USD",
           FactOf("2021-01-01", "2021-12-31", "8", "a", "2022-02-01", "10\\u002dK")),
       "", 2021, "NetIncome", "8"},
      // Of NetIncomeLoss and ProfitLoss (which adds the minority's share),
      // the first.
      {Tag("ProfitLoss", "USD", FactOf("2021-01-01", "2021-12-31", "110", "a", "2022-02-01")) +
           ", " +
           Tag("NetIncomeLoss", "USD",
               FactOf("2021-01-01", "2021-12-31", "100", "a", "2022-02-01")),
       "", 2021, "NetIncome", "100"},
      // A year repeated by the next year's report keeps its own report's
      // cover shares; the next year has its own.
      {Tag("NetIncomeLoss", "USD",
           netIncome2020 + ", " + FactOf("2020-01-01", "2020-12-31", "10", "a-2021", "2022-02-01") +
               ", " + FactOf("2021-01-01", "2021-12-31", "20", "a-2021", "2022-02-01")),
       Tag("EntityCommonStockSharesOutstanding", "shares",
           FactOf("", "2021-01-15", "1000", "a-2020", "2021-02-01") + ", " +
               FactOf("", "2022-01-15", "1200", "a-2021", "2022-02-01")),
       2020, "SharesOutstanding", "1000"},
      {Tag("NetIncomeLoss", "USD",
           netIncome2020 + ", " + FactOf("2021-01-01", "2021-12-31", "20", "a-2021", "2022-02-01")),
       Tag("EntityCommonStockSharesOutstanding", "shares",
           FactOf("", "2021-01-15", "1000", "a-2020", "2021-02-01") + ", " +
               FactOf("", "2022-01-15", "1200", "a-2021", "2022-02-01")),
       2021, "SharesOutstanding", "1200"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Text(SelectFrom(c.usGaap, c.dei), c.year, c.field), c.text)
        << c.usGaap << " " << c.year << " " << c.field;
  }
}

// A year before 1900 is refused by name: its data date would read as one of
// a later century, its file name would have fewer than four digits.
TEST(FiscalYears, RefusesAYearBefore1900) {
  const YearSelection selection =
      SelectFrom(Tag("NetIncomeLoss", "USD",
                     FactOf("0005-01-01", "0005-12-31", "1", "a", "2021-02-01") + ", " +
                         FactOf("1900-01-01", "1900-12-31", "2", "a", "2021-02-01")));
  EXPECT_EQ(selection.refused, std::vector<std::string>{"year 5 refused: before 1900"});
  ASSERT_EQ(selection.years.size(), 1U);
  EXPECT_EQ(selection.years[0].fileStem, "CIK0000000007-1900");
}

TEST(FiscalYears, TellsItsYearsSkippedAndItsCurrency) {
  const YearSelection missing = Select("missing_tag.json");
  ASSERT_EQ(missing.years.size(), 1U);
  EXPECT_EQ(missing.currency, "USD");
  ASSERT_EQ(missing.skipped.size(), 1U);  // its 2020 net income is in euros only
  EXPECT_EQ(
      missing.skipped[0],
      "year 2020 (ending 12/31/20) skipped: none of sales, net income, total assets and equity");
  EXPECT_EQ(Select("non_usd.json").currency, "EUR");
  EXPECT_EQ(Select("comparatives.json").years.size(), 3U);
}

TEST(FiscalYears, RecordsTheTagEachFieldTook) {
  const YearSelection selection = Select("tag_change.json");
  ASSERT_EQ(selection.years.size(), 2U);
  std::string taken;
  for (const TakenTag& tag : selection.years[1].taken) {
    if (tag.field == "GrossIncome" || tag.field == "TotalDebt") taken += tag.tag + ";";
  }
  EXPECT_EQ(taken,
            "us-gaap:RevenueFromContractWithCustomerExcludingAssessedTax;"
            "us-gaap:LiabilitiesAndStockholdersEquity less us-gaap:StockholdersEquity;");
}

TEST(FiscalYears, ChoicesGiveTickerPriceAndYears) {
  const PriceTableOutcome prices = ReadPriceTable(
      "ticker,date,close\nTAG,2021-12-20,41.5\nTAG,2021-12-30,42.123456\n"
      "TAG,2020-12-01,30\n");
  ASSERT_TRUE(prices.table) << prices.error;
  YearChoices choices;
  choices.ticker = "TAG";
  choices.prices = &*prices.table;
  const YearSelection selection = Select("tag_change.json", choices);
  EXPECT_EQ(Text(selection, 2021, "StockPrice"), "42.12346");  // the last close, to 8 characters
  EXPECT_EQ(Text(selection, 2020, "StockPrice"), "");          // 30 days before: too old
  EXPECT_EQ(selection.years[0].fileStem, "TAG-2020");
  choices.firstYear = choices.lastYear = 2021;
  EXPECT_EQ(Select("tag_change.json", choices).years.size(), 1U);
  EXPECT_EQ(Select("comparatives.json").years[0].fileStem, "CIK0000001002-2019");
}

// A value too long for its field refuses its year, named whole, or, when it
// is very long, cut with its length said, so it is not read as a smaller one.
TEST(FiscalYears, RefusesAYearWithAValueTooLong) {
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {
      {"123456789012345678901", "123456789012345678901"},
      {"1e300", "1000000000000000052504760255204420248704... (301 characters)"},
  };
  for (const auto& c : cases) {
    const std::string document =
        R"({"cik": 9, "entityName": "Big", "facts": {"us-gaap": {"NetIncomeLoss": {"units":
        {"USD": [{"start": "2020-01-01", "end": "2020-12-31", "val": )" +
        std::string(c.value) + R"(, "accn": "a", "form": "10-K", "filed": "2021-01-01"}]}}}}})";
    CompanyFactsReader reader(kUsedTags);
    const CompanyFactsOutcome read = reader.Read(document);
    ASSERT_TRUE(read.facts) << read.error;
    const YearSelection selection = SelectFiscalYears(*read.facts, {});
    EXPECT_TRUE(selection.years.empty());
    ASSERT_EQ(selection.refused.size(), 1U);
    EXPECT_EQ(selection.refused[0], "year 2020 (ending 12/31/20) refused: NetIncome " +
                                        std::string(c.shown) +
                                        " does not fit its field of 20 characters or the number "
                                        "range");
  }
}

// The filer's name keeps its UTF-8, cut to the field's 20 characters, never
// inside one, and the blanks the cut leaves last dropped; a control
// character becomes "?".
TEST(FiscalYears, TheNameKeepsItsUtf8) {
  std::string nineteen;  // nineteen e acute, then a blank and a letter
  for (int i = 0; i < 19; ++i) nineteen += "\xC3\xA9";
  const struct {
    std::string entityName;  // as the document writes it, JSON escapes and all
    std::string name;
  } cases[] = {
      {"Nestl\\u00e9 Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale",
       "Nestl\xC3\xA9 Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9r"},
      {"Tab\\tCo", "Tab?Co"},
      {nineteen + " A", nineteen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entityName);
    const std::string document = R"({"cik": 9, "entityName": ")" + c.entityName +
                                 R"(", "facts": {"us-gaap": {"NetIncomeLoss": {"units":
        {"USD": [{"start": "2020-01-01", "end": "2020-12-31", "val": 5, "accn": "a",
        "form": "10-K", "filed": "2021-01-01"}]}}}}})";
    CompanyFactsReader reader(kUsedTags);
    const CompanyFactsOutcome read = reader.Read(document);
    ASSERT_TRUE(read.facts) << read.error;
    const YearSelection selection = SelectFiscalYears(*read.facts, {});
    ASSERT_EQ(selection.years.size(), 1U);
    EXPECT_EQ(selection.years[0].texts[0], c.name);
  }
}

}  // namespace
}  // namespace quillmark::sources
