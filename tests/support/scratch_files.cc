/*
 * Gives file tests a directory of their own, whole-file reading and writing, and a way to run a
 * check without root. RunUnprivileged forks, drops root in the child and sends the body's string
 * back through a pipe; the exit status then decides whether that string or a "<child" text is
 * returned.
 */
#include "support/scratch_files.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace quillmark::testing {
namespace {

// Gives up root for an ordinary identity; returns false when that failed.
bool DropRoot() {
  if (::geteuid() != 0) return true;
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) std::abort();
  // mkdtemp creates the directory with mode 0700; the chmod below lets the unprivileged child in.
  path_ = buffer.data();
  ::chmod(path_.c_str(), 0755);
}

ScratchDirectory::~ScratchDirectory() {
  // A test may have taken away write permission; give it back to clean up.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The iterator enters a directory when it next advances, so this chmod comes in time for a
    // locked one.
    if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::File(const std::string& name) const { return path_ + "/" + name; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<unreadable>";
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void WriteWhole(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string RunUnprivileged(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "<child not started: no pipe>";
  const pid_t child = ::fork();
  if (child < 0) return "<child not started: no fork>";
  if (child == 0) {
    ::close(channel[0]);
    // _exit skips the exit handlers and stdio buffers inherited from the parent. Status 2 shows up
    // as "<child failed: 2>", and 3 means the result could not be sent.
    if (!DropRoot()) ::_exit(2);
    const std::string result = body();
    std::size_t sent = 0;
    while (sent < result.size()) {
      const ssize_t n = ::write(channel[1], result.data() + sent, result.size() - sent);
      if (n <= 0) ::_exit(3);
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string result;
  char buffer[4096];
  // End of file comes once the child exits, as the parent has closed its own write end. Reading
  // before waitpid keeps a result larger than the pipe's buffer from blocking both processes.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status))
    return "<child killed by signal " + std::to_string(WTERMSIG(status)) + ">";
  if (WEXITSTATUS(status) != 0)
    return "<child failed: " + std::to_string(WEXITSTATUS(status)) + ">";
  return result;
}

}  // namespace quillmark::testing
