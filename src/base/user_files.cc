#include "base/user_files.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/temporary_files.h"

namespace quillmark::base {
namespace {

// As many symbolic links as the system itself follows in one name.
constexpr int kMaxLinkHops = 40;
// The longest name a directory entry may have.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

std::string SystemError(int error) { return std::strerror(error); }

// What a thing that is not a regular file is, in words.
std::string NotARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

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

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden name of the temporary file for `path`, beside it: its own name
// after a dot, cut so that the whole still fits a directory entry, then the
// six characters mkstemp fills in.
std::string TemporaryPattern(const std::string& path) {
  const std::string base = BaseNameOf(path).substr(0, kNameMax - 1 - kTemporarySuffix.size());
  return DirectoryOf(path) + "/." + base + std::string(kTemporarySuffix);
}

// The file a write to a name lands in, and what is there now.
struct WriteTarget {
  std::string path;                   // the name, its symbolic links followed
  std::optional<struct stat> status;  // when something is there
  std::string error;                  // why it must not be written
};

// The text of the symbolic link at `path`, or nothing (errno set).
std::optional<std::string> LinkText(const std::string& path) {
  std::vector<char> text(PATH_MAX);
  const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
  if (length < 0) return std::nullopt;
  if (static_cast<std::size_t>(length) == text.size()) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  return std::string(text.data(), static_cast<std::size_t>(length));
}

// Follows `path` through its symbolic links and says whether what is at the
// end may be replaced by the user: as the kernel would let the user open it
// for writing (root may, the owner of a read-only file may not), and only a
// regular file with one link.
WriteTarget FindWriteTarget(const std::string& path) {
  WriteTarget target{path, std::nullopt, {}};
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::lstat(target.path.c_str(), &status) != 0) {
      if (errno != ENOENT) target.error = SystemError(errno);
      return target;  // nothing there yet: a new file (or a missing folder)
    }
    if (!S_ISLNK(status.st_mode)) {
      target.status = status;
      if (!S_ISREG(status.st_mode)) {
        target.error = NotARegularFile(status.st_mode);
      } else if (status.st_nlink > 1) {
        target.error = "has other links; save under another name";
      } else if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        target.error = SystemError(errno);
      }
      return target;
    }
    if (hops == kMaxLinkHops) {
      target.error = SystemError(ELOOP);
      return target;
    }
    const auto text = LinkText(target.path);
    if (!text) {
      target.error = SystemError(errno);
      return target;
    }
    target.path = text->starts_with('/') ? *text : DirectoryOf(target.path) + "/" + *text;
  }
}

// Gives the temporary file the name `to` only if nothing has that name;
// returns 0 or the error (EEXIST when the name is taken).
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot rename so: a second link to a taken name fails
  // just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// A new file with no name in `directory`, which NameUnnamedFile names once
// it is whole; -1 (errno set) where the file system makes none, or names
// can only be given to one through /proc and it is not there.
int MakeUnnamedFile(const std::string& directory) {
  static const bool kCanName = ::access("/proc/self/fd", X_OK) == 0;
  if (!kCanName) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// Links the file open at `fd` to `path`, only if nothing has that name;
// returns 0 or the error (EEXIST when the name is taken).
int NameUnnamedFile(int fd, const std::string& path) {
  // By the descriptor itself where the kernel lets the file's opener do so
  // (since Linux 6.10; it is faster), else by its name in /proc.
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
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

}  // namespace

void FlushDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return {};
}

