// The files read, grouped by company and ordered by period end: the one
// unit in which figures over time are computed, shared by the commands.
//
// Each file is kept as a few values (whose company it is, its period end,
// what growth is measured on), so that the set of a whole archive stays
// small. A company is the files of one CompanyIdentity; a file whose
// identity is empty is a company of its own. Of a company's files the one
// with the newest period end is its latest, the one given last of several
// with that end; a company with no file that has a period end has its file
// given last as its latest. A file's earlier year is the company's file
// whose period end lies 11 to 13 months before its own, and N years before
// it the one within a month of N years before (12N - 1 to 12N + 1 months);
// of several the one nearest to exactly 12N months before, the later of two
// as near. A file without a period end has no earlier year and is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/growth.h"
#include "analysis/period.h"

namespace quillmark::analysis {

// One file of the set, as much of it as the set keeps.
struct FileYear {
  std::string identity;  // CompanyIdentity
  std::optional<CivilDate> periodEnd;
  YearValues values;
};

class CompanyYears {
 public:
  // Room for `count` files, so that adding them moves nothing.
  void Reserve(std::size_t count);
  // Adds the next file; its index is the number of files added before it.
  void Add(const FileYear& file);
  // Groups the files. REQUIRES: called once, after the last Add and before
  // any question below.
  void Group();

  std::size_t size() const { return files_.size(); }
  bool IsLatest(std::size_t file) const;
  // The file `years` years before `file` (see above), if there is one.
  std::optional<std::size_t> YearsBefore(std::size_t file, int years) const;
  // The file's growth figures.
  GrowthValues GrowthOf(std::size_t file) const;
  // The file's period end, if it has one.
  std::optional<CivilDate> PeriodEnd(std::size_t file) const;
  // The companies, each its files oldest first (those without a period end
  // last, in the order given), in the order of each company's first file.
  // REQUIRES: Group was called.
  std::vector<std::vector<std::size_t>> Companies() const;

 private:
  struct Kept {
    std::uint32_t company;  // numbered in the order of each company's first file
    Day periodEnd;          // kNoPeriodEnd for none
    YearValues values;
  };
  static constexpr Day kNoPeriodEnd = INT32_MAX;

  std::size_t CompanyEnd(std::size_t position) const;
  // Whether `file` has a period end and its company a file before it in
  // the order, which the earlier years can only be.
  bool HasEarlierFile(std::size_t file) const;
  // YearsBefore for a file with a period end, `end`, that HasEarlierFile.
  std::optional<std::size_t> YearsBefore(std::size_t file, int years, CivilDate end) const;

  // Each identity's company number, and the last identity added with its
  // number, until Group.
  std::unordered_map<std::string, std::uint32_t> companies_;
  std::string lastIdentity_;
  std::uint32_t lastCompany_ = 0;
  std::uint32_t companyCount_ = 0;
  std::vector<Kept> files_;  // in the order added
  // After Group: the file indexes by company, then period end, then order
  // given; each file's position in it; and each position's company's start.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> position_;
  std::vector<std::uint32_t> companyStart_;
};

}  // namespace quillmark::analysis
