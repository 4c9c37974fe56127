#include "platform/program_end.h"

#include <utility>

#include "platform/pacing.h"

namespace quillmark::platform {
namespace {

// The end of a run, thrown by EndProgram and caught only by RunWithBackend.
// An exception is how the run ends because the end may come from any depth
// (a key wait deep inside a menu inside a window) and must still unwind every
// frame: saved-area buffers and other owned state are given back by their
// destructors, and the process lives on, so tests and the fuzzer can run
// many programs one after another. The type is private to this file, so no
// other code can catch it by name.
struct ProgramEnd {
  int exitCode;
  std::vector<std::string> linesLeft;
};

// Restores the backend that was current before a run, however the run ends.
class CurrentBackendScope {
 public:
  explicit CurrentBackendScope(Backend& backend) : previous_(SetCurrentBackend(&backend)) {}
  ~CurrentBackendScope() { SetCurrentBackend(previous_); }
  CurrentBackendScope(const CurrentBackendScope&) = delete;
  CurrentBackendScope& operator=(const CurrentBackendScope&) = delete;

 private:
  Backend* previous_;
};

}  // namespace

void EndProgram(int exitCode, std::vector<std::string> linesLeft) {
  throw ProgramEnd{exitCode, std::move(linesLeft)};
}

int RunWithBackend(Backend& backend, const std::function<void()>& program) {
  CurrentBackendScope scope(backend);
  ResetPacing();
  ProgramEnd end{0, {}};
  try {
    program();
  } catch (ProgramEnd& ended) {
    end = std::move(ended);
  } catch (...) {
    // A fault that is not a program end still gives the user the terminal back.
    backend.Close({});
    throw;
  }
  backend.Close(end.linesLeft);
  return end.exitCode;
}

}  // namespace quillmark::platform
