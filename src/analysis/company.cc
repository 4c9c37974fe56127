#include "analysis/company.h"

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

CompanyRecord Company;
RecordTexts CompanyTexts;
bool CompanyStored = false;
bool CompanyUnsaved = false;

void ResetCompany() {
  Company = {};
  CompanyTexts = {};
  CompanyStored = false;
  CompanyUnsaved = false;
}

namespace {

std::string Cut(const std::string& text, std::size_t maximum) { return text.substr(0, maximum); }

}  // namespace

CompanyRecord RecordFromTexts(const RecordTexts& texts) {
  CompanyRecord record;
  record.CompanyName = Cut(texts[0], kCompanyNameMax);
  record.Ticker = Cut(texts[1], kTickerMax);
  record.DataDate = Cut(texts[2], kDataDateMax);
  // A rejected text converts to 0, which is what the record takes; where the
  // scan stopped does not matter here.
  for (int i = 0; i < kFigureCount; ++i) {
    record.*kFigureFields[i].member = platform::ParseReal(texts[3 + i]).value;
  }
  return record;
}

void StoreCompany(const RecordTexts& texts) {
  Company = RecordFromTexts(texts);
  CompanyTexts = texts;
  CompanyStored = true;
}

}  // namespace quillmark::analysis
