// The company files a command names, read once: the set in which a
// company's years meet (analysis/company_years.h).
//
// Each file is read as ForEachCompany reads it, then kept packed (texts,
// converted figures, blank texts and period end) with the few values its
// years need, so that the growth of every file is known before the first
// is handed on and --latest can tell each company's newest file. What a
// file costs is its packed form and about 70 bytes more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/company_years.h"
#include "base/block_store.h"
#include "cli/company_input.h"
#include "cli/packed_company.h"

namespace quillmark::cli {

// The filer's CIK of a company file, in digits, which makes its identity;
// empty for a file of no source.
std::string FilerCik(const analysis::CompanyOrigin& origin);

class CompanySet {
 public:
  // Reads every file `files` names, in order; one that cannot be read or is
  // refused is told on standard error, as ForEachCompany tells it.
  explicit CompanySet(const CompanyFiles& files);
  CompanySet(const CompanySet&) = delete;
  CompanySet& operator=(const CompanySet&) = delete;

  bool AllRead() const { return read_.allRead; }
  // Whether the file not to read (CompanyFiles::excluded) was named.
  bool ExcludedNamed() const { return read_.excludedNamed; }
  bool Empty() const { return places_.empty(); }
  const analysis::CompanyYears& Years() const { return years_; }

  using Use = std::function<void(const CompanyInput&)>;
  // Hands `use` each file in the order read, or with `latestOnly` only each
  // company's latest, with its growth.
  void ForEach(bool latestOnly, const Use& use) const;
  // Hands `use` the files `files` (indexes in the order read), in that order.
  void ForEachOf(const std::vector<std::size_t>& files, const Use& use) const;

 private:
  void Hand(std::size_t file, const Use& use) const;

  InputOutcome read_;
  // Every file's packed form, and where each lies.
  base::BlockStore packed_;
  std::vector<base::BlockStore::Place> places_;
  // The origin of each file that has one (an imported file), most have none.
  struct FileOrigin {
    std::uint32_t file;
    analysis::CompanyOrigin origin;
  };
  std::vector<FileOrigin> origins_;  // in the order of the files
  analysis::CompanyYears years_;
  // The file being handed on; its strings keep their buffers for the next.
  mutable UnpackedCompany unpacked_;
};

}  // namespace quillmark::cli
