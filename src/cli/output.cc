#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/quoted_name.h"
#include "platform/user_files.h"

namespace quillmark::cli {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

}  // namespace

Output::Output(std::string path) : path_(std::move(path)) {}

void Output::Write(std::string_view text) {
  if (error_) return;
  pending_ += text;
  if (path_.empty() && pending_.size() >= kBlockBytes) Flush();
}

void Output::Flush() {
  std::size_t done = 0;
  while (done < pending_.size() && !error_) {
    const ssize_t n = ::write(STDOUT_FILENO, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = std::strerror(errno);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  pending_.clear();
}

std::optional<std::string> Output::Finish() {
  if (!error_) {
    if (path_.empty()) {
      Flush();
    } else {
      // Naming the file on the command line is the user's leave to replace it.
      const platform::WriteOutcome written =
          platform::WriteFileAtomically(path_, pending_, platform::IfExists::kReplace);
      if (written.result != platform::WriteOutcome::Result::kWritten) error_ = written.error;
    }
  }
  pending_.clear();
  return error_;
}

std::string Output::Name() const {
  return path_.empty() ? "standard output" : platform::QuotedName(path_);
}

}  // namespace quillmark::cli
