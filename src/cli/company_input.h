// A company file named on the command line, read as Retrieve File reads one.
//
// "-" names standard input, read whole up to the size a company file may
// have; any other name is a file, read and checked by the company file
// reader with the same checks and messages as Retrieve File.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "analysis/growth.h"

namespace quillmark::cli {

// The name that means standard input.
inline constexpr std::string_view kStandardInputName = "-";

analysis::CompanyFileOutcome ReadCompanyInput(const std::string& name);

// The name as a message shows it: "standard input" for "-", any other
// quoted (platform/quoted_name.h).
std::string InputName(const std::string& name);

// Whether the file at `output` is one of the company files `names` names:
// replacing it with a command's output would lose that company.
bool IsOneOfTheInputs(const std::string& output, std::span<char* const> names);

// One company read from the command line, valid during the call it is
// handed to.
struct CompanyInput {
  const std::string& name;                // as given
  const analysis::RecordTexts& texts;     // as the file holds them
  const analysis::CompanyRecord& record;  // made from the texts
  // Its growth against the other files read (company_set.h); none for a
  // company read alone, whose growth figures are not available.
  const analysis::GrowthValues* growth = nullptr;
};

// Reads each of `names` in order and hands `use` what it read, one company at
// a time. A file that cannot be read or is refused is told in one line on
// standard error, naming it and the reason, and the others are still read.
// True when every file was read.
bool ForEachCompany(std::span<char* const> names,
                    const std::function<void(const CompanyInput&)>& use);

}  // namespace quillmark::cli
