/*
 * Feeds whole sheets as text to ReadSpreadsheet and checks what comes back. A file that cannot be
 * used gives an error and no rows; otherwise its header decides which columns are fields, and the
 * lines below it become rows or are reported as skipped or refused by line number. The tests look
 * up a row's cleaned cells by fixed field positions, whatever order the file's columns have. Those
 * that expect rows check the error or the row count before they index into the rows.
 */
#include "sources/spreadsheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark::sources {
namespace {

using ::testing::ElementsAre;

// Positions in a row's texts, which follow the fields and not the file's columns: Equity is the
// eighth column of kExcelExport but is read at 11. Positions 0, 1, 2 and 13, used as bare numbers
// below, hold the name, ticker, data date and accounts receivable.
constexpr int kPrice = 3, kShares = 5, kSales = 6, kNetIncome = 7, kEquity = 11, kDebt = 15;

// As a spreadsheet program in a European locale saves it: a byte-order mark,
// semicolons, CRLF, the input screens' labels, money shown with currency
// signs, thousands separators and parentheses, and a column of notes.
constexpr std::string_view kExport =
    "\xEF\xBB\xBF"
    "Name of Company;Ticker Symbol;Data Date;Stock Price;Share Outstanding;Gross Income;"
    "Net Income;Notes;Stockholder Equity\r\n"
    "Example Corporation;EXC;12/31/89;$50.00;\"1,250,000\";\"$ 1,234,567.89\";\"(1,234)\";"
    "first;250\r\n"
    ";;;;;;;;\r\n"
    "\"Second; Inc\";SEC;FY2023;\" 7 \";10;200;-25;\"a \"\"quoted\"\" note\";($7)\r\n";

// Cells are split at semicolons here, so the commas in '1,250,000' can only be thousands
// separators, and 'Second; Inc' holds together only through its quotes.
TEST(SpreadsheetTest, ReadsASpreadsheetProgramsExport) {
  const Spreadsheet sheet = ReadSpreadsheet(kExport);
  // The message dereferences the error only when the assertion fails, which is just when there is
  // one.
  ASSERT_FALSE(sheet.error) << *sheet.error;
  // The line of bare semicolons counts as blank: it is not refused, and the row count below shows
  // that it gives no row either.
  EXPECT_THAT(sheet.refusedRows, ElementsAre());
  EXPECT_THAT(sheet.ignoredColumns, ElementsAre("'Notes'"));
  ASSERT_EQ(sheet.rows.size(), 2U);

  const SpreadsheetRow& first = sheet.rows[0];
  EXPECT_EQ(first.line, 2);
  // The stem joins the ticker and the four-digit year of the data date: 89 is not below 69, so it
  // becomes 1989.
  EXPECT_EQ(first.fileStem, "EXC-1989");
  EXPECT_EQ(first.texts[0], "Example Corporation");
  EXPECT_EQ(first.texts[2], "12/31/89");
  EXPECT_EQ(first.texts[kPrice], "50.00");
  EXPECT_EQ(first.texts[kShares], "1250000");
  EXPECT_EQ(first.texts[kSales], "1234567.89");
  EXPECT_EQ(first.texts[kNetIncome], "-1234");
  EXPECT_EQ(first.texts[kEquity], "250");
  EXPECT_EQ(first.texts[kDebt], "") << "a field no column names is blank";

  const SpreadsheetRow& second = sheet.rows[1];
  EXPECT_EQ(second.line, 4);
  // FY2023 is no date, yet the year in it is enough for the stem.
  EXPECT_EQ(second.fileStem, "SEC-2023");
  EXPECT_EQ(second.texts[0], "Second; Inc");
  EXPECT_EQ(second.texts[kPrice], "7");
  EXPECT_EQ(second.texts[kNetIncome], "-25");
  EXPECT_EQ(second.texts[kEquity], "-7");
}

// The same company is written with commas, semicolons and tabs. Header names match whatever their
// case and whether blanks, underscores or hyphens part the words, and the spelling 'Recievable' is
// taken too. The last file also lacks a final line end, which must not lose its row.
TEST(SpreadsheetTest, NamesColumnsByMemberPublicNameOrLabelAndTellsTheSeparator) {
  const std::vector<std::string> files = {
      "companyname,TICKER,data_date,Shares "
      "Outstanding,accounts-receivable\nA,AA,1/2/03,5,\"1,000\"\n",
      "CompanyName;ticker;DataDate;shares_outstanding;Accounts Recievable\nA;AA;1/2/03;5;1,000\n",
      "Company Name\tTicker\tData "
      "Date\tSharesOutstanding\tAccountsReceivable\nA\tAA\t1/2/03\t5\t1,000",
  };
  for (const std::string& file : files) {
    const Spreadsheet sheet = ReadSpreadsheet(file);
    ASSERT_FALSE(sheet.error) << file << ": " << *sheet.error;
    EXPECT_THAT(sheet.ignoredColumns, ElementsAre()) << file;
    ASSERT_EQ(sheet.rows.size(), 1U) << file;
    EXPECT_EQ(sheet.rows[0].texts[1], "AA") << file;
    EXPECT_EQ(sheet.rows[0].texts[kShares], "5") << file;
    // In the comma file '1,000' needs its quotes to stay one cell; in the other two it stands
    // bare, since the comma does not separate there.
    EXPECT_EQ(sheet.rows[0].texts[13], "1000") << file;
  }
}

// As Excel saves a sheet of companies as CSV: common column names, dates
// as the cell shows them, money with thousands separators, and a row of
// totals under the companies.
constexpr std::string_view kExcelExport =
    "Company,Symbol,Date,Price,Shares,Sales,Net Income,Equity,Debt,Notes\r\n"
    "Anvil Tools Inc,ANV,12/31/2023,\"$1,039.50\",10,\"1,300\",24,240,120,\r\n"
    "Bolt Fasteners Ltd,BLT,6/30/2023,22,5,90,9,80,30,June year\r\n"
    "Crane Lifting Co,CRN,2023-09-30,15,8,240,(12),200,250,\r\n"
    "Derrick Oil,DRK,12/31/1990,3,1,5,1,2,0,\r\n"
    "Total,,,,,\"1,635\",22,522,400,\r\n";

// Dates come out in the eight-character MM/DD/YY form whatever form the cell had: '6/30/2023' and
// '2023-09-30' become '06/30/23' and '09/30/23'.
TEST(SpreadsheetTest, ReadsAnExcelSheetWithCommonNamesDatesAndATotalRow) {
  const Spreadsheet sheet = ReadSpreadsheet(kExcelExport);
  ASSERT_FALSE(sheet.error) << *sheet.error;
  EXPECT_THAT(sheet.ignoredColumns, ElementsAre("'Notes'"));
  EXPECT_THAT(sheet.refusedRows, ElementsAre());
  // The totals row has a text in the name column but no ticker, and that is what keeps it from
  // being read as a company. It is reported as skipped, not refused.
  EXPECT_THAT(sheet.skippedRows, ElementsAre("line 6, no ticker: skipped"));
  // The loop below uses a row's index in the expected table too, so the count must be right first.
  // Rows keep the file's order.
  ASSERT_EQ(sheet.rows.size(), 4U);
  const struct {
    std::string_view stem, name, date, price, sales, netIncome;
  } expected[] = {
      {"ANV-2023", "Anvil Tools Inc", "12/31/23", "1039.50", "1300", "24"},
      {"BLT-2023", "Bolt Fasteners Ltd", "06/30/23", "22", "90", "9"},
      {"CRN-2023", "Crane Lifting Co", "09/30/23", "15", "240", "-12"},
      {"DRK-1990", "Derrick Oil", "12/31/90", "3", "5", "1"},
  };
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    const SpreadsheetRow& row = sheet.rows[i];
    EXPECT_EQ(row.fileStem, expected[i].stem);
    EXPECT_EQ(row.texts[0], expected[i].name);
    EXPECT_EQ(row.texts[2], expected[i].date);
    EXPECT_EQ(row.texts[kPrice], expected[i].price);
    EXPECT_EQ(row.texts[kSales], expected[i].sales);
    EXPECT_EQ(row.texts[kNetIncome], expected[i].netIncome);
  }
  EXPECT_EQ(sheet.rows[0].texts[kShares], "10");
  EXPECT_EQ(sheet.rows[0].texts[kEquity], "240");
  EXPECT_EQ(sheet.rows[0].texts[kDebt], "120");
}

