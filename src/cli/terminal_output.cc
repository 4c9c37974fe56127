#include "cli/terminal_output.h"

#include <errno.h>
#include <fcntl.h>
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
#include <string>
#include <vector>

extern char** environ;

namespace quillmark::cli {
namespace {

constexpr std::array<int, Pager::kPagerSignalCount> kPagerSignals = {SIGINT, SIGQUIT, SIGPIPE};
// A pager command of these characters alone is words the shell would not change.
constexpr std::string_view kPlainCommandCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./,:+@% \t";
constexpr std::string_view kBlanks = " \t";
// The shell's exit statuses for a command it could not find or run.
constexpr int kShellNotFound = 127;
constexpr int kShellNotExecutable = 126;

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
  const std::string& line = *command;
  std::vector<std::string> words;
  if (line.find_first_not_of(kPlainCommandCharacters) == std::string::npos) {
    for (std::size_t start = line.find_first_not_of(kBlanks); start != std::string::npos;) {
      const std::size_t end = line.find_first_of(kBlanks, start);
      words.push_back(line.substr(start, end - start));
      start = line.find_first_not_of(kBlanks, end);
    }
    if (words.empty()) return;
  } else {
    byShell_ = true;
    words = {"sh", "-c", line};
  }
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  setenv("LESS", "FRX", 0);
  setenv("LV", "-c", 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  pid_t pid = -1;
  // The C library reports a program that cannot be run as the spawn's own
  // failure, not as a child that ends at once.
  const int spawned =
      byShell_
          ? posix_spawn(&pid, "/bin/sh", &actions, nullptr, arguments.data(), environ)
          : posix_spawnp(&pid, arguments.front(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned == 0) savedOutput_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (spawned != 0 || savedOutput_ < 0 || dup2(fds[1], STDOUT_FILENO) < 0) {
    close(fds[1]);
    if (spawned == 0) waitpid(pid, nullptr, 0);  // it reads the end of its input at once
    if (savedOutput_ >= 0) close(savedOutput_);
    savedOutput_ = -1;
    return;
  }
  close(fds[1]);
  pid_ = pid;
  // The break and quit keys reach the whole process group; they are meant
  // for the pager. A pager that quits early is the user's choice: the writes
  // after it fail, and the program goes on.
  for (std::size_t i = 0; i < kPagerSignals.size(); ++i) {
    previousHandlers_[i] = std::signal(kPagerSignals[i], SIG_IGN);
  }
}

int Pager::Stop() {
  std::fflush(stdout);
  // Our own output back in place closes the pipe: the pager reads its end.
  dup2(savedOutput_, STDOUT_FILENO);
  close(savedOutput_);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  pid_ = -1;
  for (std::size_t i = 0; i < kPagerSignals.size(); ++i) {
    std::signal(kPagerSignals[i], previousHandlers_[i]);
  }
  return status;
}

Pager::End Pager::Finish() {
  if (pid_ < 0) return {Result::kNotStarted, {}};
  const int status = Stop();
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == 0) return {Result::kShown, {}};
    if (byShell_ && (code == kShellNotFound || code == kShellNotExecutable)) {
      return {Result::kNotStarted, {}};
    }
    return {Result::kFailed, "exited with status " + std::to_string(code)};
  }
  const int signo = WTERMSIG(status);
  return {Result::kFailed,
          "ended by signal " + std::to_string(signo) + " (" + strsignal(signo) + ")"};
}

Pager::~Pager() {
  if (pid_ >= 0) Stop();
}

}  // namespace quillmark::cli
