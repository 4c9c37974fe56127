/*
 * Builds two lookup tables from text the user gives: tickers by CIK from JSON read with simdjson,
 * and closes by ticker and day from CSV split with libcsv. Price text goes through stages: the
 * libcsv callbacks gather rows with their line numbers, ReadPriceRow judges a row, and
 * ReadPriceTable files the accepted ones under their ticker, then sorts them and drops repeated
 * days. CloseOnOrBefore depends on that last stage for its binary search. A fault in one price row
 * costs that row and leaves a message, while a fault in the JSON or in the CSV syntax gives no
 * table.
 */
#include "sources/market_data.h"

#include <csv.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>

#include "analysis/figure_text.h"
#include "base/blanks.h"
#include "base/real.h"
#include "sources/field_values.h"
#include "sources/sheet_cells.h"

namespace quillmark::sources {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The cast matters where char is signed: std::isalnum is undefined for negative values, which
// bytes of UTF-8 text above 0x7F would become.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A ticker as the price table is keyed by: a ticker is one in any case.
std::string TickerKey(std::string_view ticker) {
  // Storing and looking up both go through this function, so "aapl" in the file and "AAPL" in a
  // query meet at one key.
  std::string key(ticker);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The rows of a CSV text as libcsv splits them, each with the line it
// begins on.
struct CsvRows {
  struct Row {
    int line;
    std::vector<std::string> fields;
  };
  std::vector<Row> rows;
  // The row being read: EndField appends to it, and EndRow moves it into `rows` or drops it.
  std::vector<std::string> fields;
  int line = 1;     // the line the parser is on
  int rowLine = 1;  // the line the row being read began on
  bool afterCr = false;
};

void EndField(void* text, std::size_t length, void* data) {
  auto* rows = static_cast<CsvRows*>(data);
  rows->fields.emplace_back(static_cast<const char*>(text), length);
  // A quoted field may hold line ends, which never reach EndRow; counting them here keeps the line
  // numbers of later rows right.
  rows->line += LineEndsIn(rows->fields.back());
}

// Every line end ends a row (CSV_REPALL_NL), the LF of a CRLF a row of its
// own after the CR's; rows without fields are blank lines.
void EndRow(int terminator, void* data) {
  auto* rows = static_cast<CsvRows*>(data);
  // The empty `fields` tells the LF of a CRLF from a later one: in "a\rb\n" the LF still follows a
  // CR's row, but it ends the row "b" and counts as a line.
  const bool lineFeedOfCr = terminator == '\n' && rows->afterCr && rows->fields.empty();
  const bool blank = rows->fields.empty() ||
                     (rows->fields.size() == 1 && base::TrimBlanks(rows->fields[0]).empty());
  if (!blank) rows->rows.push_back({rows->rowLine, std::move(rows->fields)});
  // A moved-from vector has no specified content, so it is cleared before the next row's fields
  // arrive.
  rows->fields.clear();
  // At the end of the text csv_fini passes -1 instead of a character, and no line is counted.
  if (terminator == '\n' || terminator == '\r') {
    if (!lineFeedOfCr) ++rows->line;
    rows->afterCr = terminator == '\r';
  }
  rows->rowLine = rows->line;
}

// What is wrong with a row of a price table, if anything; its day and
// close otherwise.
struct PriceRow {
  // Set even when the close is at fault, so that a first row with a good date is reported rather
  // than passed over as the header.
  std::optional<Day> day;
  std::string close;
  std::optional<std::string> fault;
};

PriceRow ReadPriceRow(const std::vector<std::string>& row) {
  if (row.size() != 3) return {std::nullopt, {}, "not ticker,date,close"};
  const std::optional<Day> day = DayOfSheetDate(row[1]);
  if (!day) {
    return {std::nullopt,
            {},
            "date " + QuotedCell(row[1]) + " is not MM/DD/YYYY, M/D/YYYY, YYYY-MM-DD or MM/DD/YY"};
  }
  std::string close = PlainFigure(row[2]);
  if (close.empty()) return {day, {}, "no close"};
  if (!IsPlainNumber(close)) {
    // FindNumberFault may have nothing to say about a text IsPlainNumber turns down, hence the
    // general reason as a fallback.
    const auto fault = analysis::FindNumberFault(close);
    return {day,
            {},
            "close " + QuotedCell(row[2]) + " is not a number (" +
                (fault ? fault->reason : "digits and a decimal point only, as 189.95") + ")"};
  }
  return {day, std::move(close), std::nullopt};
}

}  // namespace

// The length limit counts points and hyphens too: "BRK.B" just fits, while ".B" fails on its first
// character.
bool IsUsableTicker(std::string_view ticker) {
  if (ticker.empty() || ticker.size() > 5 || !IsAlnum(ticker.front())) return false;
  return std::all_of(ticker.begin(), ticker.end(),
                     [](char c) { return IsAlnum(c) || c == '.' || c == '-'; });
}

// The view points into the table's own string and is valid no longer than the table.
std::optional<std::string_view> TickerTable::Find(std::uint64_t cik) const {
  const auto found = tickers_.find(cik);
  if (found == tickers_.end()) return std::nullopt;
  return found->second;
}

TickerTableOutcome ReadTickerTable(std::string_view json) {
  namespace od = simdjson::ondemand;
  // simdjson may read beyond the end of its input, so the text is held with padding behind it, and
  // the size with that padding is passed as the capacity. It must outlive `doc`, which reads from
  // it lazily.
  const PaddedText text(json);
  od::parser parser;
  TickerTable table;
  try {
    od::document doc = parser.iterate(simdjson::padded_string_view(text.view().data(), json.size(),
                                                                   json.size() + kDocumentPadding));
    for (auto entry : doc.get_object()) {
      std::uint64_t cik = 0;
      std::string ticker;
      // Flags tell a missing member, which refuses the whole table, from one that is present with
      // the value 0 or an empty text.
      bool hasCik = false, hasTicker = false;
      for (auto member : entry.value().get_object()) {
        const std::string_view key = member.unescaped_key();
        if (key == "cik_str") {
          cik = member.value().get_uint64();
          hasCik = true;
        } else if (key == "ticker") {
          ticker = std::string_view(member.value().get_string());
          hasTicker = true;
        }
      }
      if (!hasCik || !hasTicker) {
        return {std::nullopt, "an entry has no " + std::string(hasCik ? "ticker" : "cik_str")};
      }
      // try_emplace keeps the ticker already stored for a CIK, and an unusable one is never
      // stored, so it does not block a usable one further down.
      if (IsUsableTicker(ticker)) table.tickers_.try_emplace(cik, std::move(ticker));
    }
  } catch (const simdjson::simdjson_error& error) {
    return {std::nullopt,
            "is not a ticker table: " + std::string(simdjson::error_message(error.error()))};
  }
  return {std::move(table), {}};
}

std::optional<std::string_view> PriceTable::CloseOnOrBefore(std::string_view ticker, Day day,
                                                            int maxDaysBefore) const {
  const auto found = closes_.find(TickerKey(ticker));
  if (found == closes_.end()) return std::nullopt;
  const auto& closes = found->second;
  // The first close after `day`; the one before it is the last on or before.
  const auto after = std::upper_bound(closes.begin(), closes.end(), day,
                                      [](Day d, const Close& close) { return d < close.day; });
  // The test for begin() must come first, since std::prev is undefined there. With day 100 and a
  // limit of 10, a close of day 90 is taken and one of day 89 is not.
  if (after == closes.begin() || std::prev(after)->day < day - maxDaysBefore) {
    return std::nullopt;
  }
  return std::prev(after)->close;
}

PriceTableOutcome ReadPriceTable(std::string_view csv) {
  // Left in, the mark would become part of the first field, and in a file without a header that
  // row's ticker would match no query.
  if (csv.starts_with(kByteOrderMark)) csv.remove_prefix(kByteOrderMark.size());
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
    return {std::nullopt, "out of memory", {}};
  CsvRows rows;
  const bool split =
      csv_parse(&parser, csv.data(), csv.size(), EndField, EndRow, &rows) == csv.size() &&
      csv_fini(&parser, EndField, EndRow, &rows) == 0;
  const std::string splitError = split ? "" : csv_strerror(csv_error(&parser));
  csv_free(&parser);
  if (!split) return {std::nullopt, "is not CSV: " + splitError, {}};

  PriceTable table;
  std::vector<std::pair<int, std::string>> badRows;  // by line
  const auto skip = [&badRows](int line, const std::string& why) {
    badRows.emplace_back(line, "line " + std::to_string(line) + ": " + why + ", skipped");
  };
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    const CsvRows::Row& row = rows.rows[i];
    PriceRow price = ReadPriceRow(row.fields);
    if (i == 0 && !price.day) continue;  // the header row
    if (price.fault) {
      skip(row.line, *price.fault);
      continue;
    }
    table.closes_[TickerKey(base::TrimBlanks(row.fields[0]))].push_back(
        {*price.day, std::move(price.close), row.line});
  }
  // A day given twice keeps its first close; another close for it is no
  // price to choose silently.
  for (auto& [ticker, closes] : table.closes_) {
    // The sort is stable so that closes of one day stay in file order, which makes the first one
    // kept the first in the file.
    std::stable_sort(
        closes.begin(), closes.end(),
        [](const PriceTable::Close& a, const PriceTable::Close& b) { return a.day < b.day; });
    std::vector<PriceTable::Close> kept;
    for (PriceTable::Close& close : closes) {
      if (!kept.empty() && kept.back().day == close.day) {
        // Compared as numbers, so "189.5" and "189.50" agree and the repeat goes without a
        // message.
        if (base::ParseReal(kept.back().close).value != base::ParseReal(close.close).value) {
          skip(close.line, "another close for " + QuotedCell(ticker) + " on " +
                               DataDate(close.day) + " than line " +
                               std::to_string(kept.back().line) + "'s");
        }
        continue;
      }
      kept.push_back(std::move(close));
    }
    closes = std::move(kept);
  }
  // Faults come from two passes, the second in the hash map's order, so they are put back in file
  // order here.
  std::stable_sort(badRows.begin(), badRows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> lines;
  lines.reserve(badRows.size());
  for (auto& [line, text] : badRows) lines.push_back(std::move(text));
  return {std::move(table), {}, std::move(lines)};
}

}  // namespace quillmark::sources
