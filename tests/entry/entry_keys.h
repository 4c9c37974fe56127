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
using quillmark::testing::CellsHaveAttr;
using quillmark::testing::CellText;
using quillmark::testing::KeyScript;
using quillmark::testing::KeyStep;
using quillmark::testing::TypeScript;
using quillmark::testing::WaitRecorder;

}  // namespace quillmark::entry::testing
