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
constexpr std::string_view kReportOptionLines =
    "  FILE.qmk...          company files; - reads standard input\n"
    "  -f, --format FORMAT  text|csv|json (text, the printed report, is the default)\n"
    "  -o, --output FILE    write to FILE, replaced atomically, not standard output\n"
    "  -h, --help           show this text\n";

}  // namespace

const CommandHelp kReportHelp = {"report", "report [--format text|csv|json] [-o FILE] FILE.qmk...",
                                 "The 26 figures of each company file, as text, CSV or JSON",
                                 kReportOptionLines};

namespace {

int ReportUsageError(std::string_view line) { return UsageError(line, HelpText(kReportHelp)); }

}  // namespace

int ReportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kReportOptions);
  if (parsed.error) return ReportUsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kReportHelp));
  const std::string formatName = LastValue(parsed, kFormatOption.shortName).value_or("text");
  const std::optional<ReportFormat> format = ReportFormatNamed(formatName);
  if (!format) return ReportUsageError("unknown format '" + formatName + "' (text, csv or json)");
  if (parsed.operands.empty()) return ReportUsageError("report: no company file named");
  const std::string outputPath = LastValue(parsed, kOutputOption.shortName).value_or("");
  if (WasGiven(parsed, kOutputOption.shortName) && outputPath.empty()) {
    return ReportUsageError("option '-o' needs a file name");
  }

  Output output(outputPath);
  ReportStream reports(*format, output, analysis::PrintDate());
  const bool allRead = ForEachCompany(
      parsed.operands, [&reports](const CompanyInput& company) { reports.Add(company); });
  reports.Finish();
  if (const auto error = output.Finish()) {
    Complain("cannot write " + output.Name() + ": " + *error);
    return kExitFailure;
  }
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace quillmark::cli
