#include "cli/company_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "cli/company_input.h"

namespace quillmark::cli {
namespace {

constexpr std::string_view kCompanySuffix = ".qmk";
// No longer name opens a file (PATH_MAX counts the NUL at its end).
constexpr std::size_t kLongestName = PATH_MAX - 1;

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

bool SameFile(const std::optional<FileIdentity>& excluded, const FileIdentity& file) {
  return excluded && excluded->device == file.device && excluded->inode == file.inode;
}

// Gives `name`, a file named as it is, excluded when it is the excluded
// file; what `use` says of it.
std::optional<std::string> GiveFile(const CompanyFiles& files, const std::string& name,
                                    const NameUse& use) {
  struct stat status {};
  const bool excluded = files.excluded && name != kStandardInputName &&
                        ::stat(name.c_str(), &status) == 0 &&
                        SameFile(files.excluded, {status.st_dev, status.st_ino});
  return use(name, excluded ? NameEvent::kExcluded : NameEvent::kFile);
}

// Tells `line` on standard error, and to the caller who keeps what is told.
void Tell(const CompanyFiles& files, std::string line) {
  Complain(line);
  if (files.told != nullptr) files.told->push_back(std::move(line));
}

// Tells that `name` could not be read, and why.
void Unread(const CompanyFiles& files, const std::string& name, const std::string& reason,
            bool& fine) {
  Tell(files, InputName(name) + ": " + reason);
  fine = false;
}

// The entries of a folder to give, packed: each a kind, its name and a NUL
// in one string, a few bytes more than the name, so that a folder of very
// many files costs hardly more than its names.
class FolderEntries {
 public:
  enum class Kind : char { kFile = 'f', kExcluded = 'x', kFolder = 'd' };

  // False when the names are more than an offset reaches.
  bool Add(Kind kind, std::string_view name) {
    if (packed_.size() + name.size() + 2 > std::numeric_limits<std::uint32_t>::max()) return false;
    starts_.push_back(static_cast<std::uint32_t>(packed_.size()));
    packed_ += static_cast<char>(kind);
    packed_ += name;
    packed_ += '\0';
    return true;
  }
  void Sort() {
    std::sort(starts_.begin(), starts_.end(), [this](std::uint32_t a, std::uint32_t b) {
      return std::strcmp(packed_.c_str() + a + 1, packed_.c_str() + b + 1) < 0;
    });
  }
  std::size_t size() const { return starts_.size(); }
  Kind KindAt(std::size_t i) const { return static_cast<Kind>(packed_[starts_[i]]); }
  const char* NameAt(std::size_t i) const { return packed_.c_str() + starts_[i] + 1; }

 private:
  std::string packed_;
  std::vector<std::uint32_t> starts_;
};

// Reads the folder `path` (its company files, and its folders when
// `recursive`) into `entries`, sorted by name, telling the excluded file
// apart by the identity the folder gives it; the reason when it cannot.
std::optional<std::string> ReadFolder(const std::string& path, const CompanyFiles& files,
                                      FolderEntries& entries) {
  DIR* const folder = ::opendir(path.c_str());
  if (folder == nullptr) return std::strerror(errno);
  struct stat folderStatus {};
  const bool knowDevice = ::fstat(::dirfd(folder), &folderStatus) == 0;
  bool fits = true;
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat status {};
      if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_LNK;
      }
    }
    if (type == DT_DIR) {
      if (files.recursive) fits = fits && entries.Add(FolderEntries::Kind::kFolder, name);
    } else if (name.ends_with(kCompanySuffix)) {
      std::optional<FileIdentity> identity;
      struct stat status {};
      if (type == DT_REG && knowDevice) {
        identity = FileIdentity{folderStatus.st_dev, entry->d_ino};
      } else if (files.excluded && ::fstatat(::dirfd(folder), entry->d_name, &status, 0) == 0) {
        identity = FileIdentity{status.st_dev, status.st_ino};  // what a link leads to
      }
      const bool excluded = identity && SameFile(files.excluded, *identity);
      fits =
          fits &&
          entries.Add(excluded ? FolderEntries::Kind::kExcluded : FolderEntries::Kind::kFile, name);
    }
    errno = 0;
  }
  const int readError = errno;
  ::closedir(folder);
  if (readError != 0) return std::strerror(readError);
  if (!fits) return "too many names";
  entries.Sort();
  return std::nullopt;
}

