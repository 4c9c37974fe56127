#include "platform/user_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillmark::platform {
namespace {

std::string SystemError(int error) { return std::strerror(error); }

std::string TooLarge(std::size_t maxBytes) {
  return "larger than " + std::to_string(maxBytes) + " bytes";
}

// The directory part of `path`: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes all of `data`, through short writes and interrupted calls.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes a finished rename last over a crash. Some file systems cannot flush
// a directory; the new file is in place by then, so that is no failure.
void FlushDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return {};
}

std::string ResolveUserPath(std::string_view name, std::string_view home) {
  if (name.starts_with("~/")) {
    std::string path(home);
    if (!path.ends_with('/')) path += '/';
    path += name.substr(2);
    return path;
  }
  return std::string(name);
}

bool PathExists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents) {
  const std::string directory = DirectoryOf(path);
  // The temporary name does not grow with the target's, so a target whose
  // name is as long as the system allows can still be written.
  std::string temporary = directory + "/.quillmark-XXXXXX";
  std::vector<char> buffer(temporary.begin(), temporary.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return SystemError(errno);
  temporary = buffer.data();

  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                          ? existing.st_mode & 07777
                          : NewFileMode();

  int error = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, contents) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return SystemError(error);
  }
  FlushDirectory(directory);
  return std::nullopt;
}

ReadOutcome ReadUserFile(const std::string& path, std::size_t maxBytes) {
  // Non-blocking, so that naming a pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, SystemError(errno)};

  ReadOutcome outcome;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    outcome.error = SystemError(errno);
  } else if (S_ISDIR(status.st_mode)) {
    outcome.error = SystemError(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    outcome.error = "not a regular file";
  } else if (static_cast<std::size_t>(status.st_size) > maxBytes) {
    outcome.error = TooLarge(maxBytes);
  } else {
    // Read one byte past the limit, so a file that grew since fstat is caught.
    std::string contents(maxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < contents.size()) {
      const ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        outcome.error = SystemError(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (outcome.error.empty()) {
      if (got > maxBytes) {
        outcome.error = TooLarge(maxBytes);
      } else {
        contents.resize(got);
        outcome.contents = std::move(contents);
      }
    }
  }
  ::close(fd);
  return outcome;
}

}  // namespace quillmark::platform
