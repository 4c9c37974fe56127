// The fiscal years chosen from the companyfacts fixtures in
// tests/data/companyfacts, each of which shows one rule.
#include "sources/fiscal_years.h"

#include <algorithm>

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
      // A year seen only as a comparative takes its shares and dividend from
      // the report that gives its balance sheet's shares, never a later cover.
      {"comparative_only.json", 2008, "SharesOutstanding", "890"},
      {"comparative_only.json", 2008, "Dividend", "0.5"},
      {"comparative_only.json", 2009, "SharesOutstanding", "910"},
      {"comparative_only.json", 2010, "SharesOutstanding", "915"},
      // Shares and dividend on one basis: the year's own report, before a split.
      {"split.json", 2019, "Dividend", "3.00"},
      {"split.json", 2019, "SharesOutstanding", "100"},
      {"split.json", 2020, "Dividend", "0.80"},
      {"split.json", 2020, "SharesOutstanding", "400"},
      // A proxy statement's rounded figure, and a 10-Q's, are no annual figures.
      {"proxy.json", 2022, "NetIncome", "49552000000"},
      // An IFRS filer read with the table's second column.
      {"ifrs.json", 2023, "GrossIncome", "9000"},
      {"ifrs.json", 2023, "NetIncome", "800"},
      {"ifrs.json", 2023, "TotalAssets", "20000"},
      {"ifrs.json", 2023, "CurrentAssets", "7000"},
      {"ifrs.json", 2023, "CurrentLiabilities", "4000"},
      {"ifrs.json", 2023, "StockholderEquity", "9500"},
      {"ifrs.json", 2023, "FixedAssets", "6000"},
      {"ifrs.json", 2023, "AccountsReceivable", "1500"},
      {"ifrs.json", 2023, "Inventory", "1200"},
      {"ifrs.json", 2023, "TotalDebt", "10500"},
      {"ifrs.json", 2023, "IncomeBeforeInterestAndTaxes", "1100"},
      {"ifrs.json", 2023, "InterestExpense", "150"},
      {"ifrs.json", 2023, "SharesOutstanding", "5000"},
      // Money in the year's currency, not the USD convenience amounts beside it.
      {"cny.json", 2023, "TotalAssets", "142000"},
      {"cny.json", 2023, "StockholderEquity", "61000"},
      {"cny.json", 2023, "GrossIncome", "71000"},
      {"cny.json", 2022, "TotalAssets", "140000"},
      // A year whose only money is in euros is a year in euros.
      {"missing_tag.json", 2020, "NetIncome", "50"},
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

// A year before 1969 is refused by name: its data date would read as one of
// a later century, its file name would have fewer than four digits.
TEST(FiscalYears, RefusesAYearBefore1969) {
  const YearSelection selection =
      SelectFrom(Tag("NetIncomeLoss", "USD",
                     FactOf("0005-01-01", "0005-12-31", "1", "a", "2021-02-01") + ", " +
                         FactOf("1968-01-01", "1968-12-31", "2", "a", "2021-02-01") + ", " +
                         FactOf("1969-01-01", "1969-12-31", "3", "a", "2021-02-01")));
  EXPECT_EQ(selection.refused, (std::vector<std::string>{"year 5 refused: before 1969",
                                                         "year 1968 refused: before 1969"}));
  ASSERT_EQ(selection.years.size(), 1U);
  EXPECT_EQ(selection.years[0].fileStem, "CIK0000000007-1969");
}

// The currency of each year, and the filing its source names.
TEST(FiscalYears, TellsEachYearsCurrencyAndFiling) {
  const struct {
    const char* fixture;
    int year;
    const char* currency;
    const char* accession;
    const char* form;
    const char* filed;
  } kCases[] = {
      {"missing_tag.json", 2020, "EUR", "0006-21-000001", "10-K", "2021-03-01"},
      {"missing_tag.json", 2021, "USD", "0006-22-000001", "10-K", "2022-03-01"},
      {"non_usd.json", 2021, "EUR", "0007-22-000001", "20-F", "2022-04-01"},
      {"cny.json", 2023, "CNY", "0015-24-000001", "20-F", "2024-04-18"},
      {"cny.json", 2022, "CNY", "0015-23-000001", "20-F", "2023-04-20"},
      {"ifrs.json", 2023, "EUR", "0014-24-000001", "20-F", "2024-03-15"},
      {"comparative_only.json", 2008, "USD", "0011-09-000001", "10-K", "2009-10-27"},
      {"split.json", 2019, "USD", "0012-20-000001", "10-K", "2020-02-20"},
      {"proxy.json", 2022, "USD", "0013-23-000010", "10-K", "2023-02-02"},
  };
  for (const auto& c : kCases) {
    const YearSelection selection = Select(c.fixture);
    const auto year = std::find_if(selection.years.begin(), selection.years.end(),
                                   [&c](const FiscalYear& y) { return y.year == c.year; });
    ASSERT_NE(year, selection.years.end()) << c.fixture << " " << c.year;
    EXPECT_EQ(year->currency, c.currency) << c.fixture << " " << c.year;
    EXPECT_EQ(year->filing.accession, c.accession) << c.fixture << " " << c.year;
    EXPECT_EQ(year->filing.form, c.form) << c.fixture << " " << c.year;
    EXPECT_EQ(year->filing.filed, c.filed) << c.fixture << " " << c.year;
  }
  EXPECT_TRUE(Select("missing_tag.json").skipped.empty());
  EXPECT_EQ(Select("comparatives.json").years.size(), 3U);
}

