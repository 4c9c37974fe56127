// Output: where a command writes what it produces.
//
// The text is written as it comes, in large blocks, so a long report needs
// no more memory than one block. Standard output is written directly. A file
// named with -o is written as Save File writes, through the careful writer:
// the blocks go into its temporary file, which replaces the file atomically
// only when the command finishes, so a failed run, or one abandoned because
// it had nothing to write, leaves an earlier file whole. The first failure
// is kept and ends the writing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/user_files.h"

namespace quillmark::cli {

// The -o name that means standard output.
inline constexpr std::string_view kStandardOutputName = "-";

class Output {
 public:
  // Standard output when `path` is empty or "-", else the file at `path`.
  explicit Output(const std::string& path);

  void Write(std::string_view text);
  // The first failure so far, if any, e.g. "No such file or directory".
  const std::optional<std::string>& Error() const { return error_; }
  // Writes what is left and puts a file in place. Returns nothing when all
  // was written, else the reason, e.g. "No space left on device".
  std::optional<std::string> Finish();
  // Ends without putting anything in place: a file named stays as it was.
  void Abandon();
  // "standard output" or the file's path, quoted, for a message.
  std::string Name() const;

 private:
  void Flush();

  std::string path_;
  std::unique_ptr<base::AtomicFileWriter> file_;  // none for standard output
  std::string pending_;
  std::optional<std::string> error_;
};

}  // namespace quillmark::cli
