/*
 * Keeps one company in file-local variables and lets the rest of the program read it through const
 * references, so it changes only through the operations at the end. Typed or retrieved texts both
 * pass through Store, which converts the figures and cuts the strings to make the record. Those
 * operations then differ in what they do to the origin, the file name and the unsaved mark. The
 * state is plain shared data with no locking.
 */
#include "analysis/company.h"

#include <algorithm>

#include "base/utf8.h"

namespace quillmark::analysis {

// Constant-initialised, so other files' start-up code may read it.
constinit const std::array<FigureField, kFigureCount> kFigureFields = {{
    {"StockPrice", &CompanyRecord::StockPrice},
    {"Dividend", &CompanyRecord::Dividend},
    {"SharesOutstanding", &CompanyRecord::SharesOutstanding},
    {"GrossIncome", &CompanyRecord::GrossIncome},
    {"NetIncome", &CompanyRecord::NetIncome},
    {"TotalAssets", &CompanyRecord::TotalAssets},
    {"CurrentAssets", &CompanyRecord::CurrentAssets},
    {"CurrentLiabilities", &CompanyRecord::CurrentLiabilities},
    {"StockholderEquity", &CompanyRecord::StockholderEquity},
    {"FixedAssets", &CompanyRecord::FixedAssets},
    {"AccountsReceivable", &CompanyRecord::AccountsReceivable},
    {"Inventory", &CompanyRecord::Inventory},
    {"TotalDebt", &CompanyRecord::TotalDebt},
    {"IncomeBeforeInterestAndTaxes", &CompanyRecord::IncomeBeforeInterestAndTaxes},
    {"InterestExpense", &CompanyRecord::InterestExpense},
    {"PreferredStockObligation", &CompanyRecord::PreferredStockObligation},
}};

namespace {

CompanyRecord RecordHeld;
RecordTexts TextsHeld;
CompanyOrigin OriginHeld;
bool Stored = false;
bool Unsaved = false;
std::string FileName;

// Replaces record and texts together, so the record always matches the texts; origin, file name
// and unsaved mark are left to the caller.
void Store(const RecordTexts& texts) {
  RecordHeld = RecordFromTexts(texts);
  TextsHeld = texts;
  Stored = true;
}

}  // namespace

// The views point into the strings of `texts`, so they hold only while those strings live
// unchanged.
RecordTextViews ViewsOf(const RecordTexts& texts) {
  RecordTextViews views;
  std::copy(texts.begin(), texts.end(), views.begin());
  return views;
}

RecordTexts TextsOf(const RecordTextViews& views) {
  RecordTexts texts;
  std::copy(views.begin(), views.end(), texts.begin());
  return texts;
}

CompanyRecord RecordFromTexts(const RecordTexts& texts) {
  RecordFigures figures;
  // A rejected text converts to 0, which is what the record takes; where the
  // scan stopped does not matter here.
  for (std::size_t i = 0; i < figures.size(); ++i) figures[i] = base::ParseReal(texts[3 + i]).value;
  CompanyRecord record;
  RemakeRecord(record, ViewsOf(texts), figures);
  return record;
}

void RemakeRecord(CompanyRecord& record, const RecordTextViews& texts,
                  const RecordFigures& figures) {
  // The name is cut as UTF-8, while ticker and date are cut by bytes.
  record.CompanyName.assign(base::Utf8Prefix(texts[0], kCompanyNameMax));
  record.Ticker.assign(texts[1].substr(0, kTickerMax));
  record.DataDate.assign(texts[2].substr(0, kDataDateMax));
  for (std::size_t i = 0; i < figures.size(); ++i) record.*kFigureFields[i].member = figures[i];
}

// Bound at compile time, so they are valid in every file's start-up code.
constinit const CompanyRecord& Company = RecordHeld;
constinit const RecordTexts& CompanyTexts = TextsHeld;
constinit const bool& CompanyStored = Stored;
constinit const CompanyOrigin& CompanyFrom = OriginHeld;
constinit const bool& CompanyUnsaved = Unsaved;
constinit const std::string& CompanyFileName = FileName;

// The result may point into `origin`, which must outlive it.
std::string_view CurrencyOf(const CompanyOrigin& origin) {
  return origin.currency ? std::string_view(*origin.currency) : kDefaultCurrency;
}

void CompanyTyped(const RecordTexts& texts, TypedCompany typed) {
  if (typed == TypedCompany::kNew) FileName.clear();
  // Without the Stored test, a first entry of all blank texts would equal the initial empty ones
  // and not count as unsaved.
  if (!Stored || TextsHeld != texts) Unsaved = true;
  if (typed == TypedCompany::kNew || !Stored || texts[0] != TextsHeld[0] ||
      texts[1] != TextsHeld[1]) {
    OriginHeld = {};
  } else if (OriginHeld.source) {
    auto& tags = OriginHeld.source->tags;
    // Texts are compared, not values: changing GrossIncome (i = 3, so texts[6]) from "100" to
    // "100.0" drops its tag. A tag that names no figure is dropped too.
    std::erase_if(tags, [&texts](const std::pair<std::string, std::string>& tag) {
      for (int i = 0; i < kFigureCount; ++i) {
        if (kFigureFields[i].name == tag.first) return texts[3 + i] != TextsHeld[3 + i];
      }
      return true;
    });
    // Only the source goes here; the currency stays, as the company is still the same one.
    if (tags.empty()) OriginHeld.source.reset();
  }
  // Must come last, since the comparisons above need the old texts.
  Store(texts);
}

void CompanyRetrieved(const RecordTexts& texts, std::string_view fileName,
                      const CompanyOrigin& origin) {
  Store(texts);
  OriginHeld = origin;
  Unsaved = false;
  FileName = fileName;
}

void CompanySaved(std::string_view fileName) {
  Unsaved = false;
  FileName = fileName;
}

void ResetCompany() {
  RecordHeld = {};
  TextsHeld = {};
  OriginHeld = {};
  Stored = false;
  Unsaved = false;
  FileName.clear();
}

}  // namespace quillmark::analysis
