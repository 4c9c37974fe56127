#include "cli/import_command.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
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
#include "base/quoted_name.h"
#include "base/temporary_files.h"
#include "base/user_files.h"
#include "base/whole_number.h"
#include "cli/options.h"
#include "cli/status_line.h"
#include "sources/companyfacts.h"
#include "sources/field_values.h"
#include "sources/fiscal_years.h"
#include "sources/market_data.h"
#include "sources/spreadsheet.h"
#include "sources/trailing_year.h"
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
// read (see ImportArchive).
constexpr int kMappedBytes = static_cast<int>(sources::kReusedBytes);
// The most threads -j takes.
constexpr int kMaxJobs = 1024;
// Ticker and price tables are read whole; the SEC's ticker table is a few
// megabytes.
constexpr std::size_t kMaxTableBytes = std::size_t{256} * 1024 * 1024;

// Descriptors kept free beside an archive's readers and the files being
// written: standard streams, the folder flushed, a file compared.
constexpr std::size_t kSpareDescriptors = 16;

enum class Kind { kCompanyFacts, kArchive, kSpreadsheet };

// The threads that may read an archive, each holding it open, out of `jobs`:
// no more than half the descriptors the process may have beside those kept
// free, so that as many are left for the files being written.
int ReadersWithinDescriptors(int jobs) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
  const std::size_t free =
      limit.rlim_cur > kSpareDescriptors ? (limit.rlim_cur - kSpareDescriptors) / 2 : 0;
  return static_cast<int>(std::clamp<std::size_t>(free, 1, static_cast<std::size_t>(jobs)));
}

