#include "platform/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace quillmark::platform {
namespace {

// A slot is taken (kFilling) before its name is copied in and marked
// kHeld after, so a handler never reads a name half-written.
enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler must not wait for a lock");

std::array<Slot, kTemporaryFileSlots> Slots;

constexpr std::array kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

void OnCleanupSignal(int signo) {
  const int savedErrno = errno;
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

}  // namespace

int RegisterTemporaryFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    int expected = kFree;
    if (!Slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
      continue;
    }
    std::memcpy(Slots[i].path, path, length + 1);
    Slots[i].state.store(kHeld, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void UnregisterTemporaryFile(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= Slots.size()) return;
  Slots[static_cast<std::size_t>(slot)].state.store(kFree, std::memory_order_release);
}

void RemoveTemporaryFiles() {
  for (Slot& slot : Slots) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  }
}

void InstallTemporaryFileCleanup() {
  for (const int signo : kCleanupSignals) {
    struct sigaction current {};
    if (sigaction(signo, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnCleanupSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
  }
}

}  // namespace quillmark::platform
