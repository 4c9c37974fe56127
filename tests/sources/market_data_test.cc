#include "sources/market_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace quillmark::sources {
namespace {

using ::testing::ElementsAre;

Day DayOf(std::string_view date) { return *DayOfDate(date); }

// As a spreadsheet saves a price list: a byte-order mark, a header row,
// CRLF, dates with slashes, closes with a currency sign and thousands
// separators, a blank line, and rows that are no price.
constexpr std::string_view kSavedPrices =
    "\xEF\xBB\xBFTicker,Date,Close\r\n"
    "ANV,12/29/2023,\"1,039.50\"\r\n"
    "ANV,2023-06-30,$998\r\n"
    "\r\n"
    "ANV,12/31/2023,\"7,5\"\r\n"
    "ANV,31/12/2023,5\r\n"
    "BLT,1/2/24,22,extra\r\n"
    "\"BLT\nB\",1/2/24,\r\n"
    " BLT ,1/3/24,22.5\r\n";

TEST(ReadPriceTable, TakesWhatASpreadsheetSavesAndNamesTheRowsItLeavesOut) {
  const PriceTableOutcome prices = ReadPriceTable(kSavedPrices);
  ASSERT_TRUE(prices.table) << prices.error;
  EXPECT_THAT(
      prices.badRows,
      ElementsAre("line 5: close '7,5' is not a number (a decimal comma: write 7.5), skipped",
                  "line 6: date '31/12/2023' is not MM/DD/YYYY, M/D/YYYY, YYYY-MM-DD or "
                  "MM/DD/YY, skipped",
                  "line 7: not ticker,date,close, skipped", "line 8: no close, skipped"));
  EXPECT_EQ(prices.table->CloseOnOrBefore("ANV", DayOf("2023-12-31"), 10), "1039.50");
  EXPECT_EQ(prices.table->CloseOnOrBefore("ANV", DayOf("2023-07-01"), 10), "998");
  EXPECT_EQ(prices.table->CloseOnOrBefore("BLT", DayOf("2024-01-03"), 10), "22.5");
}

// A ticker is one in any case; a day given twice with another close is
// named, and its first close kept.
TEST(ReadPriceTable, MatchesTickersInAnyCaseAndNamesASecondCloseOfADay) {
  const PriceTableOutcome prices = ReadPriceTable(
      "anv,12/29/2023,10\n"
      "BLT,12/29/2023,4\n"
      "ANV,2023-12-29,10.00\n"
      "Anv,12/29/2023,12\n"
      "blt,12/29/23,5\n");
  ASSERT_TRUE(prices.table) << prices.error;
  EXPECT_THAT(prices.badRows,
              ElementsAre("line 4: another close for 'ANV' on 12/29/23 than line 1's, skipped",
                          "line 5: another close for 'BLT' on 12/29/23 than line 2's, skipped"));
  EXPECT_EQ(prices.table->CloseOnOrBefore("ANV", DayOf("2023-12-29"), 0), "10");
  EXPECT_EQ(prices.table->CloseOnOrBefore("anv", DayOf("2023-12-29"), 0), "10");
  EXPECT_EQ(prices.table->CloseOnOrBefore("Blt", DayOf("2023-12-29"), 0), "4");
}

TEST(ReadPriceTable, RefusesWholeOnlyWhatIsNotCsv) {
  const PriceTableOutcome broken = ReadPriceTable("ANV,2023-12-29,\"5\n");
  EXPECT_FALSE(broken.table);
  EXPECT_THAT(broken.error, ::testing::StartsWith("is not CSV: "));
  // Without a header row, the first row is a price.
  const PriceTableOutcome bare = ReadPriceTable("ANV,2023-12-29,5\n");
  ASSERT_TRUE(bare.table);
  EXPECT_EQ(bare.table->CloseOnOrBefore("ANV", DayOf("2023-12-29"), 0), "5");
}

}  // namespace
}  // namespace quillmark::sources
