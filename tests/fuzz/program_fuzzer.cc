// Fuzz target: an arbitrary key stream fed to the whole program, headless,
// from start to the end of the stream (which presses the break key).
//
// Input bytes are keys: a zero byte and the byte after it are one extended
// key (0, scan code); any other byte is an ordinary key. Whenever the main
// menu waits for a key, the window stack must hold only the main menu window
// and the screen must equal the main screen of a clean run with the marker
// on the current item. The run's working directory is a scratch directory,
// so the file commands write there.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/program.h"
#include "winkit/window_stack.h"

namespace {

using quillmark::platform::HeadlessBackend;
using quillmark::platform::KeyPress;
using quillmark::platform::Machine;

constexpr int kMenuItems = 6;

bool AtMainMenu() {
  const auto& top = quillmark::winkit::TopWindow();
  return quillmark::winkit::WindowDepth == 1 && top.Top == 9 && top.Left == 28;
}

std::vector<std::uint8_t> Page(const Machine& machine) {
  const std::uint8_t* page = machine.VisiblePage();
  return {page, page + quillmark::platform::kPageBytes};
}

// Captures the main screen, with the marker on each item in turn, from a
// clean run that walks the marker down the menu.
class ReferenceBackend : public HeadlessBackend {
 public:
  std::array<std::vector<std::uint8_t>, kMenuItems + 1> screens;

  void ReadKeys(Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout.count() < 0 && AtMainMenu()) {
      int item = quillmark::shell::MainMenu.CurrentItem;
      if (item >= 1 && item <= kMenuItems && screens[item].empty()) screens[item] = Page(machine);
    }
    HeadlessBackend::ReadKeys(machine, timeout);
  }
};

// Checks the invariants at every wait of the main menu.
class CheckingBackend : public HeadlessBackend {
 public:
  explicit CheckingBackend(const ReferenceBackend& reference) : reference_(reference) {}

  void ReadKeys(Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout.count() < 0 && quillmark::winkit::WindowDepth <= 1) {
      if (!AtMainMenu() && quillmark::winkit::WindowDepth == 1) Fail("a stray window is open at the menu");
      if (AtMainMenu()) {
        int item = quillmark::shell::MainMenu.CurrentItem;
        if (item < 1 || item > kMenuItems) Fail("the menu waits with no current item");
        if (Page(machine) != reference_.screens[item]) Fail("the main screen is not as drawn");
      }
    }
    HeadlessBackend::ReadKeys(machine, timeout);
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
  const ReferenceBackend& reference_;
};

// A fresh machine with two keys typed ahead, which end the splash and the
// title picture at once: the fuzzer's time goes to the menus, not to the
// start-up waits' polling.
void StartMachine(HeadlessBackend& backend) {
  quillmark::platform::ResetMachine(quillmark::platform::AdapterModel::kVga, 3);
  backend.TypeNow(KeyPress{' ', 0});
  backend.TypeNow(KeyPress{' ', 0});
}

const ReferenceBackend& Reference() {
  static const ReferenceBackend* reference = [] {
    auto* backend = new ReferenceBackend;
    StartMachine(*backend);
    backend->Type(" ");  // past the notice
    for (int i = 1; i < kMenuItems; ++i) backend->TypeExtended(quillmark::platform::scan::kDown);
    quillmark::platform::RunWithBackend(*backend, quillmark::shell::RunProgram);
    for (int item = 1; item <= kMenuItems; ++item) {
      if (backend->screens[item].empty()) {
        std::fprintf(stderr, "reference run missed item %d\n", item);
        std::abort();
      }
    }
    return backend;
  }();
  return *reference;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char scratch[] = "/tmp/quillmark-fuzz-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) {
    std::perror("quillmark fuzzer: scratch directory");
    std::abort();
  }
  Reference();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingBackend backend(Reference());
  StartMachine(backend);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (i + 1 < size) backend.TypeExtended(data[++i]);
    } else {
      backend.Type(KeyPress{data[i], 0});
    }
  }
  quillmark::platform::RunWithBackend(backend, quillmark::shell::RunProgram);
  return 0;
}
