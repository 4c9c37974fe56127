// Screening: the grammar of --where, --sort and --top and its errors, a
// filter applied to companies, and the built program screening the company
// files in tests/data/compare.
#include "cli/company_filter.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/company.h"
#include "cli/exported_values.h"
#include "support/command_run.h"

namespace quillmark::cli {
namespace {

// A company typed in: in US dollars, of no source.
const analysis::CompanyOrigin kTyped;

using analysis::Real;

// Parses with the library's own ParseReal, so expected numbers are compared as Real values and not
// as text: "10" equals a condition's 1E1. The value is taken without a look at any error, so the
// text must be a valid number.
Real Number(std::string_view text) { return base::ParseReal(text).value; }

// Columns are counted from the first exported figure or text, so these offsets follow the export
// order: a figure put in before one of them moves it and the number here must move too.
constexpr int kPe = kFirstExportedFigure + 1;
constexpr int kRoe = kFirstExportedFigure + 15;
constexpr int kDe = kFirstExportedFigure + 25;
constexpr int kStockPrice = kFirstExportedText + 3;

TEST(ReadCondition, ReadsNameOperatorAndNumberWithBlanksAroundThem) {
  // The names show that case does not matter and that a short and a long name lead to the same
  // column. Blanks may be missing, doubled or tabs. In "pe<-.5" the operator has to stop before
  // the minus, which belongs to the number.
  const struct {
    const char* text;
    int column;
    Comparison comparison;
    const char* number;
  } cases[] = {
      {"pe < 25", kPe, Comparison::kLess, "25"},
      {"  PE<=25  ", kPe, Comparison::kLessOrEqual, "25"},
      {"price_to_earnings>10", kPe, Comparison::kGreater, "10"},
      {"roe >= 20", kRoe, Comparison::kGreaterOrEqual, "20"},
      {"de\t<\t0.5", kDe, Comparison::kLess, "0.5"},
      {"stock_price != -3", kStockPrice, Comparison::kNotEqual, "-3"},
      {"Return_On_Equity = 1E1", kRoe, Comparison::kEqual, "10"},
      {"pe<-.5", kPe, Comparison::kLess, "-0.5"},
      {"Fiscal_Year >= 2020", kFiscalYearColumn, Comparison::kGreaterOrEqual, "2020"},
      // A period end compares as its day: 1970-01-02 is day 1.
      {"period_end < 1970-01-02", kPeriodEndColumn, Comparison::kLess, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Reading<Condition> read = ReadCondition(c.text);
    // Stops the test at a failed reading, since the lines below dereference the value.
    ASSERT_TRUE(read.value) << read.error;
    EXPECT_EQ(read.value->column, c.column);
    EXPECT_EQ(read.value->comparison, c.comparison);
    EXPECT_EQ(read.value->number, Number(c.number));
  }
}

TEST(ReadCondition, AnErrorNamesItsCulpritAndWhatWouldDo) {
  // Each message repeats the whole condition and then quotes only the part at fault. Operator
  // characters are taken as a run, so "=>" is reported whole and not as "=" followed by a bad
  // number. All that follows the operator is the number, hence '2 3'. An empty text lacks both
  // name and operator, and the missing name is what gets told.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"p/e < 25",
       "--where 'p/e < 25': unknown name 'p/e' (did you mean price_to_earnings (pe), "
       "price_to_sales (ps) or price_to_dividend (pd)?)"},
      {"retrun_on_equity > 3",
       "--where 'retrun_on_equity > 3': unknown name 'retrun_on_equity' (did you mean "
       "return_on_equity (roe)?)"},
      {"xyzzy > 3", "--where 'xyzzy > 3': unknown name 'xyzzy'"},
      {"ticker = 3", "--where 'ticker = 3': 'ticker' is a text, not a number"},
      {"data_date > 3", "--where 'data_date > 3': 'data_date' is a text, not a number"},
      {"period_end > 12/31/22",
       "--where 'period_end > 12/31/22': '12/31/22' is not a date (YYYY-MM-DD)"},
      {"pe => 25", "--where 'pe => 25': unknown operator '=>' (<, <=, >, >=, = or !=)"},
      {"pe == 25", "--where 'pe == 25': unknown operator '==' (<, <=, >, >=, = or !=)"},
      {"pe ~ 25", "--where 'pe ~ 25': unknown operator '~' (<, <=, >, >=, = or !=)"},
      {"pe 25", "--where 'pe 25': no operator (<, <=, >, >=, = or !=)"},
      {"pe", "--where 'pe': no operator (<, <=, >, >=, = or !=)"},
      {"pe <", "--where 'pe <': no number after '<'"},
      {"pe < x", "--where 'pe < x': 'x' is not a number"},
      {"pe < 1,000", "--where 'pe < 1,000': '1,000' is not a number"},
      {"pe < 2 3", "--where 'pe < 2 3': '2 3' is not a number"},
      {"< 3", "--where '< 3': no name before the operator"},
      {"", "--where '': no name before the operator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Reading<Condition> read = ReadCondition(c.text);
    EXPECT_FALSE(read.value);
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(ReadSortOrder, ANameAscendingOrAfterAMinusDescending) {
  const Reading<SortOrder> ascending = ReadSortOrder("pb");
  ASSERT_TRUE(ascending.value);
  EXPECT_EQ(ascending.value->column, kFirstExportedFigure + 7);
  EXPECT_FALSE(ascending.value->descending);
  // The minus is taken off before the name is looked up, so capitals and short names work after it
  // as they do without it.
  const Reading<SortOrder> descending = ReadSortOrder("-ROE");
  ASSERT_TRUE(descending.value);
  EXPECT_EQ(descending.value->column, kRoe);
  EXPECT_EQ(ReadSortOrder("period_end").value->column, kPeriodEndColumn);
  EXPECT_TRUE(descending.value->descending);
  // The option is quoted with its minus, the unknown name without it.
  EXPECT_EQ(ReadSortOrder("-roee").error,
            "--sort '-roee': unknown name 'roee' (did you mean return_on_equity (roe) or "
            "return_on_investments (roi, roa)?)");
  EXPECT_EQ(ReadSortOrder("data_date").error,
            "--sort 'data_date': 'data_date' is a text, not a number");
}

TEST(ReadTop, AWholeNumberAboveZero) {
  EXPECT_EQ(ReadTop("3").value, 3u);
  // The last text shows that a blank after the number is refused here, while ReadCondition lets
  // blanks pass.
  for (const char* text : {"0", "-1", "x", "", "2.5", "3 "}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadTop(text).value);
    EXPECT_EQ(ReadTop(text).error,
              "invalid --top '" + std::string(text) + "' (a whole number above 0)");
  }
}

TEST(Holds, EachOperatorAndANotAvailableValueFailingThemAll) {
  // Each operator is tried on its own number and on a neighbour, which tells < from <= and > from
  // >=. "pe > 2" has 2 as its number, so there it is the value 2 that must fail.
  const struct {
    const char* text;
    bool atTwo;    // for a value of 2
    bool atThree;  // for 3
  } cases[] = {
      {"pe < 3", true, false},  {"pe <= 3", true, true}, {"pe > 2", false, true},
      {"pe >= 3", false, true}, {"pe = 3", false, true}, {"pe != 3", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Condition condition = *ReadCondition(c.text).value;
    EXPECT_EQ(Holds(condition, Number("2")), c.atTwo);
    EXPECT_EQ(Holds(condition, Number("3")), c.atThree);
    // Even != fails without a value, so a company whose figure is not available passes no
    // condition on that figure.
    EXPECT_FALSE(Holds(condition, std::nullopt));
  }
}

TEST(GoesBefore, NotAvailableLastInEitherDirection) {
  for (const bool descending : {false, true}) {
    const SortOrder order{kPe, descending};
    // Only the order of two present values turns with the direction; the checks on nullopt below
    // expect the same answer both times.
    EXPECT_EQ(GoesBefore(order, Number("1"), Number("2")), !descending);
    EXPECT_EQ(GoesBefore(order, Number("2"), Number("1")), descending);
    // Equal values, and two missing ones, go before each other in neither direction. A sort needs
    // such a strict order, and it leaves ties to the order in which the companies came.
    EXPECT_FALSE(GoesBefore(order, Number("1"), Number("1")));
    EXPECT_TRUE(GoesBefore(order, Number("1"), std::nullopt));
    EXPECT_FALSE(GoesBefore(order, std::nullopt, Number("1")));
    EXPECT_FALSE(GoesBefore(order, std::nullopt, std::nullopt));
  }
}

// A company of name `name` with a price to earnings of price / 1: net
// income 1, one share; a blank price makes it not available.
analysis::RecordTexts Company(const std::string& name, const std::string& price) {
  analysis::RecordTexts texts;
  texts[0] = name;
  texts[3] = price;
  texts[5] = "1";
  texts[7] = "1";
  return texts;
}

std::vector<std::string> Screened(Filter filter, const std::vector<analysis::RecordTexts>& all) {
  std::vector<std::string> names;
  // The callback writes into names by reference, so names is declared first and outlives the
  // filter.
  CompanyFilter filtered(std::move(filter),
                         [&names](const CompanyInput& company) { names.push_back(company.name); });
  for (const analysis::RecordTexts& texts : all) {
    const std::string& name = texts[0];
    // The record lasts for one pass of the loop only, while the texts belong to the caller and
    // outlast the filter.
    const analysis::CompanyRecord record = analysis::RecordFromTexts(texts);
    filtered.Add(CompanyInputOf(name, analysis::ViewsOf(texts), record, kTyped));
  }
  // Has to follow the last Add: with a sort order, the first company to hand on is not known until
  // all are in.
  filtered.Finish();
  return names;
}

TEST(CompanyFilter, PassesFiltersSortsAndCutsToTheTop) {
  // 10/3 shows as 3.33: a figure compares as shown.
  const std::vector<analysis::RecordTexts> all = {Company("a", "4"),      Company("b", ""),
                                                  Company("c", "3.3333"), Company("d", "9"),
                                                  Company("e", "4"),      Company("f", "1")};
  // Both helpers dereference the reading at once, so the texts in the table must be valid.
  const auto where = [](const char* text) { return *ReadCondition(text).value; };
  const auto sort = [](const char* text) { return *ReadSortOrder(text).value; };
  const struct {
    // The braces hold the conditions, the sort order and the top count in that order; an empty
    // pair leaves that part out. The count applies after the conditions: with "pe > 1" and 2, b
    // has no figure and is dropped, so a and c are the two. Companies a and e tie at 4 and keep
    // their given order in both directions, and b comes last in both. Sorting by "-price" shows
    // that the sort column need not be the one filtered on.
    Filter filter;
    std::vector<std::string> names;
  } cases[] = {
      {{}, {"a", "b", "c", "d", "e", "f"}},
      {{{where("pe = 3.33")}, {}, {}}, {"c"}},
      {{{where("pe > 2"), where("pe < 9")}, {}, {}}, {"a", "c", "e"}},
      {{{}, {}, 2}, {"a", "b"}},
      {{{where("pe > 1")}, {}, 2}, {"a", "c"}},
      {{{}, sort("pe"), {}}, {"f", "c", "a", "e", "d", "b"}},
      {{{}, sort("-pe"), {}}, {"d", "a", "e", "c", "f", "b"}},
      {{{}, sort("-pe"), 3}, {"d", "a", "e"}},
      {{{}, sort("pe"), 1}, {"f"}},
      {{{where("pe != 9")}, sort("-price"), 2}, {"a", "e"}},
  };
  for (const auto& c : cases) {
    std::ostringstream trace;
    for (const std::string& name : c.names) trace << name;
    SCOPED_TRACE(trace.str());
    EXPECT_EQ(Screened(c.filter, all), c.names);
  }
}

// The question screening is for, on the files of tests/data/compare: price
// to earnings between 10 and 25, return on equity 10% or more, debt to
// equity under 50% (at most 50% below), best return first.
TEST(ScreeningCommand, ReportAndCompareShowWhatPassesInOrder) {
  const std::string data = std::string(QUILLMARK_TEST_DATA) + "/compare/";
  const std::vector<std::string> files = {"anvil.qmk",      "bolt.qmk",       "crane.qmk",
                                          "delta-1993.qmk", "delta-1994.qmk", "delta-1995.qmk",
                                          "delta-1996.qmk", "echo.qmk"};
  // The two cases differ only in < against <=, so ANV is the company whose debt to equity compares
  // as exactly 50. BLT stands before it although anvil.qmk is given before bolt.qmk, which shows
  // the sort at work.
  const struct {
    const char* debt;
    std::vector<std::string> tickers;
  } cases[] = {{"de < 50", {"BLT"}}, {"de <= 50", {"BLT", "ANV"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debt);
    // Conditions add up, whether given by --where or -W, and a company must meet all four. The
    // same options serve both commands, so report and compare are held to one expected order.
    std::vector<std::string> filter = {"--where", "pe >= 10", "--where", "pe <= 25", "-W",
                                       "roe>=10", "-W",       c.debt,    "--sort",   "-roe"};
    std::vector<std::string> arguments = {"report", "-f", "csv"};
    arguments.insert(arguments.end(), filter.begin(), filter.end());
    for (const std::string& file : files) arguments.push_back(data + file);
    const testing::Outcome report = testing::Quillmark(arguments);
    EXPECT_EQ(report.exitCode, 0) << report.err;
    std::vector<std::string> tickers;
    std::istringstream lines(report.out);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string field;
      // Three reads leave the third field, the ticker, in field. Splitting at plain commas works
      // as long as none of the first three fields holds a comma of its own.
      for (int i = 0; i < 3; ++i) std::getline(fields, field, ',');
      tickers.push_back(field);
    }
    EXPECT_EQ(tickers, c.tickers);

    arguments = {"compare", "-F", "return_on_equity", "-w", "200"};
    arguments.insert(arguments.end(), filter.begin(), filter.end());
    for (const std::string& file : files) arguments.push_back(data + file);
    const testing::Outcome compare = testing::Quillmark(arguments);
    EXPECT_EQ(compare.exitCode, 0) << compare.err;
    // The first line heads the columns: the tickers in order, then the median.
    std::istringstream headingLine(compare.out.substr(0, compare.out.find('\n')));
    std::vector<std::string> headings;
    // Reads one word more than there are tickers, to take in the median's heading: with BLT and
    // ANV it stops after three words. The size is tested before the next word is read, so nothing
    // beyond that is consumed.
    for (std::string word; headings.size() <= c.tickers.size() && headingLine >> word;) {
      headings.push_back(word);
    }
    std::vector<std::string> expected = c.tickers;
    expected.push_back("Median");
    EXPECT_EQ(headings, expected) << compare.out;
  }
}

}  // namespace
}  // namespace quillmark::cli
