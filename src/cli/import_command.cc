#include "cli/import_command.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/quoted_name.h"
#include "base/user_files.h"
#include "base/whole_number.h"
#include "cli/company_file_writer.h"
#include "cli/options.h"
#include "cli/status_line.h"
#include "sources/companyfacts.h"
#include "sources/field_values.h"
#include "sources/fiscal_years.h"
#include "sources/market_data.h"
#include "sources/zip_archive.h"

namespace quillmark::cli {
namespace {

constexpr OptionSpec kDirOption{"dir", 'd', true};
constexpr OptionSpec kYearOption{"year", 'y', true};
constexpr OptionSpec kYearsOption{"years", 'Y', true};
constexpr OptionSpec kTickerOption{"ticker", 't', true};
constexpr OptionSpec kTickersOption{"tickers", 'T', true};
constexpr OptionSpec kPriceOption{"price", 'p', true};
constexpr OptionSpec kPricesOption{"prices", 'P', true};
constexpr OptionSpec kForceOption{"force", 'f', false};
constexpr OptionSpec kJobsOption{"jobs", 'j', true};
constexpr OptionSpec kQuietOption{"quiet", 'q', false};
constexpr OptionSpec kVerboseOption{"verbose", 'v', false};
constexpr OptionSpec kFromOption{"from", 'F', true};
constexpr OptionSpec kTrailingYearOption{"ttm", 'M', false};
constexpr std::array kImportOptions = {
    kDirOption,     kYearOption,   kYearsOption,        kTickerOption, kTickersOption,
    kPriceOption,   kPricesOption, kForceOption,        kJobsOption,   kQuietOption,
    kVerboseOption, kFromOption,   kTrailingYearOption, kHelpOption};
constexpr std::string_view kImportOptionLines =
    "  FILE...             companyfacts documents (CIK##########.json), their zip\n"
    "                      archive (companyfacts.zip), or spreadsheets (CSV)\n"
    "  -d, --dir DIR       write into DIR (default: the current directory)\n"
    "  -y, --year Y        only the fiscal years ending in Y\n"
    "  -Y, --years A-B     only the fiscal years ending in A to B\n"
    "  -t, --ticker T      the company's ticker (one document)\n"
    "  -T, --tickers FILE  tickers from the SEC's company_tickers.json\n"
    "  -p, --price P       the price of the latest year only, or of --year's (with\n"
    "                      --ttm of the trailing twelve months when they are\n"
    "                      written); the others' come from --prices (one document)\n"
    "  -P, --prices FILE   prices from a CSV of ticker,date,close; a bad row is\n"
    "                      named and left out, and the run fails at its end\n"
    "  -f, --force         replace files of earlier runs that have other contents\n"
    "  -j, --jobs N        read an archive on N threads (default: the cores)\n"
    "  -q, --quiet         no status line on a terminal\n"
    "  -v, --verbose       a line per file written, naming each field's tag\n"
    "  -F, --from KIND     companyfacts|csv, whatever FILE looks like\n"
    "  -M, --ttm           also the trailing twelve months to the latest 10-Q\n"
    "                      after the latest year (TICKER-TTM-YYYY-MM-DD.qmk)\n"
    "  -h, --help          show this text\n";

}  // namespace

const CommandHelp kImportHelp = {
    "import", "import [-d DIR] [--year Y | --years A-B] [OPTIONS] FILE...",
    "Company files from SEC companyfacts documents, their zip, or a CSV", kImportOptionLines};
namespace {

// Blocks of at least this size are mapped on their own while an archive is
// read (see TuneForArchiveReaders).
constexpr int kMappedBytes = static_cast<int>(sources::kReusedBytes);
// The most threads -j takes.
constexpr int kMaxJobs = 1024;
// Ticker and price tables are read whole; the SEC's ticker table is a few
// megabytes.
constexpr std::size_t kMaxTableBytes = std::size_t{256} * 1024 * 1024;

enum class Kind { kCompanyFacts, kArchive, kSpreadsheet };

// The run's options, read once.
struct ImportSettings {
  WriterSettings writer;
  int jobs = 1;              // the archive's readers, within the descriptors
  std::optional<Kind> from;  // --from: kCompanyFacts or kSpreadsheet
  std::optional<std::string> tickersPath, pricesPath;
  bool quiet = false;
};

// The settings, or the usage error that stops the run.
struct SettingsOutcome {
  std::optional<ImportSettings> settings;
  std::string error;
};

std::optional<int> NumberIn(std::string_view text, int low, int high) {
  const std::optional<int> value = base::WholeNumber<int>(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// What a file is, from its first bytes, or why it cannot be read.
struct KindOutcome {
  std::optional<Kind> kind;
  std::string error;
};

// Whether the file's name ends in ".json", in any case.
bool IsJsonName(std::string_view path) {
  constexpr std::string_view kSuffix = ".json";
  if (path.size() < kSuffix.size()) return false;
  const std::string_view end = path.substr(path.size() - kSuffix.size());
  return std::equal(end.begin(), end.end(), kSuffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

KindOutcome KindOfFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, std::strerror(errno)};
  struct stat status {};
  std::array<char, 512> head{};
  ssize_t got = 0;
  int readError = 0;
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (regular && (got = read(fd, head.data(), head.size())) < 0) readError = errno;
  close(fd);
  if (!regular) return {std::nullopt, "not a regular file"};
  if (readError != 0) return {std::nullopt, std::strerror(readError)};
  std::string_view start(head.data(), static_cast<std::size_t>(got));
  if (start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06"))
    return {Kind::kArchive, {}};
  // A byte order mark, which an editor may put before either kind, tells
  // neither.
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  // JSON, or a file named as the SEC names its documents: a companyfacts
  // document, or refused as not one by its reader, as an archive's member
  // is; no spreadsheet starts with a bracket.
  if (first != std::string_view::npos && (start[first] == '{' || start[first] == '['))
    return {Kind::kCompanyFacts, {}};
  if (IsJsonName(path)) return {Kind::kCompanyFacts, {}};
  return {Kind::kSpreadsheet, {}};
}

// --year and --years into `choices`; the usage error, if any.
std::optional<std::string> ReadYears(const ParsedOptions& parsed, sources::YearChoices& choices) {
  if (const auto year = LastValue(parsed, kYearOption.shortName)) {
    const std::optional<int> value = NumberIn(*year, 1, 9999);
    if (!value) return "option '--year' needs a year, not " + Quoted(*year);
    choices.firstYear = choices.lastYear = *value;
  }
  const auto years = LastValue(parsed, kYearsOption.shortName);
  if (!years) return std::nullopt;
  if (WasGiven(parsed, kYearOption.shortName)) return "give '--year' or '--years', not both";
  const std::size_t dash = years->find('-');
  const std::optional<int> first = NumberIn(std::string_view(*years).substr(0, dash), 1, 9999);
  const std::optional<int> last =
      dash == std::string::npos ? std::nullopt
                                : NumberIn(std::string_view(*years).substr(dash + 1), 1, 9999);
  if (!first || !last || *first > *last)
    return "option '--years' needs A-B, two years in order, not " + Quoted(*years);
  choices.firstYear = *first;
  choices.lastYear = *last;
  return std::nullopt;
}

// --ticker and --price, one company's, into `choices`; the usage error, if
// any.
std::optional<std::string> ReadCompanyOptions(const ParsedOptions& parsed,
                                              sources::YearChoices& choices) {
  if (const auto ticker = LastValue(parsed, kTickerOption.shortName)) {
    if (!sources::IsUsableTicker(*ticker)) {
      return "option '--ticker' needs 1 to 5 letters, digits, points or hyphens, not " +
             Quoted(*ticker);
    }
    choices.ticker = *ticker;
  }
  if (const auto price = LastValue(parsed, kPriceOption.shortName)) {
    const std::optional<std::string> fitted =
        sources::IsPlainNumber(*price) ? sources::FitToField(*price, 8, true) : std::nullopt;
    if (!fitted) return "option '--price' needs a price such as 189.95, not " + Quoted(*price);
    choices.price = *fitted;
  }
  return std::nullopt;
}

// -j and --from into `settings`; the usage error, if any.
std::optional<std::string> ReadReading(const ParsedOptions& parsed, ImportSettings& settings) {
  int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (const auto text = LastValue(parsed, kJobsOption.shortName)) {
    const std::optional<int> value = NumberIn(*text, 1, kMaxJobs);
    if (!value) return "option '-j' needs a number of threads from 1 to 1024, not " + Quoted(*text);
    jobs = *value;
  }
  settings.jobs = ReadersWithinDescriptors(jobs);
  if (const auto from = LastValue(parsed, kFromOption.shortName)) {
    if (*from == "companyfacts") {
      settings.from = Kind::kCompanyFacts;
    } else if (*from == "csv") {
      settings.from = Kind::kSpreadsheet;
    } else {
      return "unknown source " + Quoted(*from) + " (companyfacts or csv)";
    }
  }
  return std::nullopt;
}

SettingsOutcome ReadSettings(const ParsedOptions& parsed) {
  ImportSettings settings;
  WriterSettings& writer = settings.writer;
  writer.dir = LastValue(parsed, kDirOption.shortName).value_or(".");
  writer.force = WasGiven(parsed, kForceOption.shortName);
  writer.verbose = WasGiven(parsed, kVerboseOption.shortName);
  writer.trailingYear = WasGiven(parsed, kTrailingYearOption.shortName);
  settings.tickersPath = LastValue(parsed, kTickersOption.shortName);
  settings.pricesPath = LastValue(parsed, kPricesOption.shortName);
  settings.quiet = WasGiven(parsed, kQuietOption.shortName);
  std::optional<std::string> error = ReadYears(parsed, writer.choices);
  if (!error) error = ReadCompanyOptions(parsed, writer.choices);
  if (!error) error = ReadReading(parsed, settings);
  if (!error && (writer.choices.ticker || writer.choices.price) && parsed.operands.size() > 1)
    error = "'--ticker' and '--price' are one company's: name one file";
  if (error) return {std::nullopt, std::move(*error)};
  return {std::move(settings), {}};
}

// Whether `dir` is a folder to import into; when not, a line on standard
// error says why.
bool IsImportFolder(const std::string& dir) {
  struct stat status {};
  const bool found = stat(dir.c_str(), &status) == 0;
  if (found && S_ISDIR(status.st_mode)) return true;
  Complain("cannot import into " + base::QuotedName(dir) + ": " +
           (found ? "not a directory" : std::strerror(errno)));
  return false;
}

// The table in the file at `path` that an option names, read by `read`
// (ReadTickerTable, ReadPriceTable); none, once a line on standard error
// says why, when the file cannot be read or is refused. Each row the table
// leaves out is named on standard error, and `rowsLeftOut` set.
template <typename Outcome>
auto ReadTable(const std::string& path, Outcome (*read)(std::string_view), bool& rowsLeftOut)
    -> decltype(Outcome::table) {
  const base::ReadOutcome file = base::ReadUserFile(path, kMaxTableBytes);
  if (!file.contents) {
    Complain(About(path, file.error));
    return std::nullopt;
  }
  Outcome table = read(*file.contents);
  if (!table.table) Complain(About(path, table.error));
  if constexpr (requires { table.badRows; }) {
    for (const std::string& line : table.badRows) Complain(About(path, line));
    rowsLeftOut = rowsLeftOut || !table.badRows.empty();
  }
  return std::move(table.table);
}

// The ticker and price tables the options name, read before any company.
struct Tables {
  std::optional<sources::TickerTable> tickers;
  std::optional<sources::PriceTable> prices;
  bool rowsLeftOut = false;  // of a table: the run fails, once it is done
};

// Reads the tables `settings` names and points its choices at them; false
// once a line on standard error says why one cannot be read.
bool ReadTables(ImportSettings& settings, Tables& tables) {
  sources::YearChoices& choices = settings.writer.choices;
  if (settings.tickersPath) {
    tables.tickers = ReadTable(*settings.tickersPath, sources::ReadTickerTable, tables.rowsLeftOut);
    if (!tables.tickers) return false;
    choices.tickers = &*tables.tickers;
  }
  if (settings.pricesPath) {
    tables.prices = ReadTable(*settings.pricesPath, sources::ReadPriceTable, tables.rowsLeftOut);
    if (!tables.prices) return false;
    choices.prices = &*tables.prices;
  }
  return true;
}

// Tunes the process for an archive's readers, the one place the import
// changes what is the whole process's.
//
// The readers' large buffers are mapped and unmapped by themselves, so that
// one given back after a huge member leaves the process: freed into the
// allocator's heaps (where it puts blocks below a threshold it raises after
// each large one it frees) it would stay, and add up over the threads.
//
// Each reader's libzip converts the time of every member it lists with
// mktime, which, while TZ is unset, looks at /etc/localtime again on each
// call under a lock of the C library: the readers queue there. TZ naming the
// same zone the C library takes when it is unset is checked by its text.
// REQUIRES: no other thread runs yet.
void TuneForArchiveReaders() {
  mallopt(M_MMAP_THRESHOLD, kMappedBytes);
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
}

void ImportArchive(const std::string& path, int jobs, CompanyFileWriter& writer,
                   StatusLine& status) {
  const sources::ZipArchive archive(path);
  if (archive.error()) return writer.Refuse(About(path, *archive.error()));
  TuneForArchiveReaders();
  std::vector<std::unique_ptr<sources::CompanyFactsReader>> readers;
  readers.reserve(static_cast<std::size_t>(jobs));
  for (int i = 0; i < jobs; ++i) {
    readers.push_back(std::make_unique<sources::CompanyFactsReader>(sources::kUsedTags));
  }
  std::atomic<std::uint64_t> done{0};
  const auto importMember = [&](const sources::ArchiveMember& member) {
    // Quoted whole, with the archive's name, in every line about it.
    const std::string name = path + ":" + std::string(member.name);
    if (!member.error.empty()) {
      writer.Refuse(About(name, member.error));
    } else {
      sources::CompanyFactsReader& reader = *readers[static_cast<std::size_t>(member.worker)];
      writer.ImportDocument(name, member.text, reader, false);
      // Its memory given back while the worker waits for its next member.
      reader.Trim();
    }
    status.Update(writer.CurrentProgress(++done, archive.size()));
  };
  try {
    archive.ForEachMember(jobs, importMember);
  } catch (...) {
    writer.FinishWriting();  // the committing ends before what stopped the reading goes on
    throw;
  }
  writer.FinishWriting();
}

// The kind `path` is read as: what its content tells, unless --from decides
// between a companyfacts source (a document or its archive) and a
// spreadsheet.
KindOutcome KindToRead(const std::string& path, std::optional<Kind> from) {
  KindOutcome found = KindOfFile(path);
  if (found.kind && from == Kind::kSpreadsheet) found.kind = from;
  if (found.kind && from == Kind::kCompanyFacts && found.kind != Kind::kArchive) found.kind = from;
  return found;
}

// One file named on the command line, by its kind; the usage error, if an
// archive is named with one company's options.
std::optional<std::string> ImportFile(const std::string& path, const ImportSettings& settings,
                                      sources::CompanyFactsReader& reader,
                                      CompanyFileWriter& writer, StatusLine& status) {
  const KindOutcome found = KindToRead(path, settings.from);
  if (!found.kind) {
    writer.Refuse(About(path, found.error));
  } else if (*found.kind == Kind::kArchive) {
    const sources::YearChoices& choices = settings.writer.choices;
    if (choices.ticker || choices.price)
      return "'--ticker' and '--price' are one company's, not an archive's";
    ImportArchive(path, settings.jobs, writer, status);
  } else {
    const std::size_t limit =
        *found.kind == Kind::kCompanyFacts ? sources::kMaxDocumentBytes : kMaxTableBytes;
    const base::ReadOutcome read = base::ReadUserFile(path, limit);
    if (!read.contents) {
      writer.Refuse(About(path, read.error));
    } else if (*found.kind == Kind::kCompanyFacts) {
      writer.ImportDocument(path, *read.contents, reader, true);
    } else {
      writer.ImportSpreadsheet(path, *read.contents);
    }
  }
  return std::nullopt;
}

// Every file named, in order; the usage error that stopped the run, if any.
std::optional<std::string> ImportEach(std::span<char* const> operands,
                                      const ImportSettings& settings, CompanyFileWriter& writer,
                                      StatusLine& status) {
  sources::CompanyFactsReader reader(sources::kUsedTags);
  std::uint64_t done = 0;
  for (const char* operand : operands) {
    std::optional<std::string> error = ImportFile(operand, settings, reader, writer, status);
    if (error) return error;
    status.Update(writer.CurrentProgress(++done, operands.size()));
  }
  return std::nullopt;
}

int ImportUsageError(std::string_view line) { return UsageError(line, kImportHelp.name); }

}  // namespace

int ImportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kImportOptions);
  if (parsed.error) return ImportUsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kImportHelp));
  if (parsed.operands.empty()) return ImportUsageError("import: no file named");
  SettingsOutcome read = ReadSettings(parsed);
  if (!read.settings) return ImportUsageError(read.error);
  ImportSettings& settings = *read.settings;
  if (!IsImportFolder(settings.writer.dir)) return kExitFailure;
  Tables tables;
  if (!ReadTables(settings, tables)) return kExitFailure;

  StatusLine status(isatty(STDERR_FILENO) == 1 && !settings.quiet);
  CompanyFileWriter writer(settings.writer, status, settings.jobs);
  const std::optional<std::string> usageError =
      ImportEach(parsed.operands, settings, writer, status);
  status.Finish();
  writer.FlushWritten();
  if (usageError) return ImportUsageError(*usageError);
  const std::string summary = writer.Summary();
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  return writer.Failed() || tables.rowsLeftOut ? kExitFailure : kExitSuccess;
}

}  // namespace quillmark::cli
