#include "cli/report_command.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "analysis/company.h"
#include "analysis/printed_report.h"
#include "cli/company_input.h"
#include "cli/company_set.h"
#include "cli/database_export.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report_stream.h"
#include "cli/screening.h"
#include "platform/quoted_name.h"

namespace quillmark::cli {
namespace {

constexpr std::array kReportOptions = {kFormatOption, kOutputOption, kLatestOption, kWhereOption,
                                       kSortOption,   kTopOption,    kHelpOption};
constexpr std::string_view kReportOptionLines =
    "  FILE.qmk...          company files; - reads standard input\n"
    "  -f, --format FORMAT  text|csv|json|sqlite (default text: the printed report)\n"
    "  -o, --output FILE    write to FILE (- standard output), replaced atomically;\n"
    "                       sqlite needs a FILE\n"
    "  -h, --help           show this text\n";

}  // namespace

const CommandHelp kReportHelp = {"report",
                                 "report [--format FORMAT] [-o FILE] [SCREEN] FILE.qmk...",
                                 "The figures of each company file: text, CSV, JSON or a database",
                                 kReportOptionLines, kScreenOptionLines};

namespace {

int ReportUsageError(std::string_view line) { return UsageError(line, HelpText(kReportHelp)); }

// The reports as a text (text, CSV, JSON) written to an Output.
class TextReports {
 public:
  TextReports(ReportFormat format, const std::string& path)
      : output_(path), stream_(format, output_, analysis::PrintDate()) {}
  const std::optional<std::string>& Error() const { return output_.Error(); }
  void Add(const CompanyInput& company) { stream_.Add(company); }
  std::optional<std::string> Finish() {
    stream_.Finish();
    return output_.Finish();
  }
  void Abandon() { output_.Abandon(); }
  std::string Name() const { return output_.Name(); }

 private:
  Output output_;
  ReportStream stream_;
};

// Hands the screened companies to `reports`; the exit code.
template <typename Reports>
int WriteReports(Reports& reports, Screen screen, std::span<char* const> names) {
  const auto cannotWrite = [&reports](const std::string& error) {
    Complain("cannot write " + reports.Name() + ": " + error);
    return kExitFailure;
  };
  if (reports.Error()) return cannotWrite(*reports.Error());
  const bool latest = screen.latest;
  CompanyScreen screened(std::move(screen),
                         [&reports](const CompanyInput& company) { reports.Add(company); });
  const CompanySet companies(names);
  const bool allRead = companies.AllRead();
  companies.ForEach(latest, [&screened](const CompanyInput& company) { screened.Add(company); });
  if (companies.Empty()) {
    // Nothing to report: a file named with -o stays as it was.
    reports.Abandon();
    return kExitFailure;
  }
  screened.Finish();
  if (const auto error = reports.Finish()) return cannotWrite(*error);
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace

int ReportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kReportOptions);
  if (parsed.error) return ReportUsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kReportHelp));
  const std::string formatName = LastValue(parsed, kFormatOption.shortName).value_or("text");
  const bool database = formatName == "sqlite";
  const std::optional<ReportFormat> format = ReportFormatNamed(formatName);
  if (!format && !database) {
    return ReportUsageError("unknown format " + Quoted(formatName) +
                            " (text, csv, json or sqlite)");
  }
  Reading<Screen> screen = ReadScreen(parsed);
  if (!screen.value) return UsageErrorLine(screen.error);
  if (parsed.operands.empty()) return ReportUsageError("report: no company file named");
  const std::string outputPath = LastValue(parsed, kOutputOption.shortName).value_or("");
  if (WasGiven(parsed, kOutputOption.shortName) && outputPath.empty()) {
    return ReportUsageError("option '-o' needs a file name");
  }
  if (database && (outputPath.empty() || outputPath == kStandardOutputName)) {
    return ReportUsageError("--format sqlite needs -o FILE, a database file");
  }

  if (!outputPath.empty() && outputPath != kStandardOutputName &&
      IsOneOfTheInputs(outputPath, parsed.operands)) {
    Complain("cannot write " + platform::QuotedName(outputPath) +
             ": it is one of the company files to report");
    return kExitFailure;
  }

  if (database) {
    DatabaseExport reports(outputPath);
    return WriteReports(reports, std::move(*screen.value), parsed.operands);
  }
  TextReports reports(*format, outputPath);
  return WriteReports(reports, std::move(*screen.value), parsed.operands);
}

}  // namespace quillmark::cli
