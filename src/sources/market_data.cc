#include "sources/market_data.h"

#include <csv.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>

#include "analysis/figure_text.h"
#include "base/blanks.h"
#include "sources/field_values.h"

namespace quillmark::sources {
namespace {

constexpr std::size_t kShownMax = 40;

std::string Shown(std::string_view text) {
  std::string shown = "'";
  for (char c : text.substr(0, kShownMax)) shown += c >= ' ' && c <= '~' ? c : '?';
  if (text.size() > kShownMax) shown += "...";
  return shown + "'";
}

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The rows of a CSV text as libcsv splits them.
struct CsvRows {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
};

void EndField(void* text, std::size_t length, void* data) {
  static_cast<CsvRows*>(data)->row.emplace_back(static_cast<const char*>(text), length);
}

void EndRow(int, void* data) {
  auto* rows = static_cast<CsvRows*>(data);
  rows->rows.push_back(std::move(rows->row));
  rows->row.clear();
}

}  // namespace

bool IsUsableTicker(std::string_view ticker) {
  if (ticker.empty() || ticker.size() > 5 || !IsAlnum(ticker.front())) return false;
  return std::all_of(ticker.begin(), ticker.end(),
                     [](char c) { return IsAlnum(c) || c == '.' || c == '-'; });
}

std::optional<std::string_view> TickerTable::Find(std::uint64_t cik) const {
  const auto found = tickers_.find(cik);
  if (found == tickers_.end()) return std::nullopt;
  return found->second;
}

TickerTableOutcome ReadTickerTable(std::string_view json) {
  namespace od = simdjson::ondemand;
  const PaddedText text(json);
  od::parser parser;
  TickerTable table;
  try {
    od::document doc = parser.iterate(simdjson::padded_string_view(text.view().data(), json.size(),
                                                                   json.size() + kDocumentPadding));
    for (auto entry : doc.get_object()) {
      std::uint64_t cik = 0;
      std::string ticker;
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
  const auto found = closes_.find(std::string(ticker));
  if (found == closes_.end()) return std::nullopt;
  const auto& closes = found->second;
  // The first close after `day`; the one before it is the last on or before.
  const auto after = std::upper_bound(
      closes.begin(), closes.end(), day,
      [](Day d, const std::pair<Day, std::string>& close) { return d < close.first; });
  if (after == closes.begin() || std::prev(after)->first < day - maxDaysBefore) {
    return std::nullopt;
  }
  return std::prev(after)->second;
}

PriceTableOutcome ReadPriceTable(std::string_view csv) {
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_APPEND_NULL) != 0) return {std::nullopt, "out of memory"};
  CsvRows rows;
  const bool split =
      csv_parse(&parser, csv.data(), csv.size(), EndField, EndRow, &rows) == csv.size() &&
      csv_fini(&parser, EndField, EndRow, &rows) == 0;
  const std::string splitError = split ? "" : csv_strerror(csv_error(&parser));
  csv_free(&parser);
  if (!split) return {std::nullopt, "is not CSV: " + splitError};

  PriceTable table;
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    const std::vector<std::string>& row = rows.rows[i];
    const std::string where = "row " + std::to_string(i + 1) + ": ";
    if (row.size() != 3) return {std::nullopt, where + "not ticker,date,close"};
    const std::optional<Day> day = DayOfDate(row[1]);
    if (i == 0 && !day) continue;  // the header row
    if (!day) return {std::nullopt, where + "date " + Shown(row[1]) + " is not YYYY-MM-DD"};
    const std::string_view close = base::TrimBlanks(row[2]);
    if (!IsPlainNumber(close)) {
      return {std::nullopt, where + "close " + Shown(row[2]) + " is not a number"};
    }
    table.closes_[row[0]].emplace_back(*day, std::string(close));
  }
  for (auto& [ticker, closes] : table.closes_) {
    std::stable_sort(closes.begin(), closes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return {std::move(table), {}};
}

}  // namespace quillmark::sources
