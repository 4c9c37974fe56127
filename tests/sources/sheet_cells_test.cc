/*
 * Checks how the text of one spreadsheet cell is turned into a day or a plain figure, how a cell
 * is quoted for a message, and how line ends are counted. Dates and figures run through tables of
 * input and expected result, and a day is checked by writing it back out as text. The tests share
 * no state.
 */
#include "sources/sheet_cells.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillmark::sources {
namespace {

TEST(DayOfSheetDate, TakesTheFormsSpreadsheetsWriteAndNoOther) {
  const struct {
    std::string_view cell;
    std::optional<std::string_view> written;  // DataDate of the day taken
  } cases[] = {
      {"12/31/2023", "12/31/23"},   {"1/2/2023", "01/02/23"},     {"2023-12-31", "12/31/23"},
      {"12/31/23", "12/31/23"},     {"6/30/69", "06/30/69"},      {" 2/29/2024 ", "02/29/24"},
      {"12/31/1960", "12/31/60"},   {"31/12/2023", std::nullopt},  // day first: no month 31
      {"2/29/2023", std::nullopt},  {"12/31/023", std::nullopt},  {"12/31/20234", std::nullopt},
      {"123/1/2023", std::nullopt}, {"12-31-2023", std::nullopt}, {"12/31/2023 0:00", std::nullopt},
      {"FY2023", std::nullopt},     {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<Day> day = DayOfSheetDate(c.cell);
    // Both sides must agree on presence before either is dereferenced below; a cell wrongly taken
    // or wrongly refused ends the test here.
    ASSERT_EQ(day.has_value(), c.written.has_value()) << c.cell;
    if (day) {
      EXPECT_EQ(DataDate(*day), *c.written) << c.cell;
    }
  }
  // A two-digit year below 69 is in the 2000s, from 69 in the 1900s.
  EXPECT_EQ(DateOfDay(*DayOfSheetDate("1/1/68")).year, 2068);
  EXPECT_EQ(DateOfDay(*DayOfSheetDate("1/1/69")).year, 1969);
}

// The result is still text and need not be a number: '1,25' keeps its comma because two digits are
// no thousands group, and a lone '$' stays.
TEST(PlainFigure, DropsWhatASpreadsheetAddsToAFigure) {
  const struct {
    std::string_view cell, plain;
  } cases[] = {
      {"1,039.50", "1039.50"},
      {" (1,234) ", "-1234"},
      {"$-12", "-12"},
      {"-$ 12", "-12"},
      {"\xC2\xA3"
       "5",
       "5"},
      {"1e3", "1e3"},
      {"1,25", "1,25"},
      {"12,3456", "12,3456"},
      {"$", "$"},
      {"  ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainFigure(c.cell), c.plain) << c.cell;
}

TEST(QuotedCell, QuotesOnceAndCutsALongTextWhereACharacterBegins) {
  EXPECT_EQ(QuotedCell("Company"), "'Company'");
  EXPECT_EQ(QuotedCell("it's"), "\"it's\"");
  // Exactly 40 bytes are still quoted whole, without the dots that mark a cut.
  EXPECT_EQ(QuotedCell(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
  // The 40th and 41st bytes are one character: it is left out whole.
  EXPECT_EQ(QuotedCell(std::string(39, 'x') + "\xC3\xA9y"), "'" + std::string(39, 'x') + "'...");
}

TEST(LineEndsIn, CountsLfCrlfAndALoneCr) {
  EXPECT_EQ(LineEndsIn(""), 0);
  // CRLF counts once, so the three ends here are LF, CRLF and CR.
  EXPECT_EQ(LineEndsIn("a\nb\r\nc\rd"), 3);
  EXPECT_EQ(LineEndsIn("\r"), 1);
}

}  // namespace
}  // namespace quillmark::sources
