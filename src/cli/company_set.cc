#include "cli/company_set.h"

#include <algorithm>

#include "analysis/figure_table.h"
#include "analysis/period.h"
#include "cli/packed_company.h"

namespace quillmark::cli {

std::string FilerCik(const analysis::CompanyOrigin& origin) {
  return origin.source ? std::to_string(origin.source->cik) : std::string();
}

CompanySet::CompanySet(const CompanyFiles& files) {
  places_.reserve(files.operands.size());
  years_.Reserve(files.operands.size());
  read_ = ForEachCompany(files, [this](const CompanyInput& company) {
    const base::BlockStore::Place place = packed_.Room(PackedRoom(company));
    packed_.Keep(PackCompany(packed_.At(place), company));
    places_.push_back(place);
    const bool hasOrigin = company.origin != analysis::CompanyOrigin{};
    origins_.push_back(hasOrigin ? std::make_unique<const analysis::CompanyOrigin>(company.origin)
                                 : nullptr);
    const analysis::CompanyRecord& record = company.record;
    years_.Add(
        {analysis::CompanyIdentity(FilerCik(company.origin), record.Ticker, record.CompanyName),
         company.periodEnd, analysis::YearValuesOf(record, company.blanks)});
  });
  years_.Group();
}

void CompanySet::Hand(std::size_t file, const Use& use) const {
  std::string_view packed = packed_.From(places_[file]);
  UnpackCompany(packed, unpacked_);
  unpacked_.growth = years_.GrowthOf(file);
  unpacked_.hasGrowth = true;
  static const analysis::CompanyOrigin kTyped;  // a file of no origin
  const analysis::CompanyOrigin* origin = origins_[file].get();
  use(unpacked_.Input(origin != nullptr ? *origin : kTyped));
}

void CompanySet::ForEach(bool latestOnly, const Use& use) const {
  for (std::size_t file = 0; file < places_.size(); ++file) {
    if (!latestOnly || years_.IsLatest(file)) Hand(file, use);
  }
}

void CompanySet::ForEachOf(const std::vector<std::size_t>& files, const Use& use) const {
  for (const std::size_t file : files) Hand(file, use);
}

}  // namespace quillmark::cli
