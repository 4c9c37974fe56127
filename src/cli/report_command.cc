/*
 * Runs the report command: it reads the options, then sends the companies that pass the filter to
 * a text stream or a database export. ReportCommand checks the options before it constructs either
 * output, so a usage error ends the run with no output begun. WriteReports drives both kinds
 * through the same calls: Error first, then Add for each company and Finish, or Abandon when it
 * stops early. Companies go from CompanySet through CompanyFilter into Add.
 */
#include "cli/report_command.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "analysis/company.h"
#include "analysis/figure_table.h"
#include "analysis/printed_report.h"
#include "base/quoted_name.h"
#include "cli/company_filter.h"
#include "cli/company_input.h"
#include "cli/company_set.h"
#include "cli/database_export.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report_stream.h"

namespace quillmark::cli {
namespace {

constexpr std::array kReportOptions = {
    kFormatOption, kOutputOption, kRecursiveOption, kFilesFromOption, kNullOption,
    kLatestOption, kWhereOption,  kSortOption,      kTopOption,       kHelpOption};
constexpr std::string_view kReportOptionLines =
    "  -f, --format FORMAT   text|csv|json|sqlite (default text: the printed report)\n"
    "  -o, --output FILE     write to FILE (- standard output), replaced atomically;\n"
    "                        sqlite needs a FILE\n"
    "  -h, --help            show this text\n";

}  // namespace

// Stands outside the unnamed namespaces because the header declares it extern for other code.
const CommandHelp kReportHelp = {"report",
                                 "report [--format FORMAT] [-o FILE] [SCREEN] FILE.qmk...",
                                 "The figures of each company file: text, CSV, JSON or a database",
                                 kReportOptionLines,
                                 kFilterOptionLines,
                                 kCompanyFilesOptionLines};

namespace {

int ReportUsageError(std::string_view line) { return UsageError(line, kReportHelp.name); }

// The reports as a text (text, CSV, JSON) written to an Output.
class TextReports {
 public:
  TextReports(ReportFormat format, const std::string& path)
      : output_(path), stream_(format, output_, analysis::PrintDate()) {}
  // Error, Add, Finish, Abandon and Name are what WriteReports calls on its template argument, so
  // a new kind of output needs these five.
  const std::optional<std::string>& Error() const { return output_.Error(); }
  void Add(const CompanyInput& company) { stream_.Add(company); }
  std::optional<std::string> Finish() {
    // The stream ends first because its closing text, such as JSON's bracket, still goes through
    // output_, whose Finish then flushes and commits.
    stream_.Finish();
    return output_.Finish();
  }
  void Abandon() { output_.Abandon(); }
  std::string Name() const { return output_.Name(); }

 private:
  // Must stay declared before stream_: members are constructed in this order, and the stream keeps
  // a reference to output_ and, for CSV, writes its header during construction.
  Output output_;
  ReportStream stream_;
};

// Hands the filtered companies to `reports`; the exit code.
// Nothing to report leaves a file named with -o as it was; standard output
// gets, when `wholeWhenEmpty`, a document of no company all the same (JSON's
// [], CSV's header), one a script can still read.
template <typename Reports>
int WriteReports(Reports& reports, Filter filter, const CompanyFiles& files, bool wholeWhenEmpty) {
  const auto cannotWrite = [&reports](const std::string& error) {
    Complain("cannot write " + reports.Name() + ": " + error);
    return kExitFailure;
  };
  // An output that could not be opened is told here, before any company is read.
  if (reports.Error()) return cannotWrite(*reports.Error());
  // Copied out now because the next statement moves filter away.
  const bool latest = filter.latest;
  CompanyFilter filtered(std::move(filter),
                         [&reports](const CompanyInput& company) { reports.Add(company); });
  const CompanySet companies(files);
  // The file to compare with is files.excluded, which ReportCommand sets to the output file.
  if (companies.ExcludedNamed()) {
    Complain("cannot write " + reports.Name() + ": it is one of the company files to report");
    reports.Abandon();
    return kExitFailure;
  }
  // Nothing to report: a file named with -o stays as it was, and standard
  // output still gets a whole document.
  if (companies.Empty() && !wholeWhenEmpty) {
    reports.Abandon();
    return kExitFailure;
  }
  companies.ForEach(latest, [&filtered](const CompanyInput& company) { filtered.Add(company); });
  // A sorted filter holds companies back until its own Finish, so this comes before reports.Finish
  // closes the output.
  filtered.Finish();
  if (const auto error = reports.Finish()) return cannotWrite(*error);
  // A file that could not be read makes the exit code a failure even though the report of the
  // others was written.
  return companies.AllRead() ? kExitSuccess : kExitFailure;
}

}  // namespace

int ReportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kReportOptions);
  if (parsed.error) return ReportUsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kReportHelp));
  const std::string formatName = LastValue(parsed, kFormatOption.shortName).value_or("text");
  // ReportFormatNamed knows only the three text formats, so sqlite is recognised apart and leaves
  // format empty. The dereference of format further down is valid because the database branch has
  // returned by then.
  const bool database = analysis::SameName(formatName, "sqlite");
  const std::optional<ReportFormat> format = ReportFormatNamed(formatName);
  if (!format && !database) {
    return ReportUsageError("unknown format " + Quoted(formatName) +
                            " (text, csv, json or sqlite)");
  }
  Reading<Filter> filter = ReadFilter(parsed);
  if (!filter.value) return UsageErrorLine(filter.error);
  CompanyFilesReading files = ReadCompanyFiles(parsed);
  if (!files.files) return ReportUsageError("report: " + files.error);
  const std::string outputPath = LastValue(parsed, kOutputOption.shortName).value_or("");
  // An empty outputPath alone would also mean that no -o was given, hence the test of WasGiven.
  if (WasGiven(parsed, kOutputOption.shortName) && outputPath.empty()) {
    return ReportUsageError("option '-o' needs a file name");
  }
  if (database && (outputPath.empty() || outputPath == kStandardOutputName)) {
    return ReportUsageError("--format sqlite needs -o FILE, a database file");
  }

  if (!outputPath.empty() && outputPath != kStandardOutputName) {
    files.files->excluded = ExistingFile(outputPath);
  }

  if (database) {
    DatabaseExport reports(outputPath);
    // The last argument is false because a database has a file of its own here, never standard
    // output.
    return WriteReports(reports, std::move(*filter.value), *files.files, false);
  }
  TextReports reports(*format, outputPath);
  // The same two names that Output's constructor takes for standard output.
  const bool toStandardOutput = outputPath.empty() || outputPath == kStandardOutputName;
  return WriteReports(reports, std::move(*filter.value), *files.files, toStandardOutput);
}

}  // namespace quillmark::cli
