// A company file named on the command line, read as Retrieve File reads one.
//
// "-" names standard input, read whole up to the size a company file may
// have; any other name is a file, read and checked by the company file
// reader with the same checks and messages as Retrieve File.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "analysis/period.h"
#include "cli/company_files.h"

namespace quillmark::cli {

// The name that means standard input.
inline constexpr std::string_view kStandardInputName = "-";

analysis::CompanyFileOutcome ReadCompanyInput(const std::string& name);

// The name as a message shows it: "standard input" for "-", any other
// quoted (base/quoted_name.h).
std::string InputName(const std::string& name);

// One company read from the command line, valid during the call it is
// handed to: its texts are views of where they are kept.
struct CompanyInput {
  const std::string& name;                 // as given
  const analysis::RecordTextViews& texts;  // as the file holds them
  const analysis::CompanyRecord& record;   // made from the texts
  // The file's currency and, for an imported company, its source: the
  // filer's number is origin.source->cik.
  const analysis::CompanyOrigin& origin;
  // Which figure texts are blank (analysis::BlankFigureTexts) and the
  // period end of the data date (analysis::PeriodEndOf), found once a file.
  analysis::TextSet blanks = 0;
  std::optional<analysis::CivilDate> periodEnd;
  // Its growth against the other files read (company_set.h); none for a
  // company read alone, whose growth figures are not available.
  const analysis::GrowthValues* growth = nullptr;
};

// A company as read from its parts, its blank texts and period end found.
CompanyInput CompanyInputOf(const std::string& name, const analysis::RecordTextViews& texts,
                            const analysis::CompanyRecord& record,
                            const analysis::CompanyOrigin& origin);

struct InputOutcome {
  bool allRead = true;         // every name given was read
  bool excludedNamed = false;  // the excluded file was among them, and not read
};

// Reads each company file `files` names, in order (ForEachCompanyName), and
// hands `use` what it read, one company at a time. A file that cannot be read
// or is refused is told in one line on standard error, naming it and the
// reason (and kept in `files.told`, when given), and the others are still
// read.
InputOutcome ForEachCompany(const CompanyFiles& files,
                            const std::function<void(const CompanyInput&)>& use);

}  // namespace quillmark::cli
