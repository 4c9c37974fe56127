#include "analysis/company_years.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillmark::analysis {
namespace {

Real Number(const char* text) { return base::ParseReal(text).value; }

struct Year {
  const char* identity;
  const char* dataDate;
  const char* sales;  // nullptr: not available
  const char* netIncome = "10";
};

CompanyYears YearsOf(const std::vector<Year>& years) {
  CompanyYears set;
  for (const Year& year : years) {
    YearValues values;
    if (year.sales != nullptr) values.Set(GrowthBase::kSales, Number(year.sales));
    values.Set(GrowthBase::kNetIncome, Number(year.netIncome));
    set.Add({year.identity, PeriodEndOf(year.dataDate), values});
  }
  set.Group();
  return set;
}

std::string Shown(const std::optional<Real>& value) {
  return value ? FigureText(*value, 0) : "none";
}

constexpr std::size_t kSalesGrowth = 0, kNetIncomeGrowth = 1, kSalesCagr3 = 6, kSalesCagr5 = 7;

TEST(CompanyYears, GrowthAgainstTheYearBeforeAndThreeAndFiveYearsBefore) {
  // Given newest first; 2020 is missing; 2018 ends three weeks earlier
  // than the others, and a loss year stands in 2017.
  const CompanyYears set = YearsOf({
      {"ticker:ANV", "12/31/23", "200", "30"},
      {"ticker:ANV", "12/31/22", "160", "20"},
      {"ticker:ANV", "12/31/21", "150", "-5"},
      {"ticker:ANV", "12/31/19", "125"},
      {"ticker:ANV", "12/10/18", "100"},
      {"ticker:ANV", "12/31/17", "90", "-4"},
  });
  const GrowthValues y2023 = set.GrowthOf(0);
  EXPECT_EQ(Shown(y2023[kSalesGrowth]), "25.00");      // (200 - 160) / 160
  EXPECT_EQ(Shown(y2023[kNetIncomeGrowth]), "50.00");  // (30 - 20) / 20
  EXPECT_EQ(Shown(y2023[kSalesCagr5]), "14.87");       // 2018, 12 months and 3 weeks + 4 years
  EXPECT_EQ(Shown(set.GrowthOf(1)[kNetIncomeGrowth]), "none");  // from the loss in 2021
  EXPECT_EQ(Shown(set.GrowthOf(1)[kSalesCagr3]), "8.58");   // 1.28 ^ (1/3): 160 / 125 since 2019
  EXPECT_EQ(Shown(set.GrowthOf(2)[kSalesGrowth]), "none");  // 2020 is missing
  // 2019 against 2018, 12 months and 3 weeks before: within 13 months.
  EXPECT_EQ(Shown(set.GrowthOf(3)[kSalesGrowth]), "25.00");
  EXPECT_EQ(Shown(set.GrowthOf(4)[kSalesGrowth]), "11.11");
  EXPECT_EQ(Shown(set.GrowthOf(5)[kSalesGrowth]), "none");  // the first year
}

TEST(CompanyYears, TheEarlierYearLiesElevenToThirteenMonthsBefore) {
  const struct {
    const char* earlier;
    bool counts;
  } cases[] = {{"01/31/23", true},  {"12/31/22", true},  {"11/30/22", true},
               {"02/28/23", false}, {"10/31/22", false}, {"12/31/23", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earlier);
    const CompanyYears set =
        YearsOf({{"ticker:A", "12/31/23", "110"}, {"ticker:A", c.earlier, "100"}});
    EXPECT_EQ(set.YearsBefore(0, 1).has_value(), c.counts);
  }
}

TEST(CompanyYears, OfSeveralCandidatesTheNearestToAYearBefore) {
  const CompanyYears set = YearsOf({{"ticker:A", "12/31/23", "110"},
                                    {"ticker:A", "12/15/22", "90"},
                                    {"ticker:A", "01/10/23", "100"}});
  EXPECT_EQ(set.YearsBefore(0, 1), 2u);
}

TEST(CompanyYears, TheLatestOfEachCompany) {
  // Two companies of three years each, given mixed; a company known by its
  // name alone; a file with no identity, which is a company of its own; and
  // a file whose data date is no date beside a dated one; a company's files
  // on either side of a file with no identity.
  const CompanyYears set = YearsOf({
      {"ticker:AAA", "12/31/21", "1"},
      {"ticker:BBB", "06/30/23", "1"},
      {"ticker:AAA", "12/31/23", "1"},
      {"ticker:BBB", "06/30/21", "1"},
      {"ticker:AAA", "12/31/22", "1"},
      {"ticker:BBB", "06/30/22", "1"},
      {"name:Crane Co", "12/31/20", "1"},
      {"name:Crane Co", "12/31/19", "1"},
      {"", "12/31/19", "1"},
      {"", "12/31/20", "1"},
      {"ticker:DDD", "FY 2023", "1"},
      {"ticker:DDD", "12/31/22", "1"},
      {"ticker:EEE", "12/31/21", "1"},
      {"", "12/31/22", "1"},
      {"ticker:EEE", "12/31/22", "1"},
  });
  std::vector<std::size_t> latest;
  for (std::size_t file = 0; file < set.size(); ++file) {
    if (set.IsLatest(file)) latest.push_back(file);
  }
  EXPECT_EQ(latest, (std::vector<std::size_t>{1, 2, 6, 8, 9, 11, 13, 14}));
  // Companies in the order of their first file, each oldest first.
  const std::vector<std::vector<std::size_t>> companies = set.Companies();
  ASSERT_EQ(companies.size(), 8u);
  EXPECT_EQ(companies[0], (std::vector<std::size_t>{0, 4, 2}));
  EXPECT_EQ(companies[1], (std::vector<std::size_t>{3, 5, 1}));
  EXPECT_EQ(companies[2], (std::vector<std::size_t>{7, 6}));
  EXPECT_EQ(companies[5], (std::vector<std::size_t>{11, 10}));
  EXPECT_EQ(companies[6], (std::vector<std::size_t>{12, 14}));
  EXPECT_EQ(companies[7], (std::vector<std::size_t>{13}));
}

}  // namespace
}  // namespace quillmark::analysis
