// A company read, all of it but its origin, packed into one string: a
// fraction of the memory of its strings and record, for the commands that
// keep many companies until the end. Its figures are kept converted, so
// unpacking converts no text a second time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/company.h"
#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "analysis/period.h"
#include "cli/company_input.h"

namespace quillmark::cli {

// The most PackCompany writes for `company`.
std::size_t PackedRoom(const CompanyInput& company);
// Writes the packed form of `company`, with its growth when it has any, at
// `into`; its size. REQUIRES: `into` has PackedRoom(company) bytes of room.
std::size_t PackCompany(char* into, const CompanyInput& company);

// A company unpacked: its texts are views of the packed form, valid while
// that is unchanged; its strings keep their buffers for the next.
struct UnpackedCompany {
  std::string name;
  analysis::RecordTextViews texts;
  analysis::CompanyRecord record;
  analysis::TextSet blanks = 0;
  std::optional<analysis::CivilDate> periodEnd;
  bool hasGrowth = false;
  analysis::GrowthValues growth;

  // The company as read, from `origin`: valid while both and the packed
  // form are unchanged.
  CompanyInput Input(const analysis::CompanyOrigin& origin) const {
    return {name, texts, record, origin, blanks, periodEnd, hasGrowth ? &growth : nullptr};
  }
};

// Unpacks the company at the front of `packed` into `company`; `packed`
// then holds what follows it. REQUIRES: `packed` starts with what
// PackCompany appended.
void UnpackCompany(std::string_view& packed, UnpackedCompany& company);

}  // namespace quillmark::cli
