// Pacing of the counted waits on a real terminal backend (a pseudo-terminal):
// the splash's wait of 29000 polling passes, the opening effect's 14 idle
// steps of 500 turns, and a key that ends a counted wait part-way.
//
// Targets: 29000 passes last about 3 s (2.7 to 3.3 s); 500 idle turns about
// 20 ms; the program's thread uses under 2% of a CPU during a counted wait; a
// typed key ends the wait within 50 ms. Missed targets make the run fail.
// With --quick (the CTest smoke run) the waits are a tenth as long and only
// reported.
#include <sys/resource.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/pacing.h"
#include "platform/program_end.h"
#include "support/pty_terminal.h"
#include "terminal/terminal_backend.h"

namespace quillmark::platform {
namespace {

using terminal::TerminalBackend;

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// CPU time of the calling thread: the program's, not the pty reader's.
Seconds ThreadCpu() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) {
    return Seconds(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Measured {
  Seconds wall{0}, cpu{0};
  int passes = 0;
};

// Wall and thread CPU time of `body`, which returns the passes it counted.
template <typename Body>
Measured Time(Body body) {
  const Clock::time_point start = Clock::now();
  const Seconds cpuStart = ThreadCpu();
  Measured m;
  m.passes = body();
  m.wall = Clock::now() - start;
  m.cpu = ThreadCpu() - cpuStart;
  return m;
}

// The splash's loop: poll, count, pace.
int CountedWait(int limit) {
  int counter = 0;
  while (!KeyWaiting() && counter < limit) {
    ++counter;
    PaceCountedPass();
  }
  return counter;
}

bool Check(bool met, const char* what) {
  if (!met) std::printf("  TARGET MISSED: %s\n", what);
  return met;
}

int Run(bool quick) {
  testing::PtyTerminal terminal;
  TerminalBackend::Options options;
  options.input = terminal.input();
  options.output = terminal.output();
  options.terminalType = "xterm-256color";
  std::string error;
  std::unique_ptr<TerminalBackend> backend = TerminalBackend::Open(options, error);
  if (!backend) {
    std::fprintf(stderr, "pacing_bench: %s\n", error.c_str());
    return 1;
  }
  const int passes = quick ? 2900 : 29000;
  const int idleSteps = quick ? 2 : 14;
  Measured wait, idle, interrupted;
  RunWithBackend(*backend, [&] {
    StartConsole();
    WriteText("Pacing");
    wait = Time([&] { return CountedWait(passes); });
    idle = Time([&] {
      for (int step = 0; step < idleSteps; ++step) IdleTurns(500);
      return 0;
    });
    // A key typed a tenth of the way in; the wait sees it at its next poll.
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(quick ? 30 : 300));
      terminal.Type(" ");
    });
    interrupted = Time([&] { return CountedWait(passes); });
    typist.join();
  });

  const double cpuShare = wait.cpu / wait.wall;
  const Seconds perIdleStep = idle.wall / idleSteps;
  const double fullPassTime = 29000 * (wait.wall.count() / passes);
  std::printf("counted wait: %d passes in %.3f s (29000 passes: %.3f s), CPU %.3f s = %.2f%%\n",
              wait.passes, wait.wall.count(), fullPassTime, wait.cpu.count(), 100 * cpuShare);
  std::printf("idle: %d steps of 500 turns in %.1f ms, %.1f ms each\n", idleSteps,
              1000 * idle.wall.count(), 1000 * perIdleStep.count());
  const double keyAt = quick ? 0.03 : 0.3;
  std::printf("key typed after %.0f ms ended the wait after %.1f ms (%d passes)\n", 1000 * keyAt,
              1000 * interrupted.wall.count(), interrupted.passes);
  if (quick) return 0;
  bool met = true;
  met &= Check(wait.wall.count() > 2.7 && wait.wall.count() < 3.3, "29000 passes in 2.7 to 3.3 s");
  met &= Check(cpuShare < 0.02, "under 2% CPU during a counted wait");
  met &= Check(perIdleStep.count() > 0.018 && perIdleStep.count() < 0.026,
               "500 idle turns in about 20 ms");
  met &= Check(interrupted.wall.count() < keyAt + 0.05 && interrupted.passes < passes,
               "a key ends the wait within 50 ms");
  return met ? 0 : 1;
}

}  // namespace
}  // namespace quillmark::platform

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  return quillmark::platform::Run(quick);
}
