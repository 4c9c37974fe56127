#include "cli/report_command.h"

#include <array>

#include "analysis/company.h"
#include "analysis/printed_report.h"
#include "cli/company_input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report_stream.h"

namespace quillmark::cli {
namespace {

constexpr std::array kReportOptions = {kFormatOption, kOutputOption, kHelpOption};

}  // namespace

int ReportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kReportOptions);
  if (parsed.error) return UsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage();
  const std::string formatName = LastValue(parsed, kFormatOption.shortName).value_or("text");
  const std::optional<ReportFormat> format = ReportFormatNamed(formatName);
  if (!format) return UsageError("unknown format " + Quoted(formatName) + " (text, csv or json)");
  if (parsed.operands.empty()) return UsageError("report: no company file named");
  const std::string outputPath = LastValue(parsed, kOutputOption.shortName).value_or("");
  if (WasGiven(parsed, kOutputOption.shortName) && outputPath.empty()) {
    return UsageError("option '-o' needs a file name");
  }

  Output output(outputPath);
  ReportStream reports(*format, output, analysis::PrintDate());
  const bool allRead =
      ForEachCompany(parsed.operands, [&reports](const analysis::CompanyRecord& record,
                                                 const std::string&) { reports.Add(record); });
  reports.Finish();
  if (const auto error = output.Finish()) {
    Complain("cannot write " + output.Name() + ": " + *error);
    return kExitFailure;
  }
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace quillmark::cli
