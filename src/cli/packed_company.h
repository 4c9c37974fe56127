// A company's name, texts, growth and record packed into one string: a
// fraction of the memory of twenty strings of their own, for the commands
// that keep many companies until the end.
#pragma once

#include <string>
#include <string_view>

#include "analysis/company.h"
#include "analysis/growth.h"

namespace quillmark::cli {

// Appends the packed form of a company to `packed`. With `record`, the
// record its texts make (RecordFromTexts), kept so that it need not be made
// again.
void PackCompany(std::string& packed, std::string_view name, const analysis::RecordTexts& texts,
                 const analysis::GrowthValues* growth,
                 const analysis::CompanyRecord* record = nullptr);

// A company unpacked from the front of `packed`, which then holds what
// follows it. REQUIRES: `packed` starts with what PackCompany appended.
struct UnpackedCompany {
  std::string name;
  analysis::RecordTexts texts;
  bool hasGrowth = false;
  analysis::GrowthValues growth;
  bool hasRecord = false;  // else `record` is not this company's
  analysis::CompanyRecord record;
};
void UnpackCompany(std::string_view& packed, UnpackedCompany& company);

}  // namespace quillmark::cli