// Gives the company files of the folder `path`, and of the folders below it
// when recursive; how many. False in `fine` when one could not be read.
std::size_t GiveFolder(const CompanyFiles& files, const std::string& path, bool& fine,
                       const NameUse& use) {
  FolderEntries entries;
  if (const auto error = ReadFolder(path, files, entries)) {
    Tell(files, InputName(path) + ": " + *error);
    fine = false;
    return 0;
  }
  std::size_t given = 0;
  std::string name;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    name = InFolder(path, entries.NameAt(i));
    switch (entries.KindAt(i)) {
      case FolderEntries::Kind::kFolder: given += GiveFolder(files, name, fine, use); break;
      case FolderEntries::Kind::kFile:
      case FolderEntries::Kind::kExcluded:
        if (const auto reason =
                use(name, entries.KindAt(i) == FolderEntries::Kind::kFile ? NameEvent::kFile
                                                                          : NameEvent::kExcluded)) {
          Unread(files, name, *reason, fine);
        }
        ++given;
        break;
    }
  }
  return given;
}

// Gives `name`: the file it names, or a folder's company files. A name is
// tried as a file first, so that a file costs no look of its own.
void GiveName(const CompanyFiles& files, const std::string& name, bool& fine, const NameUse& use) {
  const std::optional<std::string> reason = GiveFile(files, name, use);
  if (!reason) return;
  struct stat status {};
  if (name == kStandardInputName || ::stat(name.c_str(), &status) != 0 ||
      !S_ISDIR(status.st_mode)) {
    Unread(files, name, *reason, fine);
    return;
  }
  bool folderRead = true;
  if (GiveFolder(files, name, folderRead, use) == 0 && folderRead) {
    Unread(files, name, "no company files (*.qmk) in this folder", folderRead);
  }
  fine = fine && folderRead;
}

// Reads the names of the list, one after another, as they are used.
void GiveListed(const CompanyFiles& files, bool& fine, const NameUse& use) {
  const std::string& list = *files.list;
  const bool standardInput = list == kStandardInputName;
  const int descriptor = standardInput ? STDIN_FILENO : ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
  const auto fail = [&](std::string_view why) {
    Tell(files, "cannot read " + InputName(list) + ": " + std::string(why));
    fine = false;
  };
  if (descriptor < 0) return fail(std::strerror(errno));
  const char separator = files.nullSeparated ? '\0' : '\n';
  std::array<char, 65536> buffer{};
  std::string name;
  bool tooLong = false;
  const auto endName = [&] {
    if (tooLong) {
      Tell(files, InputName(list) + ": a name longer than " + std::to_string(kLongestName) +
                      " bytes: " + InputName(name.substr(0, 40) + "..."));
      fine = false;
    } else if (name.find('\0') != std::string::npos) {
      Tell(files, InputName(list) + ": a name holds a NUL byte (-0 reads NUL-separated names): " +
                      InputName(name));
      fine = false;
    } else if (!name.empty()) {
      GiveName(files, name, fine, use);
    }
    name.clear();
    tooLong = false;
  };
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      fail(std::strerror(errno));
      break;
    }
    if (got == 0) {
      endName();  // the last name need not end with a separator
      break;
    }
    const std::string_view part(buffer.data(), static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < part.size();) {
      const std::size_t end = std::min(part.find(separator, at), part.size());
      const std::string_view piece = part.substr(at, end - at);
      if (!tooLong) {
        if (name.size() + piece.size() > kLongestName) {
          tooLong = true;
          name.append(piece.substr(0, kLongestName - name.size()));
        } else {
          name.append(piece);
        }
      }
      if (end == part.size()) break;
      endName();
      at = end + 1;
    }
  }
  if (!standardInput) ::close(descriptor);
}

}  // namespace

std::optional<FileIdentity> ExistingFile(const std::string& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return std::nullopt;
  return FileIdentity{target.st_dev, target.st_ino};
}

CompanyFilesReading ReadCompanyFiles(const ParsedOptions& parsed) {
  CompanyFiles files;
  files.operands = parsed.operands;
  files.recursive = WasGiven(parsed, kRecursiveOption.shortName);
  files.list = LastValue(parsed, kFilesFromOption.shortName);
  files.nullSeparated = WasGiven(parsed, kNullOption.shortName);
  if (files.list && files.list->empty()) {
    return {std::nullopt, "option '--files-from' needs a file name"};
  }
  if (files.operands.empty() && !files.list) return {std::nullopt, "no company file named"};
  const bool operandReadsInput =
      std::any_of(files.operands.begin(), files.operands.end(),
                  [](const char* name) { return std::string_view(name) == kStandardInputName; });
  if (files.list == kStandardInputName && operandReadsInput) {
    return {std::nullopt, "standard input cannot be both the list of names and a company file"};
  }
  return {std::move(files), {}};
}

bool ForEachCompanyName(const CompanyFiles& files, const NameUse& use) {
  bool fine = true;
  for (const std::string name : files.operands) GiveName(files, name, fine, use);
  if (files.list) GiveListed(files, fine, use);
  return fine;
}

}  // namespace quillmark::cli
