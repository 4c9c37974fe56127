#include "cli/company_file_writer.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/quoted_name.h"
#include "base/temporary_files.h"
#include "cli/messages.h"
#include "sources/spreadsheet.h"
#include "sources/trailing_year.h"

namespace quillmark::cli {
namespace {

// Descriptors kept free beside an archive's readers and the files being
// written: standard streams, the folder flushed, a file compared.
constexpr std::size_t kSpareDescriptors = 16;

// The files prepared and not yet committed, each open until it is: enough
// that the readers seldom wait for the commits; no more than the signal
// handler can remove where they are temporary files with names (see
// base/temporary_files.h); and, beside the readers' archives and a
// few to spare, within the descriptors the process may have open.
std::size_t MaxPendingFiles(int readers) {
  std::size_t most = base::kTemporaryFileSlots - kSpareDescriptors;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::size_t held = static_cast<std::size_t>(readers) + kSpareDescriptors;
    most = std::min<std::size_t>(most, limit.rlim_cur > held ? limit.rlim_cur - held : 1);
  }
  return std::max<std::size_t>(most, 1);
}

// Whether the file at `path` holds `contents`.
bool HasContents(const std::string& path, const std::string& contents) {
  return base::ReadUserFile(path, analysis::kCompanyFileMaxBytes).contents == contents;
}

// The currency and source a year's file records.
analysis::CompanyOrigin OriginOf(const sources::FiscalYear& year, std::uint64_t cik) {
  analysis::CompanySource source{
      cik, year.filing.accession, year.filing.form, year.filing.filed, {}};
  source.tags.reserve(year.taken.size());
  for (const sources::TakenTag& tag : year.taken) source.tags.emplace_back(tag.field, tag.tag);
  return {year.currency, std::move(source)};
}

}  // namespace

int ReadersWithinDescriptors(int jobs) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
  const std::size_t free =
      limit.rlim_cur > kSpareDescriptors ? (limit.rlim_cur - kSpareDescriptors) / 2 : 0;
  return static_cast<int>(std::clamp<std::size_t>(free, 1, static_cast<std::size_t>(jobs)));
}

CompanyFileWriter::CompanyFileWriter(const WriterSettings& settings, StatusLine& status,
                                     int readers)
    : settings_(settings), status_(status), maxPending_(MaxPendingFiles(readers)) {}

void CompanyFileWriter::Refuse(std::string_view line) {
  ++refused_;
  Complain(line);
}

void CompanyFileWriter::Skip(std::string_view line) {
  ++skipped_;
  Complain(line);
}

void CompanyFileWriter::ImportDocument(const std::string& name, std::string_view text,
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
  DocumentFiles files{std::move(selection.years), {}, base::QuotedName(name), read.facts->cik};
  const std::size_t count = files.years.size();
  if (count > maxPending_) return CommitOneByOne(files);
  ReserveRoom(count);
  try {
    PrepareAll(files);
  } catch (...) {
    ReleaseRoom(count);  // out of memory: the others do not wait for these
    throw;
  }
  {
    const std::lock_guard lock(queueMutex_);
    commitQueue_.push_back(std::move(files));
  }
  queueChanged_.notify_all();
  // Whichever reader finds no other committing commits those queued.
  std::unique_lock committing(commitMutex_, std::try_to_lock);
  if (committing) CommitQueued();
}

// --ttm: the twelve months after the selection's latest year, as one more
// file of the company's, or with -v the piece that is missing; whether they
// were added.
bool CompanyFileWriter::AddTrailingYear(const std::string& name, const sources::CompanyFacts& facts,
                                        sources::YearSelection& selection) {
  sources::TrailingYearOutcome trailing =
      sources::SelectTrailingYear(facts, selection.years.back(), settings_.choices);
  if (trailing.refusal) {
    Refuse(About(name, *trailing.refusal));
    return false;
  }
  if (!trailing.year) {
    if (settings_.verbose) Complain(About(name, "no trailing twelve months: " + trailing.missing));
    return false;
  }
  // Its source names Q's own 10-Q (trailing.year->filing).
  selection.years.push_back(std::move(*trailing.year));
  return true;
}

// A source that gave no company file: told when the user named it, counted
// always, named with -v when it was found in an archive.
void CompanyFileWriter::GaveNothing(std::string_view line, bool named) {
  ++gaveNothing_;
  if (named) namedGaveNothing_ = true;
  if (named || settings_.verbose) Complain(line);
}

void CompanyFileWriter::FinishWriting() {
  const std::lock_guard committing(commitMutex_);
  CommitQueued();
}

void CompanyFileWriter::ImportSpreadsheet(const std::string& name, std::string_view text) {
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
      companies_ += CommitFile(file, nullptr, source);
    }
  }
}

// The company file's text for `texts` and `origin`, read as Retrieve File
// reads a file: one it would refuse is refused here, never written.
std::optional<std::string> CompanyFileWriter::CheckedText(const std::string& stem,
                                                          const analysis::RecordTexts& texts,
                                                          const analysis::CompanyOrigin& origin) {
  std::string contents = analysis::CompanyFileText(texts, origin);
  const analysis::CompanyFileOutcome back = analysis::ParseCompanyFile(contents);
  if (back.texts && *back.texts == texts && back.origin == origin) return contents;
  Refuse(About(PathOf(stem), "does not read back as written: " + back.error));
  return std::nullopt;
}

