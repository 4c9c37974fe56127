#include "cli/terminal_output.h"

#include <errno.h>
#include <langinfo.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace quillmark::cli {
namespace {

constexpr std::array<int, Pager::kPagerSignalCount> kPagerSignals = {SIGINT, SIGQUIT};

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

bool Utf8Output() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::optional<TerminalSize> OutputTerminal() {
  if (!isatty(STDOUT_FILENO)) return std::nullopt;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{80, 24};
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

Pager::Pager(const std::optional<std::string>& command) {
  if (!command) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  setenv("LESS", "FRX", 0);
  setenv("LV", "-c", 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  char sh[] = "sh", dashC[] = "-c";
  std::string line = *command;
  char* arguments[] = {sh, dashC, line.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned == 0) savedOutput_ = dup(STDOUT_FILENO);
  if (spawned != 0 || savedOutput_ < 0 || dup2(fds[1], STDOUT_FILENO) < 0) {
    close(fds[1]);
    if (spawned == 0) waitpid(pid, nullptr, 0);  // it reads the end of its input at once
    if (savedOutput_ >= 0) close(savedOutput_);
    savedOutput_ = -1;
    return;
  }
  close(fds[1]);
  pid_ = pid;
  // The break and quit keys reach the whole process group; they are meant for the pager.
  for (std::size_t i = 0; i < kPagerSignals.size(); ++i) {
    previousHandlers_[i] = std::signal(kPagerSignals[i], SIG_IGN);
  }
}

Pager::~Pager() {
  if (pid_ < 0) return;
  std::fflush(stdout);
  // Our own output back in place closes the pipe: the pager reads its end.
  dup2(savedOutput_, STDOUT_FILENO);
  close(savedOutput_);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
  for (std::size_t i = 0; i < kPagerSignals.size(); ++i) {
    std::signal(kPagerSignals[i], previousHandlers_[i]);
  }
}

}  // namespace quillmark::cli
