// Helpers of the shell tests: a headless backend that keeps what the program
// showed (the screen and the window stack at every key wait, and every
// distinct frame), the start-up steps that come before the splash, and cell
// readers of the emulated screen.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/program.h"
#include "support/headless_backend.h"
#include "support/headless_run.h"
#include "winkit/frames.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace quillmark::shell::testing {

using quillmark::testing::PageBytes;

// The program at one blocking key read.
struct Wait {
  platform::Machine machine;
  int windowDepth;
  int menuItem;  // MainMenu.CurrentItem
  // The main menu is waiting: only its window is open.
  bool AtMainMenu() const { return windowDepth == 1 && menuItem >= 1; }
};

class Recorder : public quillmark::testing::HeadlessBackend {
 public:
  const std::vector<Wait>& waits() const { return waits_; }
  // The visible pages as the user saw them, each kept when it differs from
  // the one before, at every present and every keyboard read.
  const std::vector<std::vector<std::uint8_t>>& frames() const { return frames_; }

  std::vector<Wait> MenuWaits() const {
    std::vector<Wait> menu;
    for (const Wait& wait : waits_) {
      if (wait.AtMainMenu()) menu.push_back(wait);
    }
    return menu;
  }

  void Present(const platform::Machine& machine) override {
    KeepFrame(machine);
    HeadlessBackend::Present(machine);
  }

  void ReadKeys(platform::Machine& machine, std::chrono::microseconds timeout) override {
    KeepFrame(machine);
    if (timeout.count() < 0) {
      const bool menuOnTop = winkit::WindowDepth() == 1 && winkit::TopWindow().Top == 9 &&
                             winkit::TopWindow().Left == 28;
      waits_.push_back({machine, winkit::WindowDepth(), menuOnTop ? MainMenu.CurrentItem : 0});
    }
    HeadlessBackend::ReadKeys(machine, timeout);
  }

 private:
  void KeepFrame(const platform::Machine& machine) {
    std::vector<std::uint8_t> page = PageBytes(machine.VisiblePage());
    if (frames_.empty() || page != frames_.back()) frames_.push_back(std::move(page));
  }

  std::vector<Wait> waits_;
  std::vector<std::vector<std::uint8_t>> frames_;
};

// Runs `program` on a fresh machine of the given adapter and mode.
inline int RunOn(quillmark::testing::HeadlessBackend& backend, const std::function<void()>& program,
                 platform::AdapterModel model = platform::AdapterModel::kVga,
                 std::uint8_t mode = 3) {
  platform::ResetMachine(model, mode);
  return platform::RunWithBackend(backend, program);
}

// What the program does before its splash: console, backdrop, window kit,
// cursor hidden.
inline void StartUp() {
  platform::StartConsole();
  winkit::InitBackdrop();
  winkit::InitWindowKit();
  winkit::CursorOff();
}

// Two keys typed ahead end the splash and the title picture at once.
inline void SkipSplash(quillmark::testing::HeadlessBackend& backend) {
  backend.TypeNow({' ', 0});
  backend.TypeNow({' ', 0});
}

using quillmark::testing::CellText;

// True when every cell of the visible page is a blank in `attr`.
inline bool AllBlank(const platform::Machine& machine, std::uint8_t attr) {
  const platform::ConstPageView page = machine.VisiblePage();
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const std::uint8_t* cell = page.Cell(row, column);
      if (cell[0] != ' ' || cell[1] != attr) return false;
    }
  }
  return true;
}

// The main menu's marker: the two cells left of the items' text.
inline const std::string kMenuMarker = "\xCD\x10";

// The screen row of the main menu's marker, or 0 when it is not on one
// single item row.
inline int MarkerRow(const platform::Machine& machine) {
  int found = 0;
  for (int row = 10; row <= 15; ++row) {
    if (CellText(machine, row, 30, 2) == kMenuMarker) {
      if (found != 0) return 0;
      found = row;
    }
  }
  return found;
}

}  // namespace quillmark::shell::testing