// What a row must have depends on the header: a name or ticker is required only when a column for
// it exists. A row lacking both gets one line that names both.
TEST(SpreadsheetTest, SkipsARowWithoutTheNameOrTickerItsHeaderHas) {
  const Spreadsheet sheet = ReadSpreadsheet(
      "Name,Ticker,Sales\n"
      "Named,,1\n"
      ",TKR,2\n"
      ",,3\n"
      "Whole,W,4\n");
  EXPECT_THAT(sheet.skippedRows,
              ElementsAre("line 2, no ticker: skipped", "line 3, no company name: skipped",
                          "line 4, no company name or ticker: skipped"));
  ASSERT_EQ(sheet.rows.size(), 1U);
  EXPECT_EQ(sheet.rows[0].line, 5);
  // Without a name column, a ticker is name enough.
  EXPECT_EQ(ReadSpreadsheet("Ticker,Sales\nT,1\n").rows.size(), 1U);
}

// Both refused cells have ten characters and are no real day: one has month 31, the other a 29
// February in a common year. FY2023 is no date either but is short enough to be kept.
TEST(SpreadsheetTest, RefusesADateTooLongThatIsNoDate) {
  const Spreadsheet sheet = ReadSpreadsheet(
      "Ticker,Date\n"
      "A,31/12/2023\n"
      "B,2023-02-29\n"
      "C,FY2023\n");
  EXPECT_THAT(sheet.refusedRows,
              ElementsAre("line 2, Date: '31/12/2023' is not a date (MM/DD/YYYY, M/D/YYYY, "
                          "YYYY-MM-DD or MM/DD/YY)",
                          "line 3, Date: '2023-02-29' is not a date (MM/DD/YYYY, M/D/YYYY, "
                          "YYYY-MM-DD or MM/DD/YY)"));
  ASSERT_EQ(sheet.rows.size(), 1U);
  EXPECT_EQ(sheet.rows[0].texts[2], "FY2023") << "a short text is kept as typed";
  // The year for the stem is found in the kept text, as no day could be read from it.
  EXPECT_EQ(sheet.rows[0].fileStem, "C-2023");
}

