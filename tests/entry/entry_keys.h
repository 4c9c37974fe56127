// Helpers of the data-entry tests: key scripts written as runs of ordinary
// keys and single extended keys, and a reader of cell attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/machine.h"
#include "support/headless_run.h"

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

using quillmark::testing::CellAttr;
using quillmark::testing::CellText;
using quillmark::testing::WaitRecorder;

// True when the `count` cells from (row, column) all have attribute `attr`.
inline bool CellsHaveAttr(const platform::Machine& machine, int row, int column, int count,
                          std::uint8_t attr) {
  for (int c = column; c < column + count; ++c) {
    if (CellAttr(machine, row, c) != attr) return false;
  }
  return true;
}

}  // namespace quillmark::entry::testing
