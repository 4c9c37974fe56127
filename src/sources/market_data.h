// What the SEC's documents do not hold: a filer's ticker and its stock's
// closing prices, from files the user gives.
//
// A ticker table is the SEC's company_tickers.json, an object of entries
// {"cik_str": 320193, "ticker": "AAPL", "title": "..."}; each filer gets the
// first of its tickers (in file order) that a company file's ticker field
// takes: one to five letters, digits, points or hyphens, a letter or digit
// first, so that it also names a file safely. A ticker table is refused
// whole, with one line naming the first fault, when it is not of its form.
//
// A price table is CSV with the columns ticker, date and close, an optional
// header row first, as a spreadsheet program saves it: a UTF-8 byte-order
// mark, dates as sheet_cells.h takes them ("12/29/2023", "2023-12-29"),
// closes with thousands separators or a currency sign ("1,039.50"). A close
// must then be digits with at most one decimal point. A row that is not of
// this form is left out, with one line naming its line and why; a file that
// is not CSV is refused whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sources/companyfacts.h"

namespace quillmark::sources {

// Whether `ticker` is one a company file and a file name take (see above).
bool IsUsableTicker(std::string_view ticker);

class TickerTable {
 public:
  // The filer's ticker; nothing when it has none.
  std::optional<std::string_view> Find(std::uint64_t cik) const;

 private:
  friend struct TickerTableOutcome ReadTickerTable(std::string_view json);
  std::unordered_map<std::uint64_t, std::string> tickers_;
};

struct TickerTableOutcome {
  std::optional<TickerTable> table;
  std::string error;
};
TickerTableOutcome ReadTickerTable(std::string_view json);

class PriceTable {
 public:
  // The close of `ticker` (in any case) on the last day on or before `day`,
  // at most `maxDaysBefore` days before it; nothing without one.
  std::optional<std::string_view> CloseOnOrBefore(std::string_view ticker, Day day,
                                                  int maxDaysBefore) const;

 private:
  friend struct PriceTableOutcome ReadPriceTable(std::string_view csv);
  struct Close {
    Day day;
    std::string close;
    int line;  // of the price table
  };
  // Each ticker's closes, in capitals, sorted by day, one a day.
  std::unordered_map<std::string, std::vector<Close>> closes_;
};

struct PriceTableOutcome {
  std::optional<PriceTable> table;
  std::string error;
  std::vector<std::string> badRows;  // "line N: why, skipped", each left out of the table
};
PriceTableOutcome ReadPriceTable(std::string_view csv);

}  // namespace quillmark::sources
