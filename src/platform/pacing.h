// Pacing: real time for the program's counted waits.
//
// The program waits by counting: a polling loop of so many passes, or an idle
// of so many empty turns. On a terminal these are mapped to real time, each by
// one constant, and the time is slept in the keyboard wait, so a key ends the
// sleep at once and nothing spins. The headless backend does not sleep.
#pragma once

#include <chrono>

namespace quillmark::platform {

// Real time of one pass of a counted polling wait: 29000 passes last about 3 s.
inline constexpr std::chrono::nanoseconds kCountedPassTime{103'000};
// Real time of one idle turn: 500 turns last about 20 ms.
inline constexpr std::chrono::nanoseconds kIdleTurnTime{40'000};

// Called once per pass of a counted polling wait, after its keyboard poll.
// Passes are gathered and slept in batches in the keyboard wait.
void PaceCountedPass();

// Shows the screen, then idles for `turns` idle turns in the keyboard wait
// (a key that arrives is kept for the next reader and ends the idle).
// A count of no turns (or fewer) only shows the screen.
void IdleTurns(int turns);

// Forgets the passes gathered so far; RunWithBackend calls it as a run starts,
// so every run paces its waits alike.
void ResetPacing();

}  // namespace quillmark::platform
