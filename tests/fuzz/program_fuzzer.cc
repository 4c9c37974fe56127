// Fuzz target: an arbitrary key stream fed to the whole program, headless,
// from start to the end of the stream (which presses the break key).
//
// Input bytes are keys: a zero byte and the byte after it are one extended
// key (0, scan code); any other byte is an ordinary key, except '/', which is
// never typed. Whenever the main menu waits for a key with its window alone on
// the stack, the screen must equal the main screen of a clean run with the
// marker on the current item; a run that quits must leave no window open and
// the farewell line behind; every run ends with exit code 0 (quit) or the
// break key's.
//
// Each run starts in an empty scratch directory and is the working directory
// only while the program runs (libFuzzer's own paths stay relative to the
// directory it was started in). With no '/' every file name the file commands
// get is one name in that directory, so nothing is written anywhere else.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/program.h"
#include "support/headless_backend.h"
#include "winkit/window_stack.h"

namespace {

using quillmark::platform::KeyPress;
using quillmark::platform::Machine;
using quillmark::testing::HeadlessBackend;

constexpr int kMenuItems = 6;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The main menu window alone on the stack: the menu's own waits.
bool AtMainMenu() {
  const auto& top = quillmark::winkit::TopWindow();
  return quillmark::winkit::WindowDepth() == 1 && top.Top == 9 && top.Left == 28 &&
         top.Height == 9 && top.Width == 20;
}

std::vector<std::uint8_t> Page(const Machine& machine) {
  const std::uint8_t* page = machine.VisiblePage().bytes();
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

// Checks the invariants at every wait of the main menu. A window a command
// leaves open would stand above the menu window at the menu's next wait; such
// a wait cannot be told from a command's own, so that fault is caught when
// the run quits (no window may be left then).
class CheckingBackend : public HeadlessBackend {
 public:
  explicit CheckingBackend(const ReferenceBackend& reference) : reference_(reference) {}

  void ReadKeys(Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout.count() < 0 && AtMainMenu()) {
      int item = quillmark::shell::MainMenu.CurrentItem;
      if (item < 1 || item > kMenuItems) Fail("the menu waits with no current item");
      if (Page(machine) != reference_.screens[item]) Fail("the main screen is not as drawn");
    }
    HeadlessBackend::ReadKeys(machine, timeout);
  }

 private:
  const ReferenceBackend& reference_;
};

// The state a new process has, on a fresh machine, so that a run does not
// depend on the runs before it and every finding replays alone. Two keys
// typed ahead end the splash and the title picture at once: the fuzzer's time
// goes to the menus, not to the start-up waits' polling.
void StartMachine(HeadlessBackend& backend) {
  quillmark::shell::ResetProgram();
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

// The directory the fuzzer was started in, and the scratch directory: in
// memory where the system has /dev/shm, since the file commands flush every
// file they write to the disk, and on a disk that costs more than the run.
int StartDirectory = -1;
std::string Scratch;

// Runs the program with the scratch directory as the working directory, then
// empties the scratch directory.
int RunInScratch(HeadlessBackend& backend) {
  if (chdir(Scratch.c_str()) != 0) Fail("cannot enter the scratch directory");
  const int exitCode = quillmark::platform::RunWithBackend(backend, quillmark::shell::RunProgram);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
  if (fchdir(StartDirectory) != 0) Fail("cannot return to the start directory");
  return exitCode;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (StartDirectory < 0) Fail("cannot open the start directory");
  char inMemory[] = "/dev/shm/quillmark-fuzz-XXXXXX";
  char onDisk[] = "/tmp/quillmark-fuzz-XXXXXX";
  if (mkdtemp(inMemory) != nullptr) {
    Scratch = inMemory;
  } else if (mkdtemp(onDisk) != nullptr) {
    Scratch = onDisk;
  } else {
    Fail("no scratch directory");
  }
  std::atexit([] { rmdir(Scratch.c_str()); });
  Reference();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingBackend backend(Reference());
  StartMachine(backend);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (i + 1 < size) backend.TypeExtended(data[++i]);
    } else if (data[i] != '/') {
      backend.Type(KeyPress{data[i], 0});
    }
  }
  const int exitCode = RunInScratch(backend);
  if (exitCode == 0) {
    if (quillmark::winkit::WindowDepth() != 0) Fail("the program quit with a window open");
    const std::vector<std::string> farewell{std::string(quillmark::shell::kFarewellLine)};
    if (backend.linesLeft() != farewell) Fail("the program quit without leaving the farewell line");
  } else if (exitCode != quillmark::platform::kExitBreak) {
    Fail("the program ended with an unexpected exit code");
  }
  return 0;
}
