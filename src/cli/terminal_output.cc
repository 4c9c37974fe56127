#include "cli/terminal_output.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace quillmark::cli {
namespace {

// Writes all of `text` to `fd`; false when a write fails.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The signal dispositions kept while the pager runs, given back after.
class PagerSignals {
 public:
  PagerSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
    sigaction(SIGPIPE, &ignore, &pipe_);
  }
  ~PagerSignals() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGPIPE, &pipe_, nullptr);
  }
  PagerSignals(const PagerSignals&) = delete;
  PagerSignals& operator=(const PagerSignals&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
  struct sigaction pipe_ {};
};

bool WriteThroughPager(std::string_view text, const std::string& command) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  setenv("LESS", "FRX", 0);
  setenv("LV", "-c", 0);

  // The pager gets the default dispositions back, whatever ours are.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);

  const PagerSignals signals;
  char sh[] = "sh", dashC[] = "-c";
  std::string line = command;
  char* arguments[] = {sh, dashC, line.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    errno = spawned;
    return false;
  }

  const bool written = WriteAll(fds[1], text) || errno == EPIPE;
  const int writeError = errno;
  close(fds[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  errno = writeError;
  return written;
}

}  // namespace

std::optional<ColourMode> ParseColourMode(std::string_view word) {
  if (word == "auto") return ColourMode::kAuto;
  if (word == "always") return ColourMode::kAlways;
  if (word == "never") return ColourMode::kNever;
  return std::nullopt;
}

bool UseColour(ColourMode mode, bool toTerminal, const char* noColor, const char* term) {
  switch (mode) {
    case ColourMode::kAlways: return true;
    case ColourMode::kNever: return false;
    case ColourMode::kAuto: break;
  }
  if (!toTerminal) return false;
  if (noColor != nullptr && *noColor != '\0') return false;
  return term != nullptr && std::strcmp(term, "dumb") != 0;
}

std::optional<std::string> PagerCommand(bool toTerminal, int lines, int screenRows,
                                        const char* pager) {
  if (!toTerminal || lines <= screenRows) return std::nullopt;
  if (pager == nullptr) return std::string(kDefaultPager);
  if (*pager == '\0' || std::strcmp(pager, "cat") == 0) return std::nullopt;
  return std::string(pager);
}

std::optional<TerminalSize> OutputTerminal() {
  if (!isatty(STDOUT_FILENO)) return std::nullopt;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{80, 24};
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool WriteOutput(std::string_view text, const std::optional<std::string>& pager) {
  if (pager) return WriteThroughPager(text, *pager);
  return WriteAll(STDOUT_FILENO, text);
}

}  // namespace quillmark::cli
