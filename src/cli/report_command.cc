#include "cli/report_command.h"

#include <array>

#include "analysis/company.h"
#include "analysis/printed_report.h"
#include "cli/company_input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report_stream.h"
#include "cli/screening.h"

namespace quillmark::cli {
namespace {

constexpr std::array kReportOptions = {kFormatOption, kOutputOption, kWhereOption,
                                       kSortOption,   kTopOption,    kHelpOption};

}  // namespace

int ReportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kReportOptions);
  if (parsed.error) return UsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage();
  const std::string formatName = LastValue(parsed, kFormatOption.shortName).value_or("text");
  const std::optional<ReportFormat> format = ReportFormatNamed(formatName);
  if (!format) return UsageError("unknown format '" + formatName + "' (text, csv or json)");
  Reading<Screen> screen = ReadScreen(parsed);
  if (!screen.value) return UsageError(screen.error);
  if (parsed.operands.empty()) return UsageError("report: no company file named");
  const std::string outputPath = LastValue(parsed, kOutputOption.shortName).value_or("");
  if (WasGiven(parsed, kOutputOption.shortName) && outputPath.empty()) {
    return UsageError("option '-o' needs a file name");
  }

  Output output(outputPath);
  if (output.Error()) {
    Complain("cannot write " + output.Name() + ": " + *output.Error());
    return kExitFailure;
  }
  ReportStream reports(*format, output, analysis::PrintDate());
  CompanyScreen screened(std::move(*screen.value),
                         [&reports](const CompanyInput& company) { reports.Add(company); });
  bool anyRead = false;
  const bool allRead = ForEachCompany(parsed.operands, [&](const CompanyInput& company) {
    anyRead = true;
    screened.Add(company);
  });
  if (!anyRead) {
    // Nothing to report: a file named with -o stays as it was.
    output.Abandon();
    return kExitFailure;
  }
  screened.Finish();
  reports.Finish();
  if (const auto error = output.Finish()) {
    Complain("cannot write " + output.Name() + ": " + *error);
    return kExitFailure;
  }
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace quillmark::cli