// A data date holds two digits of its year: a date of another century
// would be written as one of 1969 to 2068 and read back so.
TEST(SpreadsheetTest, RefusesADateOutsideTheYearsADataDateHolds) {
  const Spreadsheet sheet = ReadSpreadsheet(
      "Ticker,Date\n"
      "A,12/31/1850\n"
      "B,1968-12-31\n"
      "C,1/1/1969\n"
      "D,2068-12-31\n"
      "E,01/01/2069\n");
  const std::string held = " is outside the years a data date holds (1969 to 2068)";
  // The limits are tested from both sides. 1968-12-31 would be written 12/31/68 and read back as
  // 2068, so it is refused, while 2068-12-31 gives the same text and is right.
  EXPECT_THAT(sheet.refusedRows,
              ElementsAre("line 2, Date: '12/31/1850'" + held, "line 3, Date: '1968-12-31'" + held,
                          "line 6, Date: '01/01/2069'" + held));
  ASSERT_EQ(sheet.rows.size(), 2U);
  EXPECT_EQ(sheet.rows[0].texts[2], "01/01/69");
  EXPECT_EQ(sheet.rows[1].texts[2], "12/31/68");
}

// Columns that a report writes, such as ratios and the file name, are known and dropped silently,
// so a report can be read back as a sheet. Only a column that is not known, here Notes, is named
// as ignored.
TEST(SpreadsheetTest, PassesOverAReportsFigureAndFileColumnsWithoutAWord) {
  const Spreadsheet sheet = ReadSpreadsheet(
      "file,company_name,ticker,data_date,net_income,price_to_earnings,pe,Return On Equity,Notes\n"
      "a.qmk,A Co,A,12/31/96,24,16.67,16.67,10.00,n\n");
  ASSERT_FALSE(sheet.error);
  EXPECT_THAT(sheet.ignoredColumns, ElementsAre("'Notes'"));
  ASSERT_EQ(sheet.rows.size(), 1U);
  EXPECT_EQ(sheet.rows[0].texts[kNetIncome], "24");
}

// One cell and its outcome. An empty refusal means that the row must be taken; an empty plain text
// cannot tell this, since a blank cell is taken as a blank.
struct CellCase {
  std::string_view cell;
  std::string_view plain;    // the text taken, when the row is taken
  std::string_view refusal;  // the refusal's line, when it is refused
};

