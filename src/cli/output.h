// Output: where a command writes what it produces.
//
// Standard output is written as the text comes, in large blocks, so a long
// report needs no more memory than one block. A file named with -o is
// written as Save File writes: the whole text replaces the file atomically
// once the command is done, so a failed run leaves an earlier file whole.
// The first failure is kept and ends the writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmark::cli {

class Output {
 public:
  // Standard output when `path` is empty, else the file at `path`.
  explicit Output(std::string path);

  void Write(std::string_view text);
  // Writes what is left. Returns nothing when all was written, else the
  // reason, e.g. "No space left on device".
  std::optional<std::string> Finish();
  // "standard output" or the file's path, quoted, for a message.
  std::string Name() const;

 private:
  void Flush();

  std::string path_;
  std::string pending_;
  std::optional<std::string> error_;
};

}  // namespace quillmark::cli
