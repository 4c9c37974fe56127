/*
 * Gathers text in a buffer and passes it on in blocks, to standard output or to a writer that
 * replaces a file. Write fills pending_, Flush empties it, and Finish flushes the rest before it
 * commits. error_ is shared by all of them: once set, Write and Flush do nothing and Finish
 * commits no file.
 */
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/quoted_name.h"

namespace quillmark::cli {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

// One call may take only part of the text, so the loop drops what was taken and goes on; a call
// interrupted by a signal is repeated.
std::optional<std::string> WriteStandardOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace

Output::Output(const std::string& path) : path_(path == kStandardOutputName ? "" : path) {
  if (path_.empty()) return;
  // Naming the file on the command line is the user's leave to replace it.
  file_ = std::make_unique<base::AtomicFileWriter>(path_, base::IfExists::kReplace);
  // Checked at once, so a caller can see through Error() that the file cannot be written before it
  // produces any text.
  if (file_->Outcome().result != base::WriteOutcome::Result::kWritten) {
    error_ = file_->Outcome().error;
  }
}

void Output::Write(std::string_view text) {
  if (error_) return;
  pending_ += text;
  if (pending_.size() >= kBlockBytes) Flush();
}

void Output::Flush() {
  if (error_) return;
  if (file_) {
    if (!file_->Write(pending_)) error_ = file_->Outcome().error;
  } else {
    error_ = WriteStandardOutput(pending_);
  }
  pending_.clear();
}

std::optional<std::string> Output::Finish() {
  Flush();
  if (file_ && !error_) {
    const base::WriteOutcome written = file_->Commit();
    if (written.result != base::WriteOutcome::Result::kWritten) error_ = written.error;
  }
  return error_;
}

void Output::Abandon() {
  if (file_) file_->Abandon();
  pending_.clear();
}

std::string Output::Name() const {
  return path_.empty() ? "standard output" : base::QuotedName(path_);
}

}  // namespace quillmark::cli
