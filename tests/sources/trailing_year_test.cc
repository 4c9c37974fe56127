// The trailing twelve months of tests/data/companyfacts/trailing_year.json:
// a 10-K for the calendar year 2023, three 10-Qs of 2024 after it (to
// 03/31, 06/30 and 09/30), and the 10-Qs of 2023 to 06/30 and 09/30. Each
// case of a missing piece takes facts out of it, or adds one.
#include "sources/trailing_year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analysis/company_file.h"
#include "sources/companyfacts.h"
#include "support/scratch_files.h"

namespace quillmark::sources {
namespace {

constexpr std::string_view kOwnReport = "0000001010-24-000040";     // the 10-Q to 09/30/24
constexpr std::string_view kReportBefore = "0000001010-23-000040";  // the 10-Q to 09/30/23

// Each test changes facts_ through Drop and Add first and calls Select after. Select computes from
// facts_ as they stand, so a change made later has no effect on an outcome already taken.
class TrailingYear : public ::testing::Test {
 public:
  // Runs before each test, and NamesThePieceMissing calls it again for each case. It replaces
  // facts_ whole, so nothing a case dropped or added carries over.
  void SetUp() override {
    text_ =
        testing::ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companyfacts/trailing_year.json");
    const CompanyFactsOutcome read = reader_.Read(text_);
    ASSERT_TRUE(read.facts) << read.error;
    facts_ = *read.facts;
  }

  // The facts of `tag` ("us-gaap:Revenues") for which `drop` holds taken out.
  void Drop(std::string_view tag, const std::function<bool(const Fact&)>& drop) {
    // The search goes on after a match, as one tag may have several entries, one per unit for
    // instance. An emptied entry stays in the list, and a tag that is not there changes nothing
    // and reports nothing, so a misspelt one goes unnoticed here.
    for (TagFacts& tagFacts : facts_.tags) {
      if (tagFacts.tag == tag) std::erase_if(tagFacts.facts, drop);
    }
  }
  void Add(std::string_view tag, const Fact& fact) {
    // Only an entry that exists can take the fact: no tag is created. The fact goes at the end,
    // whatever its dates.
    for (TagFacts& tagFacts : facts_.tags) {
      if (tagFacts.tag == tag) tagFacts.facts.push_back(fact);
    }
  }

  // The trailing year after the selection's year ending in 2023.
  TrailingYearOutcome Select() {
    YearChoices choices;
    choices.ticker = "QTR";
    const YearSelection selection = SelectFiscalYears(facts_, choices);
    // Looked up by its number, not taken as the last: a case that adds a 10-K for 2024 may give
    // the selection a later year, and the question must still be asked of 2023.
    const auto latest = std::find_if(selection.years.begin(), selection.years.end(),
                                     [](const FiscalYear& year) { return year.year == 2023; });
    EXPECT_NE(latest, selection.years.end());
    // EXPECT_NE records the failure but does not stop, and ASSERT cannot be used in a function
    // that returns a value. Without this return the end iterator would be dereferenced below.
    if (latest == selection.years.end()) return {};
    return SelectTrailingYear(facts_, *latest, choices);
  }

