// User files: the files a user names, read whole and written safely.
//
// A name the user types is taken as it stands, except that a leading "~/"
// means the home directory. Anything else relative is left relative, so the
// system resolves it against the working directory, which the program never
// changes: that is the directory the program was started in.
//
// WriteFileAtomically never leaves a half-written file behind under the
// target's name: the text goes into a temporary file in the same directory,
// is flushed to the disk and only then renamed over the target, and the
// directory itself is flushed so that the rename lasts. A failed or
// interrupted write leaves any earlier file whole.
//
// ReadUserFile reads a regular file of bounded size whole. Failures come back
// as a short text for the user: the system's own error text (strerror) where
// the system refused, or a sentence of ours for a directory, a file that is
// not a regular file, or one that is too large.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::platform {

// The home directory: $HOME when it is set and not empty, otherwise the
// password database's entry for the user; empty when neither is known.
std::string HomeDirectory();

// `name` with a leading "~/" replaced by `home` and a "/"; any other name
// unchanged. REQUIRES: home is not empty when name starts with "~/".
std::string ResolveUserPath(std::string_view name, std::string_view home);

// True when something, even a dangling symbolic link, has the name `path`.
bool PathExists(const std::string& path);

// Replaces the file at `path` with `contents`, atomically. A new file gets
// the permissions a newly created file gets (0666 less the umask); a file
// that is replaced keeps its permission bits. Returns nothing on success,
// else the reason, e.g. "Permission denied".
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents);

struct ReadOutcome {
  std::optional<std::string> contents;  // the whole file, when it could be read
  std::string error;                    // why not, otherwise
};

// Reads the regular file at `path` whole, refusing a directory, anything
// that is not a regular file (a device, a pipe) and a file of more than
// `maxBytes` bytes. Opening never blocks.
ReadOutcome ReadUserFile(const std::string& path, std::size_t maxBytes);

}  // namespace quillmark::platform
