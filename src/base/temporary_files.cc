#include "base/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace quillmark::base {
namespace {

// A slot is taken (kFilling) before its name is copied in and marked kHeld
// after, so the handler never reads a name half-written.
enum SlotState : int { kFree, kFilling, kHeld };

static_assert(std::atomic<int>::is_always_lock_free, "the handler must not wait for a lock");

// The states apart from the names, and both initialized at compile time: the
// names' 512 KiB stay untouched pages until a file is held, and the handler
// reads only the states, half a kilobyte, to find the held ones.
constinit std::array<std::atomic<int>, kTemporaryFileSlots> SlotStates{};
constinit std::array<std::array<char, PATH_MAX>, kTemporaryFileSlots> SlotPaths{};
// The handler sets Ending, then waits until no thread is between making a
// file and holding its name; a thread that starts making one after that
// sees Ending and makes none.
std::atomic<int> Ending{0};
std::atomic<int> Making{0};
// How long the handler waits for those threads: long enough for a file to
// be made, short enough that a stuck file system does not keep the process.
constexpr long kMakingWaitTurns = 1L << 26;

constexpr std::array kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

sigset_t CleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signo : kCleanupSignals) sigaddset(&set, signo);
  return set;
}

int Hold(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < SlotStates.size(); ++i) {
    int expected = kFree;
    if (!SlotStates[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(SlotPaths[i].data(), path.c_str(), path.size() + 1);
    SlotStates[i].store(kHeld);
    return static_cast<int>(i);
  }
  return -1;
}

void OnCleanupSignal(int signo) {
  const int savedErrno = errno;
  Ending.store(1);
  for (long turn = 0; Making.load() != 0 && turn < kMakingWaitTurns; ++turn) {}
  RemoveTemporaryFiles();
  // The signal is blocked while its handler runs: raised again, it ends the
  // process by its default action as soon as the handler returns.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signo, &standard, nullptr);
  raise(signo);
  errno = savedErrno;
}

// Creates the file `pattern` names with its last six characters made up, as
// mkostemp does; but the file gets `mode` less the umask (the kernel applies
// it), so a new file needs no look at the umask. The descriptor, or -1 with
// errno set.
int CreateFile(std::string& pattern, mode_t mode) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr std::size_t kMadeUp = 6;
  thread_local std::mt19937_64 numbers{std::random_device{}()};
  const std::size_t at = pattern.size() - kMadeUp;
  // As many tries as mkostemp makes before it gives up.
  for (int tries = 0; tries < 238328; ++tries) {
    std::uint64_t bits = numbers();
    for (std::size_t i = at; i < pattern.size(); ++i, bits /= kLetters.size()) {
      pattern[i] = kLetters[bits % kLetters.size()];
    }
    const int fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TemporaryFile MakeTemporaryFile(const std::string& pattern, mode_t mode) {
  TemporaryFile file;
  // Not handled on this thread while the file is made: the handler would
  // wait for this very thread.
  const sigset_t blocked = CleanupSignals();
  sigset_t saved;
  pthread_sigmask(SIG_BLOCK, &blocked, &saved);
  Making.fetch_add(1);
  if (Ending.load() != 0) {
    errno = EINTR;
  } else {
    std::string name = pattern;
    file.fd = CreateFile(name, mode);
    if (file.fd >= 0) {
      file.path = std::move(name);
      file.slot = Hold(file.path);
    }
  }
  const int error = errno;
  Making.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  errno = error;
  return file;
}

void ReleaseTemporaryFile(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= SlotStates.size()) return;
  SlotStates[static_cast<std::size_t>(slot)].store(kFree);
}

void RemoveTemporaryFiles() {
  for (std::size_t i = 0; i < SlotStates.size(); ++i) {
    if (SlotStates[i].load() == kHeld) ::unlink(SlotPaths[i].data());
  }
}

void InstallTemporaryFileCleanup() {
  for (const int signo : kCleanupSignals) {
    struct sigaction current {};
    if (sigaction(signo, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnCleanupSignal;
    action.sa_mask = CleanupSignals();
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
  }
}

}  // namespace quillmark::base
