#include "platform/backend.h"

namespace quillmark::platform {
namespace {

// The backend in force outside any run: it shows nothing and has no keys. A
// blocking read presses the break key, so a key wait ends instead of hanging.
class NoBackend : public Backend {
 public:
  void Present(const Machine&) override {}
  void ReadKeys(Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout < std::chrono::microseconds::zero()) machine.breakRequested = true;
  }
  void Beep() override {}
  void Close(const std::vector<std::string>&) override {}
};

NoBackend Fallback;
Backend* Current = &Fallback;

}  // namespace

Backend& CurrentBackend() { return *Current; }

Backend* SetCurrentBackend(Backend* backend) {
  Backend* previous = Current;
  Current = backend != nullptr ? backend : &Fallback;
  return previous;
}

}  // namespace quillmark::platform
