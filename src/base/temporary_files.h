// Temporary files: the half-written files a signal must not leave behind.
//
// MakeTemporaryFile makes a file as mkostemp does, with the permissions it is
// given less the umask, and holds its name in one
// of a fixed number of slots until ReleaseTemporaryFile, so that a signal
// handler can remove every such file without allocating or locking:
// RemoveTemporaryFiles only reads the slots and unlinks. Several threads may
// make and release files at once; a file made on one thread while another
// handles the signal is removed too, never left behind. When every slot is
// taken a further file is still made, but not held, and a signal would leave
// that one behind.
//
// InstallTemporaryFileCleanup makes SIGINT, SIGTERM and SIGHUP remove the
// held files and then end the process by the signal itself, so the exit
// status is the signal's, as a shell expects.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace quillmark::base {

inline constexpr std::size_t kTemporaryFileSlots = 128;

struct TemporaryFile {
  int fd = -1;       // open for reading and writing; -1 when it failed (errno set)
  int slot = -1;     // its slot, -1 when none was free or the name is too long
  std::string path;  // the pattern with its last six characters filled in
};

// A new file named after `pattern`, whose name ends in "XXXXXX", opened
// close-on-exec, with `mode` less the umask. A signal being handled
// meanwhile makes it fail (EINTR).
TemporaryFile MakeTemporaryFile(const std::string& pattern, mode_t mode);

// Frees the slot MakeTemporaryFile gave; -1 is allowed and ignored. Called
// once the file is gone or has its final name.
void ReleaseTemporaryFile(int slot);

// Unlinks every held file. Async-signal-safe. The slots stay taken: their
// owners release them as usual.
void RemoveTemporaryFiles();

// For SIGINT, SIGTERM and SIGHUP, unless the process was started with the
// signal ignored: a handler that removes the held files, restores the
// default action and raises the signal again.
void InstallTemporaryFileCleanup();

}  // namespace quillmark::base