 protected:
  // Declared before facts_ and so destroyed after it: the JSON outlives the facts, as it must
  // wherever a fact holds a view into it.
  std::string text_;
  CompanyFactsReader reader_{kUsedTags};
  CompanyFacts facts_;
};

// For valid YYYY-MM-DD literals only: the optional is dereferenced without a check.
Day D(std::string_view date) { return *DayOfDate(date); }

// kFileFields and year.texts share one index. An unknown name gives a text of its own, not "", so
// that a misspelt field cannot pass for a blank one.
std::string Field(const FiscalYear& year, std::string_view name) {
  for (int i = 0; i < analysis::kRecordTexts; ++i) {
    if (analysis::kFileFields[i].name == name) return year.texts[i];
  }
  return "<no field>";
}

TEST_F(TrailingYear, SumsTheFourQuartersByHand) {
  const TrailingYearOutcome outcome = Select();
  ASSERT_TRUE(outcome.year) << outcome.missing;
  const FiscalYear& ttm = *outcome.year;
  EXPECT_EQ(ttm.fileStem, "QTR-TTM-2024-09-30");
  EXPECT_EQ(ttm.year, 2024);
  // The twelve months start the day after the same quarter's end a year before: 09/30/23 gives
  // 10/01/23.
  EXPECT_EQ(ttm.start, D("2023-10-01"));
  EXPECT_EQ(ttm.end, D("2024-09-30"));
  const struct {
    const char* field;
    const char* text;
  } kWorked[] = {
      {"CompanyName", "Quarter Four Inc"},
      {"Ticker", "QTR"},
      {"DataDate", "09/30/24"},
      // The year 12345678901234567 less the year to date to 09/30/23 as
      // the 10-Q of 2024 restates it, 9000000000000001 (its own 10-Q gave
      // 8999999999999999), plus the year to date to 09/30/24,
      // 9500000000000003: 3345678901234566 + 9500000000000003. Beyond the
      // 2^53 a double holds whole.
      {"GrossIncome", "12845678901234569"},
      {"NetIncome", "455000"},                     // 400000 - 310000 + 365000
      {"IncomeBeforeInterestAndTaxes", "630000"},  // 600000 - 450000 + 480000
      {"InterestExpense", "37000"},                // 40000 - 30000 + 27000
      {"Dividend", "0.990"},                       // 0.96 - 0.720 + 0.75
      // At 09/30/24, from its 10-Q; the shares from its cover.
      {"TotalAssets", "9100000"},
      {"StockholderEquity", "3300000"},
      {"TotalDebt", "5800000"},
      {"SharesOutstanding", "1010000"},
      {"StockPrice", ""},
      {"CurrentAssets", ""},  // blank in the year: blank here
  };
  // Compared as texts, so the decimals count too: 0.96 - 0.720 + 0.75 must come out as 0.990, with
  // the three places of its finest term, and not as 0.99.
  for (const auto& worked : kWorked)
    EXPECT_EQ(Field(ttm, worked.field), worked.text) << worked.field;
  // The newer report comes first. The size is asserted because the lines below index the list.
  ASSERT_EQ(outcome.filings.size(), 2U);
  EXPECT_EQ(outcome.filings[0].accession, kOwnReport);
  EXPECT_EQ(outcome.filings[0].form, "10-Q");
  EXPECT_EQ(outcome.filings[0].filed, "2024-11-01");
  EXPECT_EQ(outcome.filings[1].accession, kReportBefore);
}

// An IFRS filer's twelve months are read with the IFRS column of the years'
// tags, in the latest year's currency.
TEST_F(TrailingYear, AnIfrsFilerIsReadInItsColumnAndCurrency) {
  const std::vector<std::pair<std::string_view, std::string_view>> kIfrsTags = {
      {"us-gaap:Revenues", "ifrs-full:Revenue"},
      {"us-gaap:NetIncomeLoss", "ifrs-full:ProfitLoss"},
      {"us-gaap:OperatingIncomeLoss", "ifrs-full:ProfitLossFromOperatingActivities"},
      {"us-gaap:InterestExpense", "ifrs-full:FinanceCosts"},
      {"us-gaap:Assets", "ifrs-full:Assets"},
      {"us-gaap:StockholdersEquity", "ifrs-full:Equity"},
      {"us-gaap:Liabilities", "ifrs-full:Liabilities"}};
  // Only names and units change, so the sums expected are those of the test above. The dividend
  // and share count tags are not in the list and keep their names.
  for (TagFacts& tag : facts_.tags) {
    for (const auto& [usGaap, ifrs] : kIfrsTags) {
      if (tag.tag == usGaap) tag.tag = ifrs;
    }
    // Units are matched as whole texts, so the per-share unit needs a line of its own; a plain
    // count of shares keeps its unit.
    if (tag.unit == "USD") tag.unit = "EUR";
    if (tag.unit == "USD/shares") tag.unit = "EUR/shares";
  }
  facts_.taxonomies.emplace_back("ifrs-full");
  const TrailingYearOutcome outcome = Select();
  ASSERT_TRUE(outcome.year) << outcome.missing;
  EXPECT_EQ(outcome.year->currency, "EUR");
  EXPECT_EQ(Field(*outcome.year, "GrossIncome"), "12845678901234569");
  EXPECT_EQ(Field(*outcome.year, "NetIncome"), "455000");
  EXPECT_EQ(Field(*outcome.year, "Dividend"), "0.990");
  EXPECT_EQ(Field(*outcome.year, "TotalAssets"), "9100000");
  // Gives the first tag taken for the field, or an empty text when none was, which then fails the
  // comparison.
  const auto tagOf = [&outcome](std::string_view field) {
    for (const TakenTag& taken : outcome.year->taken) {
      if (taken.field == field) return taken.tag;
    }
    return std::string();
  };
  EXPECT_EQ(tagOf("NetIncome"), "ifrs-full:ProfitLoss");
  EXPECT_EQ(tagOf("TotalAssets"), "ifrs-full:Assets");
}

TEST_F(TrailingYear, AFieldTheYearLacksStaysBlank) {
  // The interest of the 10-Qs stays, but without the year's 40000 there is nothing to subtract
  // from. The field is left blank and the other sums go on, whereas a quarter's piece missing for
  // a field the year has stops the whole outcome, as the next test shows.
  Drop("us-gaap:InterestExpense", [](const Fact& fact) { return fact.form == "10-K"; });
  const TrailingYearOutcome outcome = Select();
  ASSERT_TRUE(outcome.year) << outcome.missing;
  EXPECT_EQ(Field(*outcome.year, "InterestExpense"), "");
  EXPECT_EQ(Field(*outcome.year, "NetIncome"), "455000");
}

TEST_F(TrailingYear, NamesThePieceMissing) {
  // Matches on the end date alone, so it takes out every report's figure for that date: for
  // 09/30/23 both the 10-Q of 2023 and the restatement in the 10-Q of 2024.
  const auto endsOn = [](std::string_view date) {
    return [day = D(date)](const Fact& fact) { return fact.end == day; };
  };
  const auto inReport = [](std::string_view accn) {
    return [accn](const Fact& fact) { return fact.accn == accn; };
  };
  // Dividends as restated after a four-for-one split: 0.72 / 4 = 0.180 for 2023, and below 0.75 /
  // 4 = 0.1875 for 2024.
  const Fact split{D("2023-01-01"), D("2023-09-30"), "0.180", kOwnReport, "10-Q", D("2024-11-01")};
  const struct {
    const char* what;
    std::function<void(TrailingYear&)> change;
    const char* missing;
  } kCases[] = {
      {"the year to date to Q",
       [&](TrailingYear& t) { t.Drop("us-gaap:NetIncomeLoss", endsOn("2024-09-30")); },
       "NetIncome over 01/01/24 to 09/30/24 is in no 10-Q"},
      {"the year to date a year before",
       [&](TrailingYear& t) { t.Drop("us-gaap:OperatingIncomeLoss", endsOn("2023-09-30")); },
       "IncomeBeforeInterestAndTaxes over 01/01/23 to 09/30/23 is in no 10-Q"},
      {"the balance sheet at Q",
       [&](TrailingYear& t) { t.Drop("us-gaap:StockholdersEquity", endsOn("2024-09-30")); },
       "StockholderEquity at 09/30/24 is in no 10-Q"},
      {"the shares of Q's cover",
       [&](TrailingYear& t) {
         t.Drop("dei:EntityCommonStockSharesOutstanding", inReport(kOwnReport));
       },
       "SharesOutstanding at 09/30/24 is in no 10-Q"},
      {"the quarter a year before, whole",
       [&](TrailingYear& t) {
         // With one tag gone the message names its field; with all five gone it names the whole
         // quarter.
         for (const char* tag :
              {"us-gaap:Revenues", "us-gaap:NetIncomeLoss", "us-gaap:OperatingIncomeLoss",
               "us-gaap:InterestExpense", "us-gaap:CommonStockDividendsPerShareDeclared"}) {
           t.Drop(tag, endsOn("2023-09-30"));
         }
       },
       "no 10-Q of the same quarter a year before (a year to date from 01/01/23)"},
      {"every 10-Q after the year",
       [&](TrailingYear& t) {
         // The balance sheet and cover facts of 2024 stay, and still no 10-Q is found after the
         // year.
         for (const char* tag :
              {"us-gaap:Revenues", "us-gaap:NetIncomeLoss", "us-gaap:OperatingIncomeLoss",
               "us-gaap:InterestExpense", "us-gaap:CommonStockDividendsPerShareDeclared"}) {
           t.Drop(tag, [](const Fact& fact) { return fact.end > D("2023-12-31"); });
         }
       },
       "no 10-Q after the year ending 12/31/23"},
      {"a split between the year's report and Q's",
       [&](TrailingYear& t) {
         // Both dividends of this report go before the restated ones come in. The 0.72 of the 2023
         // 10-Q stays, and the clash with 0.180 is what gets reported. A restatement alone is no
         // obstacle: the first test's revenue differs by 2 and is summed.
         t.Drop("us-gaap:CommonStockDividendsPerShareDeclared", inReport(kOwnReport));
         t.Add("us-gaap:CommonStockDividendsPerShareDeclared", split);
         Fact toDate = split;
         toDate.start = D("2024-01-01");
         toDate.end = D("2024-09-30");
         toDate.value = "0.1875";
         t.Add("us-gaap:CommonStockDividendsPerShareDeclared", toDate);
       },
       "Dividend over 01/01/23 to 09/30/23 is 0.180 in the 10-Q to 09/30/24 but 0.72 in its "
       "own: the year's is on another share basis"},
      {"a later year's report",
       [&](TrailingYear& t) {
         t.Add("us-gaap:NetIncomeLoss", {D("2024-01-01"), D("2024-12-31"), "480000",
                                         "0000001010-25-000010", "10-K", D("2025-02-20")});
       },
       "the year ending 12/31/24 comes after the year ending 12/31/23, the latest written"},
      {"a 10-Q of a year further on",
       [&](TrailingYear& t) {
         // The year after 12/31/23 ends on 12/31/24, so a quarter to 03/31/25 lies beyond it.
         t.Add("us-gaap:NetIncomeLoss", {D("2025-01-01"), D("2025-03-31"), "90000",
                                         "0000001010-25-000020", "10-Q", D("2025-05-01")});
       },
       "the latest 10-Q, to 03/31/25, is not of the year after the year ending 12/31/23"},
  };
  for (const auto& c : kCases) {
    // The framework runs SetUp once per test, not per case, so the facts are read afresh here. The
    // checks below are EXPECTs, so one failing case does not hide the rest.
    SetUp();
    c.change(*this);
    const TrailingYearOutcome outcome = Select();
    EXPECT_FALSE(outcome.year) << c.what;
    EXPECT_EQ(outcome.missing, c.missing) << c.what;
  }
}

TEST_F(TrailingYear, RefusesASumItsFieldCannotHold) {
  // 12345678901234567 less 9000000000000001 plus this has 21 digits.
  Drop("us-gaap:Revenues", [](const Fact& fact) { return fact.end == D("2024-09-30"); });
  // The value has 20 digits and would fit by itself; adding 3345678901234566 makes it
  // 100003345678901234565, one digit too many.
  Add("us-gaap:Revenues", {D("2024-01-01"), D("2024-09-30"), "99999999999999999999", kOwnReport,
                           "10-Q", D("2024-11-01")});
  const TrailingYearOutcome outcome = Select();
  EXPECT_FALSE(outcome.year);
  // A sum that does not fit is told in refusal, apart from missing, which names an absent piece.
  ASSERT_TRUE(outcome.refusal);
  EXPECT_EQ(*outcome.refusal,
            "the twelve months to 09/30/24 refused: GrossIncome 100003345678901234565 does not "
            "fit its field of 20 characters or the number range");
}

}  // namespace
}  // namespace quillmark::sources
