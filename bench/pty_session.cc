/*
 * Drives a program through the master side of a pseudo-terminal and samples its figures from
 * /proc. WaitFor, Drain and Type all read through ReadSome, which stamps each read and appends the
 * bytes to output_, so text taken in by one call can still be found by a later WaitFor. Output is
 * taken in only during these calls; between them it waits in the terminal. Stats and Mappings read
 * /proc afresh on each call and need the process to be still there.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillmark::bench {

PtySession::PtySession(const std::vector<std::string>& argv, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // Taken before the fork, so times measured from started() include the fork and exec.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror(args[0]);
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    // The kill comes first so that waitpid does not wait for a program that would run on.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtySession::ReadSome(std::chrono::milliseconds wait, std::string& into,
                          Clock::time_point& last) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[65536];
  ssize_t n = read(master_, buffer, sizeof buffer);
  // Linux fails the master's read with EIO once the program's side is closed, so an error counts
  // as the end, like 0. `last` then keeps the time of the previous successful read.
  if (n <= 0) return false;
  last = Clock::now();
  lastRead_ = last;
  // The zero time point stands for "nothing received yet", so only the first read sets this.
  if (firstOutput_ == Clock::time_point{}) firstOutput_ = last;
  into.append(buffer, static_cast<std::size_t>(n));
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtySession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::string ignored;
  Clock::time_point last;
  for (;;) {
    // Searching the kept output, not just the newest read, finds text split across two reads. It
    // also comes before the deadline check, so text already received is found even with a limit of
    // 0.
    const std::size_t at = output_.find(text, searchFrom_);
    if (at != std::string::npos) {
      searchFrom_ = at + text.size();
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    ReadSome(left, ignored, last);
  }
}

std::string PtySession::Drain(std::chrono::milliseconds quiet) {
  std::string got;
  Clock::time_point last;
  // Each read restarts the wait, so `quiet` bounds the gap between reads, not the whole call.
  while (ReadSome(quiet, got, last)) {}
  return got;
}

// Output still unread from before the keys would be counted as part of the reply, so call Drain
// first.
Reply PtySession::Type(const std::string& keys, std::chrono::milliseconds quiet) {
  Reply reply;
  const auto written = Clock::now();
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("write to the terminal failed");
  }
  Clock::time_point last = written;
  while (ReadSome(quiet, reply.bytes, last)) {}
  // The closing quiet period is left out: with reads 3 and 5 ms after the write and a `quiet` of
  // 50 ms, the latency is 5 ms though the call takes about 55. With no reply it is 0.
  reply.latency = last - written;
  return reply;
}

ProcessStats PtySession::Stats() const {
  ProcessStats stats;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), {});
  // Fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream fields(content.substr(content.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Counting starts at 3 because the pid and the command name, fields 1 and 2, were cut off above.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  const long ticks = sysconf(_SC_CLK_TCK);
  // Times come in clock ticks: at 100 a second, 7 ticks give 70000 microseconds, and shorter
  // differences than 10 ms do not show.
  stats.cpu = std::chrono::microseconds((utime + stime) * 1'000'000 / ticks);
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    auto value = [&] { return std::stol(line.substr(line.find(':') + 1)); };
    // rfind from position 0 matches only at the line's start, so the "nonvoluntary" line is not
    // counted here too.
    if (line.rfind("voluntary_ctxt_switches", 0) == 0) stats.contextSwitches += value();
    if (line.rfind("nonvoluntary_ctxt_switches", 0) == 0) stats.contextSwitches += value();
    if (line.rfind("VmHWM", 0) == 0) stats.peakResidentKiB = value();
  }
  std::ifstream rollup("/proc/" + std::to_string(pid_) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    const bool dirty = line.rfind("Private_Dirty:", 0) == 0;
    if (!dirty && line.rfind("Private_Clean:", 0) != 0) continue;
    const long kib = std::stol(line.substr(line.find(':') + 1));
    stats.privateKiB += kib;
    if (dirty) stats.privateDirtyKiB += kib;
  }
  return stats;
}

std::vector<Mapping> PtySession::Mappings() const {
  std::vector<Mapping> mappings;
  std::ifstream smaps("/proc/" + std::to_string(pid_) + "/smaps");
  for (std::string line; std::getline(smaps, line);) {
    // A mapping's line: "start-end perms offset device inode [path]"; its
    // figures follow as "Name: value kB".
    const std::size_t dash = line.find('-');
    const std::size_t colon = line.find(':');
    // The device field ("08:01") also holds a colon, so the test is which comes first: a mapping's
    // dash precedes any colon.
    if (dash != std::string::npos && (colon == std::string::npos || dash < colon) &&
        std::isxdigit(static_cast<unsigned char>(line[0]))) {
      Mapping mapping;
      std::istringstream fields(line);
      std::string range, offset, device, inode;
      fields >> range >> mapping.permissions >> offset >> device >> inode;
      // The rest of the line is taken whole, since a path may hold blanks.
      std::getline(fields >> std::ws, mapping.path);
      mapping.start = std::stoul(range.substr(0, dash), nullptr, 16);
      mapping.end = std::stoul(range.substr(dash + 1), nullptr, 16);
      mappings.push_back(mapping);
    } else if (line.rfind("Private_Dirty:", 0) == 0 && !mappings.empty()) {
      // A figure belongs to the mapping line last seen above it, hence back().
      mappings.back().privateDirtyKiB = std::stol(line.substr(colon + 1));
    }
  }
  return mappings;
}

}  // namespace quillmark::bench