Progress CompanyFileWriter::CurrentProgress(std::uint64_t done, std::uint64_t total) const {
  return {done, total, companies_.load(), written_.load()};
}

void CompanyFileWriter::FlushWritten() const {
  if (written_ > 0) base::FlushDirectory(settings_.dir);
}

std::string CompanyFileWriter::Summary() const {
  std::string summary = CountOf(companies_, "company", "companies") + ": " +
                        CountOf(written_, "written") + ", " + CountOf(unchanged_, "unchanged") +
                        ", " + CountOf(skipped_, "skipped") + ", " + CountOf(refused_, "refused");
  if (gaveNothing_ > 0) summary += ", " + CountOf(gaveNothing_, "gave nothing");
  return summary + "\n";
}

// Makes the file of checked `contents` ready, on any thread.
CompanyFileWriter::PreparedFile CompanyFileWriter::Prepare(const std::string& stem,
                                                           std::string contents) {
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

// The year's file made ready; none when its text is refused.
std::optional<CompanyFileWriter::PreparedFile> CompanyFileWriter::PrepareYear(
    const sources::FiscalYear& year, std::uint64_t cik) {
  std::optional<std::string> contents = CheckedText(year.fileStem, year.texts, OriginOf(year, cik));
  if (!contents) return std::nullopt;
  return Prepare(year.fileStem, std::move(*contents));
}

void CompanyFileWriter::PrepareAll(DocumentFiles& files) {
  for (const sources::FiscalYear& year : files.years) {
    files.files.push_back(PrepareYear(year, files.cik));
  }
}

// Commits a prepared file: gives it its name; true when it is there with its
// contents. A name another source of this run came to first is refused,
// whatever --force says: the run never replaces what it wrote. `source` is
// quoted. One thread at a time.
bool CompanyFileWriter::CommitFile(PreparedFile& prepared,
                                   const std::vector<sources::TakenTag>* taken,
                                   const std::string& source) {
  const std::string fileName = prepared.stem + ".qmk";
  const std::string path = PathOf(prepared.stem);
  if (const auto [claim, claimed] = claimedBy_.try_emplace(prepared.stem, source); !claimed) {
    prepared.file.reset();  // its temporary file removed
    Refuse(source + ": " + base::QuotedName(path) + " was written in this run from " +
           claim->second + "; not replaced");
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

// Commits a queued document's prepared files; the company counts once when
// any is in place.
void CompanyFileWriter::CommitDocument(DocumentFiles& files) {
  bool any = false;
  for (std::size_t i = 0; i < files.years.size(); ++i) {
    if (files.files[i]) {
      any = CommitFile(*files.files[i], &files.years[i].taken, files.source) || any;
    }
  }
  companies_ += any;
}

// A document of more years than may be open at once: each file committed as
// soon as it is written, while the other readers wait to commit theirs.
void CompanyFileWriter::CommitOneByOne(const DocumentFiles& files) {
  const std::lock_guard committing(commitMutex_);
  bool any = false;
  for (const sources::FiscalYear& year : files.years) {
    std::optional<PreparedFile> file = PrepareYear(year, files.cik);
    if (file) any = CommitFile(*file, &year.taken, files.source) || any;
  }
  companies_ += any;
}

// Commits the queued documents' files until none is queued. Threads that
// name files in one folder at once take turns at the folder's lock in the
// kernel, each turn a sleep and a wake-up: one thread at a time commits
// them, the holder of commitMutex_, while the others read on.
// REQUIRES: commitMutex_ held.
void CompanyFileWriter::CommitQueued() {
  for (;;) {
    DocumentFiles files;
    {
      const std::lock_guard lock(queueMutex_);
      if (commitQueue_.empty()) return;
      files = std::move(commitQueue_.front());
      commitQueue_.pop_front();
    }
    const std::size_t count = files.files.size();
    try {
      CommitDocument(files);
    } catch (...) {
      ReleaseRoom(count);
      throw;
    }
    ReleaseRoom(count);
  }
}

// Takes room for `count` prepared files: while there is none, commits the
// files queued, or waits for some to be.
void CompanyFileWriter::ReserveRoom(std::size_t count) {
  std::unique_lock lock(queueMutex_);
  while (pending_ != 0 && pending_ + count > maxPending_) {
    if (commitQueue_.empty()) {
      queueChanged_.wait(lock);
      continue;
    }
    lock.unlock();
    {
      const std::lock_guard committing(commitMutex_);
      CommitQueued();
    }
    lock.lock();
  }
  pending_ += count;
}

void CompanyFileWriter::ReleaseRoom(std::size_t count) {
  {
    const std::lock_guard lock(queueMutex_);
    pending_ -= count;
  }
  queueChanged_.notify_all();
}

// With -v, the file and where each of its fields came from.
void CompanyFileWriter::List(const std::string& fileName,
                             const std::vector<sources::TakenTag>* taken) {
  if (!settings_.verbose || !taken) return;
  std::string line = base::QuotedName(fileName) + ":";
  for (const sources::TakenTag& tag : *taken) {
    line += (&tag == &taken->front() ? " " : ", ") + std::string(tag.field) + " " + tag.tag;
  }
  line += '\n';
  const std::lock_guard lock(listMutex_);
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string CompanyFileWriter::PathOf(const std::string& stem) const {
  return settings_.dir + "/" + stem + ".qmk";
}

}  // namespace quillmark::cli