std::optional<std::string> ResolveUserPath(std::string_view name, std::string_view home) {
  if (!name.starts_with('~')) return std::string(name);
  const std::size_t slash = name.find('/');
  const std::string_view user =
      name.substr(1, slash == std::string_view::npos ? name.npos : slash - 1);
  const std::string_view rest = slash == std::string_view::npos ? "" : name.substr(slash);
  std::string path;
  if (user.empty()) {
    if (home.empty()) return std::nullopt;
    path = home;
  } else {
    const passwd* entry = ::getpwnam(std::string(user).c_str());
    if (entry == nullptr || entry->pw_dir == nullptr) return std::string(name);
    path = entry->pw_dir;
  }
  // "~/x" is home + "/x"; a home of "/" gives "/x", not "//x".
  if (path.ends_with('/') && rest.starts_with('/')) path.pop_back();
  return path + std::string(rest);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, IfExists ifExists, DirectoryFlush flush)
    : path_(path), ifExists_(ifExists), flush_(flush) {
  using Result = WriteOutcome::Result;
  const WriteTarget target = FindWriteTarget(path);
  if (!target.error.empty()) {
    outcome_ = {Result::kFailed, target.error};
    return;
  }
  if (target.status && ifExists == IfExists::kKeep) {
    outcome_ = {Result::kExists, {}};
    return;
  }
  target_ = target.path;
  // A new file is made with no name, where the file system can: it is named
  // only once it is whole, so a crash or a signal leaves nothing of it.
  if (ifExists == IfExists::kKeep && (fd_ = MakeUnnamedFile(DirectoryOf(target_))) >= 0) return;
  // A replaced file's text is not shown to more users than the file's own
  // permissions let see it, even while it is written.
  TemporaryFile temporary =
      MakeTemporaryFile(TemporaryPattern(target_), target.status ? S_IRUSR | S_IWUSR : 0666);
  if (temporary.fd < 0) {
    outcome_ = {Result::kFailed, SystemError(errno)};
    return;
  }
  fd_ = temporary.fd;
  temporary_ = std::move(temporary.path);
  temporarySlot_ = temporary.slot;
  if (target.status && ::fchmod(fd_, target.status->st_mode & 0777) != 0) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Fail(int error) {
  outcome_ = {WriteOutcome::Result::kFailed, SystemError(error)};
  Abandon();
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  ReleaseTemporaryFile(temporarySlot_);
  temporarySlot_ = -1;
}

bool AtomicFileWriter::Write(std::string_view data) {
  if (outcome_.result != WriteOutcome::Result::kWritten) return false;
  if (!WriteAll(fd_, data)) Fail(errno);
  return outcome_.result == WriteOutcome::Result::kWritten;
}

bool AtomicFileWriter::Flush() {
  if (outcome_.result != WriteOutcome::Result::kWritten) return false;
  if (!flushed_ && ::fsync(fd_) != 0) Fail(errno);
  flushed_ = true;
  return outcome_.result == WriteOutcome::Result::kWritten;
}

WriteOutcome AtomicFileWriter::Commit() {
  using Result = WriteOutcome::Result;
  if (!Flush()) return outcome_;
  int error = 0;
  if (temporary_.empty()) {
    // A file with no name is named while it is open, only if nothing has
    // the name; its text is on the disk by then, whatever closing it says.
    error = NameUnnamedFile(fd_, target_);
    ::close(fd_);
    fd_ = -1;
  } else {
    if (::close(fd_) != 0) error = errno;
    fd_ = -1;
    if (error == 0 && ifExists_ == IfExists::kReplace) {
      // What the name leads to is looked at again just before it is
      // replaced: it may have become something else while the text was
      // written.
      const WriteTarget now = FindWriteTarget(path_);
      const std::string changed = !now.error.empty()    ? now.error
                                  : now.path != target_ ? "changed while it was written"
                                                        : "";
      if (!changed.empty()) {
        outcome_ = {Result::kFailed, changed};
        Abandon();
        return outcome_;
      }
    }
    if (error == 0) {
      // Told to replace, the rename replaces; otherwise a file that
      // appeared meanwhile is kept, and reported.
      error = ifExists_ == IfExists::kReplace
                  ? (::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                  : RenameWithoutReplacing(temporary_, target_);
    }
  }
  if (error != 0) {
    outcome_ = error == EEXIST && ifExists_ == IfExists::kKeep
                   ? WriteOutcome{Result::kExists, {}}
                   : WriteOutcome{Result::kFailed, SystemError(error)};
    Abandon();
    return outcome_;
  }
  // It is the target now. Released only after the rename: a signal between
  // the two finds no file of that name, where the other order could leave
  // the temporary file behind.
  temporary_.clear();
  ReleaseTemporaryFile(temporarySlot_);
  temporarySlot_ = -1;
  // The caller flushes the directory of the name it gave; a link that led
  // elsewhere is flushed here.
  const std::string directory = DirectoryOf(target_);
  if (flush_ == DirectoryFlush::kNow || directory != DirectoryOf(path_)) FlushDirectory(directory);
  return outcome_;
}

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents,
                                 IfExists ifExists, DirectoryFlush flush) {
  AtomicFileWriter writer(path, ifExists, flush);
  if (!writer.Write(contents)) return writer.Outcome();
  return writer.Commit();
}

ReadOutcome ReadUserFile(const std::string& path, std::size_t maxBytes) {
  std::string contents;
  if (auto error = ReadUserFileInto(path, maxBytes, contents)) return {std::nullopt, *error};
  return {std::move(contents), {}};
}

std::optional<std::string> ReadUserFileInto(const std::string& path, std::size_t maxBytes,
                                            std::string& contents) {
  // Non-blocking, so that naming a pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SystemError(errno);

  std::optional<std::string> error;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = SystemError(errno);
  } else if (!S_ISREG(status.st_mode)) {
    error = NotARegularFile(status.st_mode);
  } else if (static_cast<std::size_t>(status.st_size) > maxBytes) {
    error = TooLarge(maxBytes);
  } else {
    // Read one byte past the size, so a file that grew since fstat is
    // caught; only then does the buffer grow, to one byte past the limit.
    contents.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t got = 0;
    while (got < maxBytes + 1) {
      if (got == contents.size()) contents.resize(maxBytes + 1);
      const ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = SystemError(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      // A regular file gives less than asked for only at its end, so no
      // read is spent on learning that.
      if (got < contents.size()) break;
    }
    if (!error && got > maxBytes) error = TooLarge(maxBytes);
    contents.resize(got);
  }
  ::close(fd);
  return error;
}

}  // namespace quillmark::base
