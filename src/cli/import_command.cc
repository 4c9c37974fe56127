#include "cli/import_command.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/company_file.h"
#include "cli/options.h"
#include "cli/status_line.h"
#include "platform/quoted_name.h"
#include "platform/temporary_files.h"
#include "platform/user_files.h"
#include "sources/companyfacts.h"
#include "sources/field_values.h"
#include "sources/fiscal_years.h"
#include "sources/market_data.h"
#include "sources/spreadsheet.h"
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
constexpr std::array kImportOptions = {kDirOption,     kYearOption,  kYearsOption,   kTickerOption,
                                       kTickersOption, kPriceOption, kPricesOption,  kForceOption,
                                       kJobsOption,    kQuietOption, kVerboseOption, kFromOption,
                                       kHelpOption};
constexpr std::string_view kImportOptionLines =
    "  FILE...             companyfacts documents (CIK##########.json), their zip\n"
    "                      archive (companyfacts.zip), or spreadsheets (CSV)\n"
    "  -d, --dir DIR       write into DIR (default: the current directory)\n"
    "  -y, --year Y        only the fiscal years ending in Y\n"
    "  -Y, --years A-B     only the fiscal years ending in A to B\n"
    "  -t, --ticker T      the company's ticker (one document)\n"
    "  -T, --tickers FILE  tickers from the SEC's company_tickers.json\n"
    "  -p, --price P       the price of the latest year only, or of --year's; the\n"
    "                      other years' come from --prices (one document)\n"
    "  -P, --prices FILE   prices from a CSV of ticker,date,close\n"
    "  -f, --force         replace files of earlier runs that have other contents\n"
    "  -j, --jobs N        read an archive on N threads (default: the cores)\n"
    "  -q, --quiet         no status line on a terminal\n"
    "  -v, --verbose       a line per file written, naming each field's tag\n"
    "  -F, --from KIND     companyfacts|csv, whatever FILE looks like\n"
    "  -h, --help          show this text\n";

}  // namespace

const CommandHelp kImportHelp = {
    "import", "import [-d DIR] [--year Y | --years A-B] [OPTIONS] FILE...",
    "Company files from SEC companyfacts documents, their zip, or a CSV", kImportOptionLines};

