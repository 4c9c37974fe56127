// Test support for code that reads and writes files: a scratch directory that
// cleans up after itself, and running a piece of a test as an ordinary user.
//
// Tests run as root in CI, and root passes every permission check, so a test
// of a refused read or write runs that part in a child process that has given
// up root (it becomes "nobody"). Run as an ordinary user, the child keeps the
// user's identity, for whom the same permissions apply.
#pragma once

#include <functional>
#include <string>

namespace quillmark::testing {

// A fresh directory under the system's temporary directory, open to every
// user for reading and searching (mode 0755), removed with all it holds.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// The whole of the file at `path`, or "<unreadable>".
std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& contents);

// Runs `body` in a child process without root's privileges and returns what
// it returned, or a text starting with "<child" when the child did not end
// normally. The child's heap and files are its own; nothing it changes in
// memory reaches the caller.
std::string RunUnprivileged(const std::function<std::string()>& body);

}  // namespace quillmark::testing