TEST(SpreadsheetTest, TakesFiguresAsSpreadsheetsShowThemAndRefusesTheRest) {
  const CellCase cases[] = {
      {"1,250,000", "1250000", ""},
      {" (1,234.5) ", "-1234.5", ""},
      {"$1,000", "1000", ""},
      {"-$ 12", "-12", ""},
      {"$-12", "-12", ""},
      {"\xE2\x82\xAC"
       "3",
       "3", ""},
      {"1e3", "1e3", ""},
      {"", "", ""},
      {"1,25", "", "line 2, Net Income: '1,25' is not a number (a decimal comma: write 1.25)"},
      {"42,50", "", "line 2, Net Income: '42,50' is not a number (a decimal comma: write 42.50)"},
      {"1 000 000", "",
       "line 2, Net Income: '1 000 000' is not a number (blanks inside the number)"},
      {"\xE2\x88\x92"
       "1,000",
       "",
       "line 2, Net Income: $'\\342\\210\\222''1,000' is not a number (a character that is not "
       "part of a number: U+2212 MINUS SIGN)"},
      {"12x", "",
       "line 2, Net Income: '12x' is not a number (a character that is not part of a number)"},
      {"$", "",
       "line 2, Net Income: '$' is not a number (a character that is not part of a number)"},
      {"(-5)", "",
       "line 2, Net Income: '(-5)' is not a number (a character that is not part of a number)"},
      {"123456789012345678901", "",
       "line 2, Net Income: '123456789012345678901' is longer than 20 characters"},
      {"1e999", "", "line 2, Net Income: '1e999' is not a number (out of range)"},
  };
  for (const CellCase& c : cases) {
    const Spreadsheet sheet =
        ReadSpreadsheet("Ticker,Net Income\nT,\"" + std::string(c.cell) + "\"\n");
    ASSERT_FALSE(sheet.error) << c.cell;
    if (c.refusal.empty()) {
      ASSERT_EQ(sheet.rows.size(), 1U) << c.cell;
      EXPECT_EQ(sheet.rows[0].texts[kNetIncome], c.plain) << c.cell;
    } else {
      EXPECT_THAT(sheet.rows, ElementsAre()) << c.cell;
      // A refused cell costs the whole row and gives exactly one line. It quotes the cell as
      // typed, before signs and commas are dropped, so that the user can find it in the sheet.
      EXPECT_THAT(sheet.refusedRows, ElementsAre(c.refusal)) << c.cell;
    }
  }
}

// Bad rows do not stop the reading, and a row is refused only for cells that matter: the line
// break in the second Remark does no harm, as that column is ignored.
TEST(SpreadsheetTest, RefusesABadRowByLineColumnAndTextAndTakesTheOthers) {
  const Spreadsheet sheet = ReadSpreadsheet(
      "Remark,Ticker,Stock Price,Data Date\n"
      "Good One,G1,5,12/31/22\n"
      "\"Two\nlines\",T2,\"123,456,789\",12/31/22\n"  // the price is longer than 8
      "Soci\xC3\xA9t\xC3\xA9,S3,1,\n"
      "Wide,W4,1,12/31/22,extra\n"
      "Fine,../x,1,12/31/22,,\n"
      "\n"
      "Tick,TOOLONG,1,\n");
  ASSERT_FALSE(sheet.error);
  EXPECT_THAT(sheet.ignoredColumns, ElementsAre("'Remark'"));
  EXPECT_THAT(sheet.refusedRows,
              ElementsAre("line 3, Stock Price: '123,456,789' is longer than 8 characters",
                          "line 6, more columns than the header's 4",
                          "line 9, Ticker: 'TOOLONG' is longer than 5 characters"));
  ASSERT_EQ(sheet.rows.size(), 3U);
  EXPECT_EQ(sheet.rows[0].fileStem, "G1-2022");
  EXPECT_EQ(sheet.rows[1].line, 5);
  EXPECT_EQ(sheet.rows[1].fileStem, "row-5") << "no year in the date";
  // '../x' fits the ticker's five characters and stays a valid ticker, but it must not become part
  // of a path, so the line number makes the stem instead.
  EXPECT_EQ(sheet.rows[2].fileStem, "row-7") << "a ticker that is no file name";
}

