// The writer of company files for an import: prepares each file, checks
// it, queues it and commits it into the folder.
//
// Threads: every public method may be called from several threads at once
// (an archive's readers). Files are prepared (written and flushed with no
// name, or with a temporary one) on the thread that read their document;
// committing them (giving each its name) is done by one thread at a time,
// whichever reader finds no other committing, while the others read on.
//
// Limits: no more files are prepared and not yet committed than the signal
// handler can remove (base/temporary_files.h) and, beside the readers'
// archives and a few descriptors to spare, than the process may have open;
// a reader waits for room, committing the queue meanwhile. A document of
// more years than that commits each file as soon as it is written.
//
// What it leaves: a file is there whole, with the contents checked by
// reading them back as a company file, or not at all. A signal leaves no
// temporary file; the files committed before it stay. A file of an earlier
// run with other contents is replaced only with --force; a second source of
// one run for a file name is refused, naming both.
//
// Every line about an input names it quoted (base/quoted_name.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/company_file.h"
#include "base/user_files.h"
#include "cli/status_line.h"
#include "sources/companyfacts.h"
#include "sources/fiscal_years.h"

namespace quillmark::cli {

// What an import writes, and how.
struct WriterSettings {
  std::string dir = ".";
  bool force = false;         // --force: replace files of earlier runs
  bool verbose = false;       // -v: a line per file written, and what gave nothing
  bool trailingYear = false;  // --ttm
  sources::YearChoices choices;
};

// The threads that may read an archive, each holding it open, out of `jobs`:
// no more than half the descriptors the process may have beside those kept
// free, so that as many are left for the files being written.
int ReadersWithinDescriptors(int jobs);

// Writes one run's company files and keeps its count.
class CompanyFileWriter {
 public:
  // `readers`: the threads that may read documents at once, each holding
  // its archive open.
  CompanyFileWriter(const WriterSettings& settings, StatusLine& status, int readers);

  // A line on standard error about an input, or a part of one, that is
  // refused: counted, and the run fails.
  void Refuse(std::string_view line);

  // One company's document: its years written. `named`: the document was
  // named on the command line, rather than found in an archive.
  void ImportDocument(const std::string& name, std::string_view text,
                      sources::CompanyFactsReader& reader, bool named);
  // A spreadsheet: a file per row.
  void ImportSpreadsheet(const std::string& name, std::string_view text);

  // Commits every file queued; the import's files are all in place when it
  // returns, once the readers are done.
  void FinishWriting();
  // Makes the new names in the folder last; the files were each flushed.
  void FlushWritten() const;

  Progress CurrentProgress(std::uint64_t done, std::uint64_t total) const;
  // Whether the run failed: something was refused, or a source the user
  // named gave nothing.
  bool Failed() const { return refused_ > 0 || namedGaveNothing_; }
  // The last line of the run, with its line end.
  std::string Summary() const;

 private:
  // A company file made ready for its name: written and flushed into a
  // file with no name (or a temporary one), or found there already.
  struct PreparedFile {
    std::string stem;
    std::string contents;
    std::unique_ptr<base::AtomicFileWriter> file;  // none when found unchanged
  };

  // One document's years and their files (none where the text was refused).
  struct DocumentFiles {
    std::vector<sources::FiscalYear> years;
    std::vector<std::optional<PreparedFile>> files;
    std::string source;  // the document's name, quoted
    std::uint64_t cik;
  };

  void Complain(std::string_view line) { status_.Complain(line); }
  // A line about a year or row left out, as the user asked; counted.
  void Skip(std::string_view line);
  bool AddTrailingYear(const std::string& name, const sources::CompanyFacts& facts,
                       sources::YearSelection& selection);
  void GaveNothing(std::string_view line, bool named);
  std::optional<std::string> CheckedText(const std::string& stem,
                                         const analysis::RecordTexts& texts,
                                         const analysis::CompanyOrigin& origin);
  PreparedFile Prepare(const std::string& stem, std::string contents);
  std::optional<PreparedFile> PrepareYear(const sources::FiscalYear& year, std::uint64_t cik);
  void PrepareAll(DocumentFiles& files);
  bool CommitFile(PreparedFile& prepared, const std::vector<sources::TakenTag>* taken,
                  const std::string& source);
  void CommitDocument(DocumentFiles& files);
  void CommitOneByOne(const DocumentFiles& files);
  void CommitQueued();
  void ReserveRoom(std::size_t count);
  void ReleaseRoom(std::size_t count);
  void List(const std::string& fileName, const std::vector<sources::TakenTag>* taken);
  std::string PathOf(const std::string& stem) const;

  const WriterSettings& settings_;
  StatusLine& status_;
  std::mutex listMutex_;
  std::atomic<std::uint64_t> companies_{0}, written_{0}, unchanged_{0}, skipped_{0}, refused_{0},
      gaveNothing_{0};
  std::atomic<bool> namedGaveNothing_{false};
  // The file stems committed in this run, and the source of each.
  // REQUIRES: commitMutex_ held, or no archive being read.
  std::unordered_map<std::string, std::string> claimedBy_;
  std::mutex queueMutex_;  // over commitQueue_ and pending_
  std::condition_variable queueChanged_;
  std::deque<DocumentFiles> commitQueue_;  // documents whose files wait to be committed
  const std::size_t maxPending_;
  std::size_t pending_ = 0;  // files prepared or queued, not yet committed
  std::mutex commitMutex_;   // held by the one thread committing files
};

}  // namespace quillmark::cli
