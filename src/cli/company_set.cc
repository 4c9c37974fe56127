#include "cli/company_set.h"

#include "analysis/figure_table.h"
#include "analysis/period.h"
#include "cli/packed_company.h"

namespace quillmark::cli {

std::string_view FilerCik(const analysis::RecordTexts& /*texts*/) { return {}; }

namespace {

// About what a company file's texts take packed: reserved at the start, the
// packed texts of many files are not moved as they grow.
constexpr std::size_t kPackedBytesAFile = 256;

}  // namespace

CompanySet::CompanySet(std::span<char* const> names) {
  packed_.reserve(names.size() * kPackedBytesAFile);
  offsets_.reserve(names.size());
  years_.Reserve(names.size());
  allRead_ = ForEachCompany(names, [this](const CompanyInput& company) {
    offsets_.push_back(packed_.size());
    PackCompany(packed_, company.name, company.texts, nullptr, &company.record);
    const analysis::CompanyRecord& record = company.record;
    years_.Add(
        {analysis::CompanyIdentity(FilerCik(company.texts), record.Ticker, record.CompanyName),
         analysis::PeriodEndOf(record.DataDate),
         analysis::YearValuesOf(record, analysis::BlankFigureTexts(company.texts))});
  });
  years_.Group();
}

void CompanySet::Hand(std::size_t file, const Use& use) const {
  std::string_view packed = std::string_view(packed_).substr(offsets_[file]);
  UnpackCompany(packed, unpacked_);
  if (!unpacked_.hasRecord) unpacked_.record = analysis::RecordFromTexts(unpacked_.texts);
  const analysis::GrowthValues growth = years_.GrowthOf(file);
  use({unpacked_.name, unpacked_.texts, unpacked_.record, &growth});
}

void CompanySet::ForEach(bool latestOnly, const Use& use) const {
  for (std::size_t file = 0; file < offsets_.size(); ++file) {
    if (!latestOnly || years_.IsLatest(file)) Hand(file, use);
  }
}

void CompanySet::ForEachOf(const std::vector<std::size_t>& files, const Use& use) const {
  for (const std::size_t file : files) Hand(file, use);
}

}  // namespace quillmark::cli
