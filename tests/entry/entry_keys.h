// Helpers of the data-entry tests: the shared key scripts and cell readers,
// and a check of a run of cell attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/headless_backend.h"
#include "support/headless_run.h"

namespace quillmark::entry::testing {

using quillmark::testing::CellAttr;
using quillmark::testing::CellText;
using quillmark::testing::KeyScript;
using quillmark::testing::KeyStep;
using quillmark::testing::TypeScript;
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