std::optional<int> NumberIn(std::string_view text, int low, int high) {
  const std::optional<int> value = base::WholeNumber<int>(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// "<name>: <line>", the form of every line about one input.
std::string About(std::string_view name, std::string_view line) {
  std::string text = base::QuotedName(name);
  text += ": ";
  text += line;
  return text;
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

struct Settings {
  std::string dir = ".";
  bool force = false;
  bool verbose = false;
  bool trailingYear = false;  // --ttm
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
    // With --ttm today's price is the latest period's: the trailing twelve
    // months' when they are written, else the latest year's.
    sources::YearChoices choices = settings_.choices;
    choices.priceLater = settings_.trailingYear;
    sources::YearSelection selection = SelectFiscalYears(*read.facts, choices);
    for (const std::string& line : selection.skipped) Skip(About(name, line));
    for (const std::string& line : selection.refused) Refuse(About(name, line));
    if (selection.years.empty()) {
      return GaveNothing(About(name, "gave nothing: " + selection.nothing.value_or("no year")),
                         named);
    }
    if (settings_.trailingYear && !AddTrailingYear(name, *read.facts, selection) && choices.price) {
      sources::GiveTodaysPrice(selection, *choices.price);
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

  // --ttm: the twelve months after the selection's latest year, as one more
  // file of the company's, or with -v the piece that is missing; whether
  // they were added.
  bool AddTrailingYear(const std::string& name, const sources::CompanyFacts& facts,
                       sources::YearSelection& selection) {
    sources::TrailingYearOutcome trailing =
        sources::SelectTrailingYear(facts, selection.years.back(), settings_.choices);
    if (trailing.refusal) {
      Refuse(About(name, *trailing.refusal));
      return false;
    }
    if (!trailing.year) {
      if (settings_.verbose)
        Complain(About(name, "no trailing twelve months: " + trailing.missing));
      return false;
    }
    // Its source names Q's own 10-Q (trailing.year->filing).
    selection.years.push_back(std::move(*trailing.year));
    return true;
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
      Complain(About(name, "column " + column + " is no field, ignored"));
    }
    for (const std::string& line : sheet.refusedRows) Refuse(About(name, line));
    for (const std::string& line : sheet.skippedRows) Skip(About(name, line));
    if (sheet.rows.empty() && sheet.refusedRows.empty()) {
      return GaveNothing(About(name, "gave nothing: no row"), true);
    }
    for (const sources::SpreadsheetRow& row : sheet.rows) {
      std::optional<std::string> contents =
          CheckedText(row.fileStem, row.texts, {row.currency, std::nullopt});
      if (contents) {
        PreparedFile file = Prepare(row.fileStem, std::move(*contents));
        const std::string source = base::QuotedName(name) + " line " + std::to_string(row.line);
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
    Refuse(About(PathOf(stem), "does not read back as written: " + back.error));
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
    if (written_ > 0) base::FlushDirectory(settings_.dir);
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
    std::unique_ptr<base::AtomicFileWriter> file;  // none when found unchanged
  };

  // Makes the file of checked `contents` ready, on any thread.
  PreparedFile Prepare(const std::string& stem, std::string contents) {
    PreparedFile prepared{stem, std::move(contents), nullptr};
    // With --force a file of the same contents is not written again; without
    // it, a new file needs no look at what is there.
    if (settings_.force && HasContents(PathOf(stem), prepared.contents)) return prepared;
    prepared.file = std::make_unique<base::AtomicFileWriter>(
        PathOf(stem), settings_.force ? base::IfExists::kReplace : base::IfExists::kKeep,
        base::DirectoryFlush::kByCaller);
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
    const base::WriteOutcome written = prepared.file->Commit();
    prepared.file.reset();  // its descriptor closed at once
    if (written.result == base::WriteOutcome::Result::kExists) {
      if (HasContents(path, prepared.contents)) return unchanged();
      Refuse(About(path, "exists with other contents, not replaced (--force replaces it)"));
      return false;
    }
    if (written.result == base::WriteOutcome::Result::kFailed) {
      Refuse("cannot write " + About(path, written.error));
      return false;
    }
    ++written_;
    List(fileName, taken);
    return true;
  }

  // The files prepared and not yet named, each open until it is: enough
  // that the readers seldom wait for the naming; no more than the signal
  // handler can remove where they are temporary files with names (see
  // base/temporary_files.h); and, beside the readers' archives and a
  // few to spare, within the descriptors the process may have open.
  static std::size_t MaxPendingFiles(int readers) {
    std::size_t most = base::kTemporaryFileSlots - kSpareDescriptors;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      const std::size_t held = static_cast<std::size_t>(readers) + kSpareDescriptors;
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
    return base::ReadUserFile(path, analysis::kCompanyFileMaxBytes).contents == contents;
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
  if (archive.error()) return importer.Refuse(About(path, *archive.error()));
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
    // Quoted whole, with the archive's name, in every line about it.
    const std::string name = path + ":" + std::string(member.name);
    if (!member.error.empty()) {
      importer.Refuse(About(name, member.error));
    } else {
      sources::CompanyFactsReader& reader = *readers[static_cast<std::size_t>(member.worker)];
      importer.ImportDocument(name, member.text, reader, false);
      // Its memory given back while the worker waits for its next member.
      reader.Trim();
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

int ImportUsageError(std::string_view line) { return UsageError(line, kImportHelp.name); }

// The table in the file at `path` that an option names, read by `read`
// (ReadTickerTable, ReadPriceTable); none, once a line on standard error
// says why, when the file cannot be read or is refused. Each row the table
// leaves out is named on standard error, and `rowsLeftOut` set.
template <typename Outcome>
auto ReadTable(const std::string& path, Outcome (*read)(std::string_view), bool& rowsLeftOut)
    -> decltype(Outcome::table) {
  const base::ReadOutcome file = base::ReadUserFile(path, kMaxTableBytes);
  if (!file.contents) {
    Complain(base::QuotedName(path) + ": " + file.error);
    return std::nullopt;
  }
  Outcome table = read(*file.contents);
  if (!table.table) Complain(base::QuotedName(path) + ": " + table.error);
  if constexpr (requires { table.badRows; }) {
    for (const std::string& line : table.badRows) Complain(base::QuotedName(path) + ": " + line);
    rowsLeftOut = rowsLeftOut || !table.badRows.empty();
  }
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
  settings.trailingYear = WasGiven(parsed, kTrailingYearOption.shortName);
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
  jobs = ReadersWithinDescriptors(jobs);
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
    Complain("cannot import into " + base::QuotedName(settings.dir) + ": " +
             (dirFound ? "not a directory" : std::strerror(errno)));
    return kExitFailure;
  }
  bool rowsLeftOut = false;  // of a table an option names: the run fails, once it is done
  std::optional<sources::TickerTable> tickers;
  if (const auto path = LastValue(parsed, kTickersOption.shortName)) {
    tickers = ReadTable(*path, sources::ReadTickerTable, rowsLeftOut);
    if (!tickers) return kExitFailure;
    choices.tickers = &*tickers;
  }
  std::optional<sources::PriceTable> prices;
  if (const auto path = LastValue(parsed, kPricesOption.shortName)) {
    prices = ReadTable(*path, sources::ReadPriceTable, rowsLeftOut);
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
      importer.Refuse(About(path, found.error));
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
      const base::ReadOutcome read = base::ReadUserFile(path, limit);
      if (!read.contents) {
        importer.Refuse(About(path, read.error));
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
  return importer.Failed() || rowsLeftOut ? kExitFailure : kExitSuccess;
}

}  // namespace quillmark::cli
