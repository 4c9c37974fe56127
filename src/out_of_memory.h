// What both programs' entries do when memory runs out beyond every handler.
#pragma once

#include <unistd.h>

#include <string_view>

namespace quillmark {

// Says so on standard error, written as it stands (there may be no memory
// for a message to be made in), and gives the exit code of a failure.
inline int ReportOutOfMemory() {
  constexpr std::string_view kOutOfMemory = "quillmark: out of memory\n";
  const ssize_t written = write(STDERR_FILENO, kOutOfMemory.data(), kOutOfMemory.size());
  static_cast<void>(written);
  return 1;
}

}  // namespace quillmark
