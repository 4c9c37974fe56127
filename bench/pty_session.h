// PtySession: a program run on a pseudo-terminal, as a user's terminal runs it.
//
// The harness writes keys to the terminal's master side and reads everything
// the program sends back, with timestamps, so a benchmark can tell how long a
// keystroke took to be answered and how many bytes the answer cost. The
// process's CPU time, context switches and memory are read from /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quillmark::bench {

using Clock = std::chrono::steady_clock;

struct ProcessStats {
  std::chrono::microseconds cpu{0};  // user + system
  long contextSwitches = 0;          // voluntary + involuntary: the process's wakeups
  long peakResidentKiB = 0;
  // The memory no other process shares: Private_Clean + Private_Dirty. The
  // clean part is pages of files (the program's code) that no other process
  // maps at the moment, so another instance running makes it shared.
  long privateKiB = 0;
  long privateDirtyKiB = 0;
};

// One mapping of the process's memory, as /proc/PID/smaps lists it.
struct Mapping {
  unsigned long start = 0, end = 0;
  std::string permissions;  // "rw-p", ...
  std::string path;         // empty for anonymous memory; "[heap]", "[stack]", ...
  long privateDirtyKiB = 0;
};

struct Reply {
  std::string bytes;
  Clock::duration latency{};  // from the key written to the last byte of the reply
};

class PtySession {
 public:
  // Starts argv[0] with `argv` on a new 80x25 terminal with TERM=xterm-256color.
  explicit PtySession(const std::vector<std::string>& argv, int rows = 25, int columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until `text` has appeared in the output that came after the end of
  // the last text found (or `limit` passed; then returns false). All output
  // read, by any call, is kept in output().
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit);
  // Reads until nothing has arrived for `quiet`; returns what arrived.
  std::string Drain(std::chrono::milliseconds quiet);
  // Writes `keys`, then reads the reply until the terminal is quiet for `quiet`.
  Reply Type(const std::string& keys, std::chrono::milliseconds quiet);

  ProcessStats Stats() const;
  std::vector<Mapping> Mappings() const;
  Clock::time_point started() const { return started_; }
  const std::string& output() const { return output_; }
  // Time of the first byte the program sent.
  Clock::time_point firstOutput() const { return firstOutput_; }
  // Time of the last read that got something.
  Clock::time_point lastRead() const { return lastRead_; }

 private:
  // Reads what is available within `wait`; returns false on timeout or end.
  bool ReadSome(std::chrono::milliseconds wait, std::string& into, Clock::time_point& last);

  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_;
  Clock::time_point firstOutput_{};
  Clock::time_point lastRead_{};
  std::string output_;
  std::size_t searchFrom_ = 0;
};

}  // namespace quillmark::bench
