// A company file named on the command line, read as Retrieve File reads one.
//
// "-" names standard input, read whole up to the size a company file may
// have; any other name is a file, read and checked by the company file
// reader with the same checks and messages as Retrieve File.
#pragma once

#include <string>

#include "analysis/company_file.h"

namespace quillmark::cli {

analysis::CompanyFileOutcome ReadCompanyInput(const std::string& name);

// The name as a message shows it: "standard input" for "-".
std::string InputName(const std::string& name);

}  // namespace quillmark::cli
