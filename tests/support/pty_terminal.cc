/*
 * Joins a reader thread to the test's thread through received_ and ended_, both under mutex_. Read
 * moves bytes from the master into received_ and signals arrived_; Sync sends a marker down the
 * slave and takes what came before it. Hangup ends both sides, and the destructor calls it first
 * because join would otherwise wait for a reader blocked in poll.
 */
#include "support/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace quillmark::testing {
namespace {

// Must not occur in the backend's own output, or Sync would cut there.
constexpr std::string_view kMarker = "\x1b]quillmark-sync\x07";

winsize Size(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int columns) {
  int slave = -1;
  winsize size = Size(rows, columns);
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0 || pipe(wake_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  input_ = fdopen(slave, "r");
  // A duplicate descriptor lets each stream be closed by its own fclose.
  output_ = fdopen(dup(slave), "w");
  reader_ = std::thread([this] { Read(); });
}

PtyTerminal::~PtyTerminal() {
  Hangup();
  reader_.join();
  std::fclose(input_);
  std::fclose(output_);
  close(wake_[0]);
  close(wake_[1]);
}

void PtyTerminal::Read() {
  pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  char buffer[65536];
  for (;;) {
    // A signal such as the SIGWINCH from Resize can interrupt poll; it is simply tried again.
    if (poll(fds, 2, -1) < 0) continue;
    std::lock_guard lock(mutex_);
    // Tested under the lock, so the read below cannot use a master that Hangup has closed.
    if (fds[1].revents != 0 || ended_) return;  // hung up
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      ended_ = true;  // the slave side is closed
      arrived_.notify_all();
      return;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    arrived_.notify_all();
  }
}

std::string PtyTerminal::Sync() {
  // Goes straight to the descriptor, past output_'s buffer, so the backend must have flushed
  // before Sync.
  if (write(fileno(output_), kMarker.data(), kMarker.size()) !=
      static_cast<ssize_t>(kMarker.size())) {
    throw std::runtime_error("cannot write to the pseudo-terminal");
  }
  std::unique_lock lock(mutex_);
  std::size_t at = std::string::npos;
  arrived_.wait(lock, [&] {
    at = received_.find(kMarker);
    return at != std::string::npos || ended_;
  });
  if (at == std::string::npos) return std::exchange(received_, {});
  std::string sent = received_.substr(0, at);
  // Bytes behind the marker stay for the next Sync.
  received_.erase(0, at + kMarker.size());
  return sent;
}

void PtyTerminal::Type(std::string_view bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot type into the pseudo-terminal");
  }
}

void PtyTerminal::Resize(int rows, int columns) {
  winsize size = Size(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
  // The terminal is not this process's controlling terminal, so the kernel
  // does not send the signal itself.
  kill(getpid(), SIGWINCH);
}

void PtyTerminal::Hangup() {
  {
    std::lock_guard lock(mutex_);
    if (master_ < 0) return;
    close(master_);
    master_ = -1;
    ended_ = true;
    arrived_.notify_all();
  }
  // Closing the master need not wake a blocked poll; this byte does.
  const char stop = 0;
  if (write(wake_[1], &stop, 1) != 1) std::terminate();
}

}  // namespace quillmark::testing
