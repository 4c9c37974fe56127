// A launcher: commands run and measured from a small process of their own.
//
// A child's peak memory as the system reports it (ru_maxrss) counts what the
// process that forked it held up to its exec. Forked from a benchmark that
// holds long lists of names or large buffers, every command would seem larger
// than it is; a Launcher forks, while the benchmark is still small, a process
// that runs each command asked of it and sends back what it measured.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quillmark::bench {

struct Measured {
  double seconds = 0;     // wall time
  double cpuSeconds = 0;  // user and system time: what the command itself took
  long peakKiB = 0;
  int status = -1;  // the exit status, 128 + the signal for a signal
};

class Launcher {
 public:
  // REQUIRES: the process holds little yet.
  Launcher();
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Runs `arguments` (the program found on PATH) with standard output to
  // /dev/null and standard error kept, and measures it.
  Measured Run(const std::vector<std::string>& arguments) const;

 private:
  void Serve() const;

  int requests_[2] = {-1, -1};
  int replies_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace quillmark::bench