// Only the name may hold characters beyond ASCII, and its bytes must be valid UTF-8. In refusals
// such bytes appear as octal escapes in shell quoting, so the message itself stays plain ASCII.
TEST(SpreadsheetTest, TakesAUtf8NameButNoOtherTextOutsideAscii) {
  const Spreadsheet sheet =
      ReadSpreadsheet("CompanyName,Ticker\nSoci\xC3\xA9t\xC3\xA9,S\nLatin\xE9,L\nA,\xC3\xA9\n" +
                      std::string(20, 'x') + "\xC3\xA9,W\n");
  ASSERT_EQ(sheet.rows.size(), 1U);
  EXPECT_EQ(sheet.rows[0].texts[0], "Soci\xC3\xA9t\xC3\xA9");
  EXPECT_THAT(sheet.refusedRows,
              ElementsAre("line 3, CompanyName: 'Latin'$'\\351' is not valid UTF-8",
                          "line 4, Ticker: $'\\303\\251' has a character that is not printable "
                          "ASCII: U+00E9",
                          "line 5, CompanyName: '" + std::string(20, 'x') +
                              "'$'\\303\\251' is longer than 20 characters"));
}

TEST(SpreadsheetTest, RefusesAFileThatIsNoSpreadsheetWhole) {
  const struct {
    // Owned strings, not views, because two cases hold NUL bytes: they are built with an explicit
    // length, as a literal taken without one would end at its first NUL.
    std::string text;
    std::string_view error;
  } cases[] = {
      {"", "the file is empty"},
      {"\xEF\xBB\xBF\r\n;;\r\n", "the file is empty"},
      {std::string("PK\x03\x04\x14\0\0\0", 8) + "Ticker", "not a text file (a NUL byte on line 1)"},
      {std::string("Ticker\nA\0B\n", 10), "not a text file (a NUL byte on line 2)"},
      {"Ticker,Name\nA,\"open\nB,C\n", "line 2: a quote that is never closed"},
      {"Ticker,Name\nA,B\nA,x\"y\"\n", "line 3: a quote inside a field that is not quoted whole"},
      {"Alpha,Beta\n1,2\n", "no header row (line 1 names no field)"},
      {"Ticker,Ticker Symbol\nA,B\n", "columns 1 and 2 both name the field Ticker"},
      {std::string(20000, ',') + "Ticker\nA\n", "the header row has more than 16384 columns"},
  };
  for (const auto& c : cases) {
    const Spreadsheet sheet = ReadSpreadsheet(c.text);
    // Only the first 40 bytes of the text go into a failure message, as one case begins with 20000
    // commas.
    EXPECT_EQ(sheet.error, std::optional<std::string>(c.error)) << c.text.substr(0, 40);
    EXPECT_THAT(sheet.rows, ElementsAre());
  }
}

// Two cells of 8 MiB each (8 << 20 bytes) stand on one line. The refusal may quote only the first
// 40 bytes of the ticker, and the other cell is in an ignored column, so it adds nothing to the
// message.
TEST(SpreadsheetTest, KeepsAHugeRowShortInItsRefusal) {
  const std::string huge(8 << 20, 'x');
  const Spreadsheet sheet = ReadSpreadsheet("Ticker,Notes\n" + huge + ",\"" + huge + "\"\nT,\n");
  ASSERT_FALSE(sheet.error);
  EXPECT_THAT(sheet.refusedRows, ElementsAre("line 2, Ticker: '" + std::string(40, 'x') +
                                             "'... is longer than 5 characters"));
  ASSERT_EQ(sheet.rows.size(), 1U);
  EXPECT_EQ(sheet.rows[0].line, 3);
}

}  // namespace
// A currency column gives each row's currency; US dollars, the files'
// default, and a blank need no member, and what is no code refuses its row.
TEST(SpreadsheetTest, TakesEachRowsCurrency) {
  const Spreadsheet sheet = ReadSpreadsheet(
      "CompanyName,Ticker,Currency\nEuro AG,EUR,EUR\nDollar Inc,USD,USD\nPlain Co,PLN,\n"
      "Bad Ltd,BAD,euro\n");
  ASSERT_EQ(sheet.rows.size(), 3U);
  EXPECT_EQ(sheet.rows[0].currency, "EUR");
  // USD and a blank cell give the same result, so a caller cannot tell from the row whether the
  // currency was written out.
  EXPECT_EQ(sheet.rows[1].currency, std::nullopt);
  EXPECT_EQ(sheet.rows[2].currency, std::nullopt);
  EXPECT_THAT(sheet.refusedRows,
              ElementsAre("line 5, Currency: 'euro' is not a currency code (three capital "
                          "letters, as USD)"));
  // Currency is a known column, so it is not reported as ignored, even though its value is kept in
  // a member of its own.
  EXPECT_TRUE(sheet.ignoredColumns.empty());
}

}  // namespace quillmark::sources