// A document that gives no year says why.
TEST(FiscalYears, SaysWhyADocumentGaveNothing) {
  const std::string tenQ = R"({"start": "2023-01-01", "end": "2023-12-31", "val": 5,
      "accn": "q", "form": "10-Q", "filed": "2024-01-20"})";
  const struct {
    std::string document;
    const char* why;
  } kCases[] = {
      {R"({"cik": 5, "entityName": "E", "facts": {}})", "no facts"},
      {R"({"cik": 5, "entityName": "E", "facts": {"dei": {"EntityPublicFloat": {"units":
          {"USD": [{"end": "2023-06-30", "val": 5, "accn": "k", "form": "10-K",
          "filed": "2024-01-20"}]}}}}})",
       "no us-gaap or ifrs-full facts"},
      {R"({"cik": 5, "entityName": "E", "facts": {"us-gaap": {"Revenues": {"units": {"USD": [)" +
           tenQ + "]}}}}}",
       "no annual report"},
      {R"({"cik": 5, "entityName": "E", "facts": {"us-gaap": {"Revenues": {"units": {"USD": [)" +
           tenQ + R"(, {"start": "2023-07-01", "end": "2023-12-31", "val": 5, "accn": "t",
           "form": "10-KT", "filed": "2024-02-20"}]}}}}})",
       "only a transition-period report"},
      {R"({"cik": 5, "entityName": "E", "facts": {"us-gaap": {"Assets": {"units": {"USD":
          [{"end": "2023-12-31", "val": 5, "accn": "k", "form": "10-K",
          "filed": "2024-01-20"}]}}}}})",
       "no annual report gives a year's sales or net income"},
  };
  for (const auto& c : kCases) {
    CompanyFactsReader reader(kUsedTags);
    const CompanyFactsOutcome read = reader.Read(c.document);
    ASSERT_TRUE(read.facts) << read.error;
    const YearSelection selection = SelectFiscalYears(*read.facts, {});
    EXPECT_TRUE(selection.years.empty()) << c.why;
    EXPECT_EQ(selection.nothing.value_or("<a year>"), c.why);
  }
  const YearSelection transition = Select("transition.json");
  ASSERT_EQ(transition.skipped.size(), 1U);
  EXPECT_EQ(transition.skipped[0],
            "year 2023 (ending 06/30/23) skipped: only a transition-period report (10-KT)");
  EXPECT_EQ(transition.nothing.value_or(""), "only a transition-period report");
  YearChoices later;
  later.firstYear = 2030;
  EXPECT_EQ(Select("tag_change.json", later).nothing.value_or(""),
            "no fiscal year in the years asked for");
}

// --price is today's price: the latest year's only, the others from --prices.
TEST(FiscalYears, ThePriceGivenIsTheLatestYearsOnly) {
  const PriceTableOutcome prices = ReadPriceTable("ticker,date,close\nTAG,2020-12-31,30\n");
  ASSERT_TRUE(prices.table) << prices.error;
  YearChoices choices;
  choices.ticker = "TAG";
  choices.price = "39.50";
  YearSelection selection = Select("tag_change.json", choices);
  EXPECT_EQ(Text(selection, 2020, "StockPrice"), "");
  EXPECT_EQ(Text(selection, 2021, "StockPrice"), "39.50");
  EXPECT_EQ(selection.years[1].taken.front().tag, "--price");
  choices.prices = &*prices.table;
  choices.firstYear = choices.lastYear = 2020;
  selection = Select("tag_change.json", choices);
  EXPECT_EQ(Text(selection, 2020, "StockPrice"), "39.50");  // the year --year names
  choices.firstYear = 0;
  choices.lastYear = 9999;
  selection = Select("tag_change.json", choices);
  EXPECT_EQ(Text(selection, 2020, "StockPrice"), "30");
  EXPECT_EQ(Text(selection, 2021, "StockPrice"), "39.50");

  // The latest year refused: today's price goes to no older year.
  const std::string document =
      R"({"cik": 9, "entityName": "Big", "facts": {"us-gaap": {"NetIncomeLoss": {"units":
      {"USD": [{"start": "2020-01-01", "end": "2020-12-31", "val": 5, "accn": "a",
      "form": "10-K", "filed": "2021-01-01"}, {"start": "2021-01-01", "end": "2021-12-31",
      "val": 123456789012345678901, "accn": "b", "form": "10-K", "filed": "2022-01-01"}]}}}}})";
  CompanyFactsReader reader(kUsedTags);
  const CompanyFactsOutcome read = reader.Read(document);
  ASSERT_TRUE(read.facts) << read.error;
  choices.prices = nullptr;
  selection = SelectFiscalYears(*read.facts, choices);
  ASSERT_EQ(selection.years.size(), 1U);
  EXPECT_EQ(selection.refused.size(), 1U);
  EXPECT_EQ(Text(selection, 2020, "StockPrice"), "");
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