namespace {

// Blocks of at least this size are mapped on their own while an archive is
// read (see ImportArchive).
constexpr int kMappedBytes = static_cast<int>(sources::kReusedBytes);
// The most threads -j takes.
constexpr int kMaxJobs = 1024;
// Ticker and price tables are read whole; the SEC's ticker table is a few
// megabytes.
constexpr std::size_t kMaxTableBytes = std::size_t{256} * 1024 * 1024;

enum class Kind { kCompanyFacts, kArchive, kSpreadsheet };

std::optional<int> NumberIn(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// "<name>: <line>", the form of every line about one input.
std::string About(std::string_view name, std::string_view line) {
  std::string text = platform::QuotedName(name);
  text += ": ";
  text += line;
  return text;
}

// What a file is, from its first bytes, or why it cannot be read.
struct KindOutcome {
  std::optional<Kind> kind;
  std::string error;
};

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
  const std::string_view start(head.data(), static_cast<std::size_t>(got));
  if (start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06"))
    return {Kind::kArchive, {}};
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  // A JSON object: a companyfacts document, or refused as not one by its
  // reader; no spreadsheet starts with a brace.
  if (first != std::string_view::npos && start[first] == '{') return {Kind::kCompanyFacts, {}};
  return {Kind::kSpreadsheet, {}};
}

struct Settings {
  std::string dir = ".";
  bool force = false;
  bool verbose = false;
  sources::YearChoices choices;
};

// The work of one run: writes company files and keeps the count.
class Importer {
 public:
  // `readers`: the threads that may read documents at once, each holding
  // its archive open.
  Importer(const Settings& settings, StatusLine& status, int readers)
      : settings_(settings), status_(status), maxPending_(MaxPendingFiles(readers)) {}

  void Complain(std::string_view line) { status_.Complain(line); }
  void Refuse(std::string_view line) {
    ++refused_;
    Complain(line);
  }
  void Skip(std::string_view line) {
    ++skipped_;
    Complain(line);
  }

  // One company's document: its years written. `named`: the document was
  // named on the command line, rather than found in an archive.
  void ImportDocument(const std::string& name, std::string_view text,
                      sources::CompanyFactsReader& reader, bool named) {
    const sources::CompanyFactsOutcome read = reader.Read(text);
    if (!read.facts) return Refuse(About(name, read.error));
    sources::YearSelection selection = SelectFiscalYears(*read.facts, settings_.choices);
    for (const std::string& line : selection.skipped) Skip(About(name, line));
    for (const std::string& line : selection.refused) Refuse(About(name, line));
    if (selection.years.empty()) {
      return GaveNothing(About(name, "gave nothing: " + selection.nothing.value_or("no year")),
                         named);
    }
    DocumentFiles files{std::move(selection.years), {}, name, read.facts->cik};
    const std::size_t count = files.years.size();
    if (count > maxPending_) return NameOneByOne(files);
    Reserve(count);
    try {
      PrepareAll(files);
    } catch (...) {
      Release(count);  // out of memory: the others do not wait for these
      throw;
    }
    {
      const std::lock_guard lock(queueMutex_);
      queue_.push_back(std::move(files));
    }
    queueChanged_.notify_all();
    // Whichever reader finds no other naming files names those queued.
    std::unique_lock naming(namingMutex_, std::try_to_lock);
    if (naming) NameQueued();
  }

  // A source that gave no company file: told when the user named it, counted
  // always, named with -v when it was found in an archive.
  void GaveNothing(std::string_view line, bool named) {
    ++gaveNothing_;
    if (named) namedGaveNothing_ = true;
    if (named || settings_.verbose) Complain(line);
  }

  // Names every file queued; the import's files are all in place when it
  // returns, once the readers are done.
  void FinishWriting() {
    const std::lock_guard naming(namingMutex_);
    NameQueued();
  }

  void ImportSpreadsheet(const std::string& name, std::string_view text) {
    const sources::Spreadsheet sheet = sources::ReadSpreadsheet(text);
    if (sheet.error) return Refuse(About(name, *sheet.error));
    for (const std::string& column : sheet.ignoredColumns) {
      Complain(About(name, "column " + Quoted(column) + " is no field, ignored"));
    }
    for (const std::string& line : sheet.refusedRows) Refuse(About(name, line));
    if (sheet.rows.empty() && sheet.refusedRows.empty()) {
      return GaveNothing(About(name, "gave nothing: no row"), true);
    }
    for (const sources::SpreadsheetRow& row : sheet.rows) {
      std::optional<std::string> contents = CheckedText(row.fileStem, row.texts, {});
      if (contents) {
        PreparedFile file = Prepare(row.fileStem, std::move(*contents));
        const std::string source = platform::QuotedName(name) + " line " + std::to_string(row.line);
        companies_ += PutInPlace(file, nullptr, source);
      }
    }
  }

  // The company file's text for `texts` and `origin`, read as Retrieve File
  // reads a file: one it would refuse is refused here, never written.
  std::optional<std::string> CheckedText(const std::string& stem,
                                         const analysis::RecordTexts& texts,
                                         const analysis::CompanyOrigin& origin) {
    std::string contents = analysis::CompanyFileText(texts, origin);
    const analysis::CompanyFileOutcome back = analysis::ParseCompanyFile(contents);
    if (back.texts && *back.texts == texts && back.origin == origin) return contents;
    Refuse(settings_.dir + "/" + stem + ".qmk: does not read back as written: " + back.error);
    return std::nullopt;
  }

  Progress CurrentProgress(std::uint64_t done, std::uint64_t total) const {
    return {done, total, companies_.load(), written_.load()};
  }

  // Whether the run failed: something was refused, or a source the user
  // named gave nothing.
  bool Failed() const { return refused_ > 0 || namedGaveNothing_; }

  // Makes the new names in the folder last; the files were each flushed.
  void FlushWritten() const {
    if (written_ > 0) platform::FlushDirectory(settings_.dir);
  }

  std::string Summary() const {
    std::string summary = CountOf(companies_, "company", "companies") + ": " +
                          CountOf(written_, "written") + ", " + CountOf(unchanged_, "unchanged") +
                          ", " + CountOf(skipped_, "skipped") + ", " + CountOf(refused_, "refused");
    if (gaveNothing_ > 0) summary += ", " + CountOf(gaveNothing_, "gave nothing");
    return summary + "\n";
  }

 private:
  // A company file made ready for its name: written and flushed into a
  // file with no name (or a temporary one), or found there already.
  struct PreparedFile {
    std::string stem;
    std::string contents;
    std::unique_ptr<platform::AtomicFileWriter> file;  // none when found unchanged
  };

  // Makes the file of checked `contents` ready, on any thread.
  PreparedFile Prepare(const std::string& stem, std::string contents) {
    PreparedFile prepared{stem, std::move(contents), nullptr};
    // With --force a file of the same contents is not written again; without
    // it, a new file needs no look at what is there.
    if (settings_.force && HasContents(PathOf(stem), prepared.contents)) return prepared;
    prepared.file = std::make_unique<platform::AtomicFileWriter>(
        PathOf(stem), settings_.force ? platform::IfExists::kReplace : platform::IfExists::kKeep,
        platform::DirectoryFlush::kByCaller);
    if (prepared.file->Write(prepared.contents)) prepared.file->Flush();
    return prepared;
  }

  // Gives a prepared file its name; true when it is there with its
  // contents. A name another source of this run came to first is refused,
  // whatever --force says: the run never replaces what it wrote. One thread
  // at a time.
  bool PutInPlace(PreparedFile& prepared, const std::vector<sources::TakenTag>* taken,
                  const std::string& source) {
    const std::string fileName = prepared.stem + ".qmk";
    const std::string path = PathOf(prepared.stem);
    if (const auto [claim, claimed] = claimedBy_.try_emplace(prepared.stem, source); !claimed) {
      prepared.file.reset();  // its temporary file removed
      Refuse(source + ": " + path + " was written in this run from " + claim->second +
             "; not replaced");
      return false;
    }
    const auto unchanged = [&] {
      ++unchanged_;
      List(fileName, taken);
      return true;
    };
    if (!prepared.file) return unchanged();
    const platform::WriteOutcome written = prepared.file->Commit();
    prepared.file.reset();  // its descriptor closed at once
    if (written.result == platform::WriteOutcome::Result::kExists) {
      if (HasContents(path, prepared.contents)) return unchanged();
      Refuse(path + ": exists with other contents, not replaced (--force replaces it)");
      return false;
    }
    if (written.result == platform::WriteOutcome::Result::kFailed) {
      Refuse("cannot write " + path + ": " + written.error);
      return false;
    }
    ++written_;
    List(fileName, taken);
    return true;
  }

  // The files prepared and not yet named, each open until it is: enough
  // that the readers seldom wait for the naming; no more than the signal
  // handler can remove where they are temporary files with names (see
  // platform/temporary_files.h); and, beside the readers' archives and a
  // few to spare, within the descriptors the process may have open.
  static std::size_t MaxPendingFiles(int readers) {
    constexpr std::size_t kSpare = 16;
    std::size_t most = platform::kTemporaryFileSlots - kSpare;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      const std::size_t held = static_cast<std::size_t>(readers) + kSpare;
      most = std::min<std::size_t>(most, limit.rlim_cur > held ? limit.rlim_cur - held : 1);
    }
    return std::max<std::size_t>(most, 1);
  }

  // One document's years and their files (none where the text was refused).
  struct DocumentFiles {
    std::vector<sources::FiscalYear> years;
    std::vector<std::optional<PreparedFile>> files;
    std::string source;  // the document's name
    std::uint64_t cik;
  };

  // Takes room for `count` prepared files: while there is none, names the
  // files queued, or waits for some to be.
  void Reserve(std::size_t count) {
    std::unique_lock lock(queueMutex_);
    while (pending_ != 0 && pending_ + count > maxPending_) {
      if (queue_.empty()) {
        queueChanged_.wait(lock);
        continue;
      }
      lock.unlock();
      {
        const std::lock_guard naming(namingMutex_);
        NameQueued();
      }
      lock.lock();
    }
    pending_ += count;
  }

  void Release(std::size_t count) {
    {
      const std::lock_guard lock(queueMutex_);
      pending_ -= count;
    }
    queueChanged_.notify_all();
  }

  // Puts the queued documents' files in place until none is queued.
  // Threads that name files in one folder at once take turns at the
  // folder's lock in the kernel, each turn a sleep and a wake-up: one
  // thread at a time names them, the holder of namingMutex_, while the
  // others read on.
  // REQUIRES: namingMutex_ held.
  void NameQueued() {
    for (;;) {
      DocumentFiles files;
      {
        const std::lock_guard lock(queueMutex_);
        if (queue_.empty()) return;
        files = std::move(queue_.front());
        queue_.pop_front();
      }
      const std::size_t count = files.files.size();
      try {
        PutInPlace(files);
      } catch (...) {
        Release(count);
        throw;
      }
      Release(count);
    }
  }

  std::string PathOf(const std::string& stem) const { return settings_.dir + "/" + stem + ".qmk"; }

  // Whether the file at `path` holds `contents`.
  static bool HasContents(const std::string& path, const std::string& contents) {
    return platform::ReadUserFile(path, analysis::kCompanyFileMaxBytes).contents == contents;
  }

  // The currency and source a year's file records.
  static analysis::CompanyOrigin OriginOf(const sources::FiscalYear& year, std::uint64_t cik) {
    analysis::CompanySource source{
        cik, year.filing.accession, year.filing.form, year.filing.filed, {}};
    source.tags.reserve(year.taken.size());
    for (const sources::TakenTag& tag : year.taken) source.tags.emplace_back(tag.field, tag.tag);
    return {year.currency, std::move(source)};
  }

  // The year's file made ready; none when its text is refused.
  std::optional<PreparedFile> PrepareYear(const sources::FiscalYear& year, std::uint64_t cik) {
    std::optional<std::string> contents =
        CheckedText(year.fileStem, year.texts, OriginOf(year, cik));
    if (!contents) return std::nullopt;
    return Prepare(year.fileStem, std::move(*contents));
  }

  void PrepareAll(DocumentFiles& files) {
    for (const sources::FiscalYear& year : files.years) {
      files.files.push_back(PrepareYear(year, files.cik));
    }
  }

  void PutInPlace(DocumentFiles& files) {
    bool any = false;
    for (std::size_t i = 0; i < files.years.size(); ++i) {
      if (files.files[i]) {
        any = PutInPlace(*files.files[i], &files.years[i].taken, files.source) || any;
      }
    }
    companies_ += any;
  }

  // A document of more years than may be open at once: each file named as
  // soon as it is written, while the other readers wait to name theirs.
  void NameOneByOne(DocumentFiles& files) {
    const std::lock_guard naming(namingMutex_);
    bool any = false;
    for (const sources::FiscalYear& year : files.years) {
      std::optional<PreparedFile> file = PrepareYear(year, files.cik);
      if (file) any = PutInPlace(*file, &year.taken, files.source) || any;
    }
    companies_ += any;
  }

  // With -v, the file and where each of its fields came from.
  void List(const std::string& fileName, const std::vector<sources::TakenTag>* taken) {
    if (!settings_.verbose || !taken) return;
    std::string line = fileName + ":";
    for (const sources::TakenTag& tag : *taken) {
      line += (&tag == &taken->front() ? " " : ", ") + std::string(tag.field) + " " + tag.tag;
    }
    line += '\n';
    const std::lock_guard lock(listMutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
  }

  const Settings& settings_;
  StatusLine& status_;
  std::mutex listMutex_;
  std::atomic<std::uint64_t> companies_{0}, written_{0}, unchanged_{0}, skipped_{0}, refused_{0},
      gaveNothing_{0};
  std::atomic<bool> namedGaveNothing_{false};
  // The file stems put in place in this run, and the source of each.
  // REQUIRES: namingMutex_ held, or no archive being read.
  std::unordered_map<std::string, std::string> claimedBy_;
  std::mutex queueMutex_;  // over queue_ and pending_
  std::condition_variable queueChanged_;
  std::deque<DocumentFiles> queue_;
  const std::size_t maxPending_;
  std::size_t pending_ = 0;  // files prepared or queued, not yet named
  std::mutex namingMutex_;   // held by the one thread naming files
};

// Each worker's libzip converts the time of every member it lists with
// mktime, which, while TZ is unset, looks at /etc/localtime again on each
// call under a lock of the C library: the workers queue there. TZ naming the
// same zone the C library takes when it is unset is checked by its text.
// REQUIRES: no other thread runs yet.
void NameTheLocalZone() {
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
}

void ImportArchive(const std::string& path, int jobs, Importer& importer, StatusLine& status) {
  const sources::ZipArchive archive(path);
  if (archive.error()) return importer.Refuse(path + ": " + *archive.error());
  // The workers' large buffers are mapped and unmapped by themselves, so
  // that one given back after a huge member leaves the process: freed into
  // the allocator's heaps (where it puts blocks below a threshold it raises
  // after each large one it frees) it would stay, and add up over the threads.
  mallopt(M_MMAP_THRESHOLD, kMappedBytes);
  NameTheLocalZone();
  std::vector<std::unique_ptr<sources::CompanyFactsReader>> readers;
  readers.reserve(static_cast<std::size_t>(jobs));
  for (int i = 0; i < jobs; ++i) {
    readers.push_back(std::make_unique<sources::CompanyFactsReader>(sources::kUsedTags));
  }
  std::atomic<std::uint64_t> done{0};
  const auto importMember = [&](const sources::ArchiveMember& member) {
    std::string name = path + ":";
    // A member's name comes from the archive: shown printable only.
    for (char c : member.name) name += c >= ' ' && c <= '~' ? c : '?';
    if (!member.error.empty()) {
      importer.Refuse(About(name, member.error));
    } else {
      importer.ImportDocument(name, member.text, *readers[static_cast<std::size_t>(member.worker)],
                              false);
    }
    status.Update(importer.CurrentProgress(++done, archive.size()));
  };
  try {
    archive.ForEachMember(jobs, importMember);
  } catch (...) {
    importer.FinishWriting();  // the writing thread ends before what stopped the reading goes on
    throw;
  }
  importer.FinishWriting();
}

int ImportUsageError(std::string_view line) { return UsageError(line, HelpText(kImportHelp)); }

// The table in the file at `path` that an option names, read by `read`
// (ReadTickerTable, ReadPriceTable); none, once a line on standard error
// says why, when the file cannot be read or is refused.
template <typename Outcome>
auto ReadTable(const std::string& path, Outcome (*read)(std::string_view))
    -> decltype(Outcome::table) {
  const platform::ReadOutcome file = platform::ReadUserFile(path, kMaxTableBytes);
  if (!file.contents) {
    Complain(platform::QuotedName(path) + ": " + file.error);
    return std::nullopt;
  }
  Outcome table = read(*file.contents);
  if (!table.table) Complain(platform::QuotedName(path) + ": " + table.error);
  return std::move(table.table);
}

}  // namespace

int ImportCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kImportOptions);
  if (parsed.error) return ImportUsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kImportHelp));
  if (parsed.operands.empty()) return ImportUsageError("import: no file named");

  Settings settings;
  settings.dir = LastValue(parsed, kDirOption.shortName).value_or(".");
  settings.force = WasGiven(parsed, kForceOption.shortName);
  settings.verbose = WasGiven(parsed, kVerboseOption.shortName);
  sources::YearChoices& choices = settings.choices;
  if (const auto year = LastValue(parsed, kYearOption.shortName)) {
    const std::optional<int> value = NumberIn(*year, 1, 9999);
    if (!value) return ImportUsageError("option '--year' needs a year, not " + Quoted(*year));
    choices.firstYear = choices.lastYear = *value;
  }
  if (const auto years = LastValue(parsed, kYearsOption.shortName)) {
    if (WasGiven(parsed, kYearOption.shortName))
      return ImportUsageError("give '--year' or '--years', not both");
    const std::size_t dash = years->find('-');
    const std::optional<int> first = NumberIn(std::string_view(*years).substr(0, dash), 1, 9999);
    const std::optional<int> last =
        dash == std::string::npos ? std::nullopt
                                  : NumberIn(std::string_view(*years).substr(dash + 1), 1, 9999);
    if (!first || !last || *first > *last) {
      return ImportUsageError("option '--years' needs A-B, two years in order, not " +
                              Quoted(*years));
    }
    choices.firstYear = *first;
    choices.lastYear = *last;
  }
  if (const auto ticker = LastValue(parsed, kTickerOption.shortName)) {
    if (!sources::IsUsableTicker(*ticker)) {
      return ImportUsageError(
          "option '--ticker' needs 1 to 5 letters, digits, points or hyphens, not " +
          Quoted(*ticker));
    }
    choices.ticker = *ticker;
  }
  if (const auto price = LastValue(parsed, kPriceOption.shortName)) {
    const std::optional<std::string> fitted =
        sources::IsPlainNumber(*price) ? sources::FitToField(*price, 8, true) : std::nullopt;
    if (!fitted)
      return ImportUsageError("option '--price' needs a price such as 189.95, not " +
                              Quoted(*price));
    choices.price = *fitted;
  }
  int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (const auto text = LastValue(parsed, kJobsOption.shortName)) {
    const std::optional<int> value = NumberIn(*text, 1, kMaxJobs);
    if (!value)
      return ImportUsageError("option '-j' needs a number of threads from 1 to 1024, not " +
                              Quoted(*text));
    jobs = *value;
  }
  std::optional<Kind> forced;
  if (const auto from = LastValue(parsed, kFromOption.shortName)) {
    if (*from == "companyfacts") {
      forced = Kind::kCompanyFacts;
    } else if (*from == "csv") {
      forced = Kind::kSpreadsheet;
    } else {
      return ImportUsageError("unknown source " + Quoted(*from) + " (companyfacts or csv)");
    }
  }
  if ((choices.ticker || choices.price) && parsed.operands.size() > 1) {
    return ImportUsageError("'--ticker' and '--price' are one company's: name one file");
  }

  struct stat dirStatus {};
  const bool dirFound = stat(settings.dir.c_str(), &dirStatus) == 0;
  if (!dirFound || !S_ISDIR(dirStatus.st_mode)) {
    Complain("cannot import into " + platform::QuotedName(settings.dir) + ": " +
             (dirFound ? "not a directory" : std::strerror(errno)));
    return kExitFailure;
  }
  std::optional<sources::TickerTable> tickers;
  if (const auto path = LastValue(parsed, kTickersOption.shortName)) {
    tickers = ReadTable(*path, sources::ReadTickerTable);
    if (!tickers) return kExitFailure;
    choices.tickers = &*tickers;
  }
  std::optional<sources::PriceTable> prices;
  if (const auto path = LastValue(parsed, kPricesOption.shortName)) {
    prices = ReadTable(*path, sources::ReadPriceTable);
    if (!prices) return kExitFailure;
    choices.prices = &*prices;
  }

  StatusLine status(isatty(STDERR_FILENO) == 1 && !WasGiven(parsed, kQuietOption.shortName));
  Importer importer(settings, status, jobs);
  sources::CompanyFactsReader reader(sources::kUsedTags);
  const std::uint64_t total = parsed.operands.size();
  std::uint64_t done = 0;
  for (const char* operand : parsed.operands) {
    const std::string path = operand;
    KindOutcome found = KindOfFile(path);
    // --from decides between a companyfacts source (a document or its
    // archive) and a spreadsheet.
    if (found.kind && forced == Kind::kSpreadsheet) found.kind = forced;
    if (found.kind && forced == Kind::kCompanyFacts && found.kind != Kind::kArchive)
      found.kind = forced;
    if (!found.kind) {
      importer.Refuse(path + ": " + found.error);
    } else if (*found.kind == Kind::kArchive) {
      if (choices.ticker || choices.price) {
        status.Finish();
        importer.FlushWritten();
        return ImportUsageError("'--ticker' and '--price' are one company's, not an archive's");
      }
      ImportArchive(path, jobs, importer, status);
    } else {
      const std::size_t limit =
          *found.kind == Kind::kCompanyFacts ? sources::kMaxDocumentBytes : kMaxTableBytes;
      const platform::ReadOutcome read = platform::ReadUserFile(path, limit);
      if (!read.contents) {
        importer.Refuse(path + ": " + read.error);
      } else if (*found.kind == Kind::kCompanyFacts) {
        importer.ImportDocument(path, *read.contents, reader, true);
      } else {
        importer.ImportSpreadsheet(path, *read.contents);
      }
    }
    status.Update(importer.CurrentProgress(++done, total));
  }
  status.Finish();
  importer.FlushWritten();
  const std::string summary = importer.Summary();
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  return importer.Failed() ? kExitFailure : kExitSuccess;
}

}  // namespace quillmark::cli
