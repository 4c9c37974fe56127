// Temporary files: the half-written files a signal must not leave behind.
//
// While a careful write is under way, its temporary file's name is held in
// one of a fixed number of slots, so that a signal handler can remove every
// such file without allocating or locking: RemoveTemporaryFiles only reads
// the slots and unlinks. Several threads may register and unregister at once.
// When every slot is taken a further file is not registered, and a signal
// would leave that one behind, as it would have without the registry.
//
// InstallTemporaryFileCleanup makes SIGINT, SIGTERM and SIGHUP remove the
// registered files and then end the process by the signal itself, so the
// exit status is the signal's, as a shell expects.
#pragma once

#include <cstddef>

namespace quillmark::platform {

inline constexpr std::size_t kTemporaryFileSlots = 128;

// Holds `path` for RemoveTemporaryFiles; returns its slot, or -1 when no slot
// is free or the name is too long to be held.
// REQUIRES: `path` names a file this process made and may remove.
int RegisterTemporaryFile(const char* path);

// Frees the slot RegisterTemporaryFile returned; -1 is allowed and ignored.
void UnregisterTemporaryFile(int slot);

// Unlinks every registered file. Async-signal-safe. The slots stay taken:
// their owners unregister them as usual.
void RemoveTemporaryFiles();

// For SIGINT, SIGTERM and SIGHUP, unless the process was started with the
// signal ignored: a handler that calls RemoveTemporaryFiles, restores the
// default action and raises the signal again.
void InstallTemporaryFileCleanup();

}  // namespace quillmark::platform
