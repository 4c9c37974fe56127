#include "platform/pacing.h"

#include "platform/backend.h"
#include "platform/machine.h"

namespace quillmark::platform {
namespace {

// Counted passes are slept a batch at a time: one wait per ~10 ms keeps the
// process asleep between polls without a system call per pass.
constexpr int kPassesPerBatch = 100;

int PassesInBatch = 0;

// A timed keyboard wait of `time`, never shorter than a microsecond: a zero
// timeout would be a poll, not a wait.
void SleepInKeyboardWait(std::chrono::nanoseconds time) {
  Machine& machine = TheMachine();
  CurrentBackend().Present(machine);
  CurrentBackend().ReadKeys(machine, std::chrono::ceil<std::chrono::microseconds>(time));
}

}  // namespace

void ResetPacing() { PassesInBatch = 0; }

void PaceCountedPass() {
  if (++PassesInBatch < kPassesPerBatch) return;
  PassesInBatch = 0;
  SleepInKeyboardWait(kPassesPerBatch * kCountedPassTime);
}

void IdleTurns(int turns) {
  if (turns <= 0) {
    CurrentBackend().Present(TheMachine());
    return;
  }
  SleepInKeyboardWait(turns * kIdleTurnTime);
}

}  // namespace quillmark::platform
