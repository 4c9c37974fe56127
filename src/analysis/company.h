// The company record: the one company under analysis.
//
// Three texts and sixteen figures, in the order of the input screens. Data
// entry fills it in one step; the report reads it. The figures carry no unit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/real.h"

namespace quillmark::analysis {

using base::Real;

inline constexpr std::size_t kCompanyNameMax = 25;
inline constexpr std::size_t kTickerMax = 5;
inline constexpr std::size_t kDataDateMax = 8;

struct CompanyRecord {
  std::string CompanyName;  // UTF-8, at most 25 characters
  std::string Ticker;       // at most 5
  std::string DataDate;     // at most 8, never interpreted
  Real StockPrice;
  Real Dividend;
  Real SharesOutstanding;
  Real GrossIncome;  // used as the company's sales
  Real NetIncome;
  Real TotalAssets;
  Real CurrentAssets;
  Real CurrentLiabilities;
  Real StockholderEquity;
  Real FixedAssets;
  Real AccountsReceivable;
  Real Inventory;
  Real TotalDebt;
  Real IncomeBeforeInterestAndTaxes;
  Real InterestExpense;
  Real PreferredStockObligation;  // stored, enters no figure
};

// The sixteen figures in record order, with their field names.
inline constexpr int kFigureCount = 16;
struct FigureField {
  std::string_view name;
  Real CompanyRecord::*member;
};
extern const std::array<FigureField, kFigureCount> kFigureFields;

// The nineteen texts a record is made from, as typed: name, ticker, date,
// then the sixteen figures in record order.
inline constexpr int kRecordTexts = 19;
using RecordTexts = std::array<std::string, kRecordTexts>;
// The same texts where they are kept elsewhere.
using RecordTextViews = std::array<std::string_view, kRecordTexts>;
RecordTextViews ViewsOf(const RecordTexts& texts);
RecordTexts TextsOf(const RecordTextViews& views);

// The record `texts` make: the three texts cut to their maxima, each figure
// text converted with ParseReal (a rejected text gives 0).
CompanyRecord RecordFromTexts(const RecordTexts& texts);
// Makes `record` again the record of `texts`, from its figures `figures`
// in record order, which are not converted a second time; its strings keep
// their room.
using RecordFigures = std::array<Real, kFigureCount>;
void RemakeRecord(CompanyRecord& record, const RecordTextViews& texts,
                  const RecordFigures& figures);

// Where an imported company's figures came from: the filer, the filing,
// and the tag each figure was taken from.
struct CompanySource {
  std::uint64_t cik = 0;  // the SEC's number of the filer
  std::string accession;  // "0000320193-23-000106"
  std::string form;       // "10-K"
  std::string filed;      // "2023-11-03"
  // A figure field's member name ("GrossIncome") and its tag, in record order.
  std::vector<std::pair<std::string, std::string>> tags;
  bool operator==(const CompanySource&) const = default;
};

// What a company file tells beside the texts: the currency its money is in,
// and, for an imported company, its source. A company typed in has neither.
struct CompanyOrigin {
  std::optional<std::string> currency;  // ISO 4217 ("EUR"); none means US dollars
  std::optional<CompanySource> source;
  bool operator==(const CompanyOrigin&) const = default;
};

inline constexpr std::string_view kDefaultCurrency = "USD";
// The name exports give a file's currency.
inline constexpr std::string_view kCurrencyName = "currency";
// The currency `origin` says, kDefaultCurrency when it says none.
std::string_view CurrencyOf(const CompanyOrigin& origin);

// The module's state, the company in memory, read through these views and
// changed only by the operations below.
extern const CompanyRecord& Company;      // the record the texts make
extern const RecordTexts& CompanyTexts;   // the texts it was made from
extern const bool& CompanyStored;         // true once a company was typed or retrieved
extern const CompanyOrigin& CompanyFrom;  // the retrieved file's currency and source
// True while the company holds typed texts that no company file has.
extern const bool& CompanyUnsaved;
// The name of the company file the company was last retrieved from or saved
// to, as the user gave it; empty for a company never saved.
extern const std::string& CompanyFileName;

// Whether typed texts are the company in memory edited, which keeps its
// file, or a new company, which has none yet.
enum class TypedCompany { kNew, kEdited };
// Data entry ended with `texts`: they overwrite the whole company, which
// counts as unsaved unless the same texts were there already. A figure
// typed over loses its tag in the source, and the source goes when no
// tagged figure is left; a new company, or a new name or ticker, is another
// company, which keeps nothing of the origin.
void CompanyTyped(const RecordTexts& texts, TypedCompany typed = TypedCompany::kNew);
// The company file `fileName` was read, giving `texts` and `origin`: they
// overwrite the whole company, which counts as saved.
void CompanyRetrieved(const RecordTexts& texts, std::string_view fileName,
                      const CompanyOrigin& origin = {});
// The company was written to the company file `fileName`: it counts as saved.
void CompanySaved(std::string_view fileName);
// An empty record, no texts, no file, no origin, nothing stored or unsaved:
// the state a new
// process has.
void ResetCompany();

}  // namespace quillmark::analysis
