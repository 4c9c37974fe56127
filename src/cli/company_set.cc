/*
 * Reads all files into packed storage first, then unpacks them one at a time for the caller. A
 * file's index is its place in the reading order, shared by places_, years_ and the file numbers
 * in origins_, so the constructor must add to them in step.
 */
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
    if (company.origin != analysis::CompanyOrigin{}) {
      origins_.push_back({static_cast<std::uint32_t>(places_.size() - 1), company.origin});
    }
    const analysis::CompanyRecord& record = company.record;
    years_.Add(
        {analysis::CompanyIdentity(FilerCik(company.origin), record.Ticker, record.CompanyName),
         company.periodEnd, analysis::YearValuesOf(record, company.blanks)});
  });
  // Grouping compares the files with each other, so it has to follow the last Add.
  years_.Group();
}

void CompanySet::Hand(std::size_t file, const Use& use) const {
  std::string_view packed = packed_.From(places_[file]);
  // This overwrites the company handed on before, so `use` must neither keep its input nor start
  // another pass over this set.
  UnpackCompany(packed, unpacked_);
  unpacked_.growth = years_.GrowthOf(file);
  unpacked_.hasGrowth = true;
  static const analysis::CompanyOrigin kTyped;  // a file of no origin
  // With origins kept for files 2 and 5, a search for 3 stops at 5, which does not match, so the
  // empty origin is used.
  const auto origin = std::lower_bound(
      origins_.begin(), origins_.end(), file,
      [](const FileOrigin& kept, std::size_t wanted) { return kept.file < wanted; });
  use(unpacked_.Input(origin != origins_.end() && origin->file == file ? origin->origin : kTyped));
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
