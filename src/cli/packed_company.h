// A company's name, texts and growth packed into one string: a fraction of
// the memory of twenty strings of their own, for the commands that keep
// many companies until the end.
#pragma once

#include <string>
#include <string_view>

#include "analysis/company.h"
#include "analysis/growth.h"

namespace quillmark::cli {

// Appends the packed form of a company to `packed`.
void PackCompany(std::string& packed, std::string_view name, const analysis::RecordTexts& texts,
                 const analysis::GrowthValues* growth);

// A company unpacked from the front of `packed`, which then holds what
// follows it. REQUIRES: `packed` starts with what PackCompany appended.
struct UnpackedCompany {
  std::string name;
  analysis::RecordTexts texts;
  bool hasGrowth = false;
  analysis::GrowthValues growth;
};
void UnpackCompany(std::string_view& packed, UnpackedCompany& company);

}  // namespace quillmark::cli
