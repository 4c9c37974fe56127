/*
 * Checks the reading of period-end dates, the day count behind them, the identity that ties a
 * company's records together, and the names of trailing-year files. PeriodEndOf reads loosely
 * typed dates, while DayOfDate takes the strict ISO form and DateOfDay turns its count back into a
 * date. The file name tests build a stem from a date and then check which paths are recognised as
 * such files.
 */
#include "analysis/period.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillmark::analysis {
namespace {

struct PeriodCase {
  const char* dataDate;
  const char* iso;  // nullptr: no period end
};

class PeriodEndTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodEndTest, ReadsTheDataDate) {
  const std::optional<CivilDate> end = PeriodEndOf(GetParam().dataDate);
  if (GetParam().iso == nullptr) {
    // The streamed message is evaluated when the check fails, that is, when there is a date to
    // dereference.
    EXPECT_FALSE(end.has_value()) << IsoDate(*end);
  } else {
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(IsoDate(*end), GetParam().iso);
  }
}

// The pivot lies between 68 and 69: the first gives 2068, the second 1969. A year has two or four
// digits, so "9" and "996" are refused. 2000 is a leap year and 1900 is not, as the century rule
// has it.
INSTANTIATE_TEST_SUITE_P(
    DataDates, PeriodEndTest,
    testing::Values(
        // Each side of the pivot.
        PeriodCase{"12/31/68", "2068-12-31"}, PeriodCase{"01/01/69", "1969-01-01"},
        PeriodCase{"12/31/96", "1996-12-31"}, PeriodCase{"09/30/23", "2023-09-30"},
        PeriodCase{"12/31/00", "2000-12-31"},
        // One-digit months and days, four-digit years, blanks around.
        PeriodCase{"1/5/97", "1997-01-05"}, PeriodCase{"1/5/1997", "1997-01-05"},
        PeriodCase{" 06/30/24 ", "2024-06-30"},
        // Leap days, and none where the year has none.
        PeriodCase{"02/29/24", "2024-02-29"}, PeriodCase{"02/29/00", "2000-02-29"},
        PeriodCase{"02/29/23", nullptr}, PeriodCase{"02/29/1900", nullptr},
        // Texts that are no date.
        PeriodCase{"", nullptr}, PeriodCase{"        ", nullptr}, PeriodCase{"FY 1996", nullptr},
        PeriodCase{"13/01/96", nullptr}, PeriodCase{"00/10/96", nullptr},
        PeriodCase{"04/31/96", nullptr}, PeriodCase{"12/31/9", nullptr},
        PeriodCase{"12/31/996", nullptr}, PeriodCase{"12/31/96/", nullptr},
        PeriodCase{"+1/01/96", nullptr}, PeriodCase{"12-31-96", nullptr},
        PeriodCase{"1 /5/96", nullptr}));

TEST(DayOfDateTest, CountsFrom1970BothWays) {
  EXPECT_EQ(DayOfDate("1970-01-01"), 0);
  // Thirty years of 365 days are 10950, the leap days of 1972 to 1996 add 7, and January and
  // February 2000 add 31 + 29: 11017.
  EXPECT_EQ(DayOfDate("2000-03-01"), 11017);
  EXPECT_EQ(DayOfDate("1969-12-31"), -1);
  EXPECT_EQ(DayOfDate("0000-01-01"), -719528);
  EXPECT_EQ(DayOfDate("2023-02-29"), std::nullopt);
  EXPECT_EQ(DayOfDate("2023-1-01"), std::nullopt);
  // There and back again must give the same text, also for a leap day in year 0 and for dates long
  // before 1970, whose counts are negative.
  for (const char* date : {"0000-02-29", "1900-02-28", "2024-02-29", "2068-12-31"}) {
    const CivilDate civil = DateOfDay(*DayOfDate(date));
    EXPECT_EQ(IsoDate(civil), date);
  }
}

TEST(CompanyIdentityTest, CikThenTickerThenName) {
  // Leading zeros of the CIK do not count, and once there is a CIK the ticker and name play no
  // part.
  EXPECT_EQ(CompanyIdentity("0000320193", "AAPL", "Apple Inc"), CompanyIdentity("320193", "", ""));
  EXPECT_NE(CompanyIdentity("320193", "AAPL", ""), CompanyIdentity("", "AAPL", ""));
  // Tickers match without regard to case or outer blanks, and the name is then ignored.
  EXPECT_EQ(CompanyIdentity("", "aapl ", "Apple"), CompanyIdentity("", "AAPL", "Other name"));
  EXPECT_EQ(CompanyIdentity("", "", " Anvil Tools "), CompanyIdentity("", "  ", "Anvil Tools"));
  // A ticker and a name that read alike are still two companies.
  EXPECT_NE(CompanyIdentity("", "ANV", ""), CompanyIdentity("", "", "ANV"));
  EXPECT_EQ(CompanyIdentity(" ", " ", " "), "");
}

TEST(TrailingYearFileTest, NamedToSortAfterTheCompanysYears) {
  const std::string stem = TrailingYearStem("AAPL", {2024, 6, 29});
  EXPECT_EQ(stem, "AAPL-TTM-2024-06-29");
  // Both names agree up to the hyphen; then 'T' is compared with a digit, and letters come after
  // digits in ASCII. Any year therefore sorts first.
  EXPECT_LT(std::string("AAPL-2099.qmk"), stem + ".qmk");
  EXPECT_LT(std::string("CIK0000320193-2024.qmk"),
            TrailingYearStem("CIK0000320193", {2024, 6, 29}) + ".qmk");
  const struct {
    const char* path;
    bool trailing;
  } kCases[] = {
      {"AAPL-TTM-2024-06-29.qmk", true},  {"data/2024/BRK-B-TTM-2024-06-29.qmk", true},
      {"AAPL-2023.qmk", false},           {"AAPL-TTM-2024-02-30.qmk", false},
      {"-TTM-2024-06-29.qmk", false},     {"AAPL-TTM-2024-06-29.json", false},
      {"AAPL-TTM-2024-6-29.qmk", false},  {"AAPL-TTM-2024-06-29.qmk/x.qmk", false},
      {"AAPL_TTM-2024-06-29.qmk", false}, {"", false},
  };
  // The last part of the path decides, so a directory named like such a file does not count. That
  // part needs a company before "-TTM-", a real date with two-digit month and day, and the .qmk
  // ending.
  for (const auto& c : kCases) EXPECT_EQ(IsTrailingYearFile(c.path), c.trailing) << c.path;
}

}  // namespace
}  // namespace quillmark::analysis
