// Helpers of the data-entry tests: key scripts written as runs of ordinary
// keys and single extended keys, a backend that keeps the screen of every key
// wait, and cell readers of the emulated screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/machine.h"

namespace quillmark::entry::testing {

// One step of a key script: a run of ordinary keys, or one extended key
// given by its scan code.
using KeyStep = std::variant<std::string_view, std::uint8_t>;
using KeyScript = std::vector<KeyStep>;

inline void TypeScript(platform::HeadlessBackend& backend, const KeyScript& script) {
  for (const KeyStep& step : script) {
    if (const auto* keys = std::get_if<std::string_view>(&step)) {
      backend.Type(*keys);
    } else {
      backend.TypeExtended(std::get<std::uint8_t>(step));
    }
  }
}

// A headless backend that keeps a copy of the machine at every blocking key
// wait: the screens as the user saw them, one per key read. When a script
// runs out, the last one is the screen just before the break key ends the
// run (the break itself writes "^C" into it).
class WaitRecorder : public platform::HeadlessBackend {
 public:
  const std::vector<platform::Machine>& waits() const { return waits_; }

  void ReadKeys(platform::Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout.count() < 0) waits_.push_back(machine);
    HeadlessBackend::ReadKeys(machine, timeout);
  }

 private:
  std::vector<platform::Machine> waits_;
};

// `count` characters of the visible page from 1-based screen row and column.
inline std::string CellText(const platform::Machine& machine, int row, int column, int count) {
  std::string text;
  const std::uint8_t* page = machine.VisiblePage();
  for (int c = column; c < column + count; ++c) {
    text += static_cast<char>(page[((row - 1) * platform::kScreenColumns + (c - 1)) * 2]);
  }
  return text;
}

inline std::uint8_t CellAttr(const platform::Machine& machine, int row, int column) {
  return machine.VisiblePage()[((row - 1) * platform::kScreenColumns + (column - 1)) * 2 + 1];
}

// True when the `count` cells from (row, column) all have attribute `attr`.
inline bool CellsHaveAttr(const platform::Machine& machine, int row, int column, int count,
                          std::uint8_t attr) {
  for (int c = column; c < column + count; ++c) {
    if (CellAttr(machine, row, c) != attr) return false;
  }
  return true;
}

}  // namespace quillmark::entry::testing
