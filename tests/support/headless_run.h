// Test support: running code on a fresh emulated machine with the headless
// backend, and comparing the screen with golden screens.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/machine.h"
#include "support/headless_backend.h"

namespace quillmark::testing {

// A fresh machine (VGA, mode 3 unless told otherwise) and a headless backend.
class HeadlessRun {
 public:
  explicit HeadlessRun(platform::AdapterModel model = platform::AdapterModel::kVga,
                       std::uint8_t mode = 3);

  testing::HeadlessBackend& keys() { return backend_; }
  testing::HeadlessBackend& backend() { return backend_; }
  platform::Machine& machine() { return platform::TheMachine(); }

  // Runs `program` on the headless backend until it returns or ends the
  // program; returns the exit code.
  int Run(const std::function<void()>& program);

  std::vector<std::string> TextRows() const;
  std::vector<std::string> AttrRows() const;

 private:
  testing::HeadlessBackend backend_;
};

// A key script: runs of ordinary keys and single extended keys (scan codes).
using KeyStep = std::variant<std::string, std::uint8_t>;
using KeyScript = std::vector<KeyStep>;
void TypeScript(testing::HeadlessBackend& backend, const KeyScript& script);

// A headless backend that keeps a copy of the machine at every blocking key
// wait: the screens as the user saw them, one per key read. When a script
// runs out, the last one is the screen just before the break key ends the
// run (the break itself writes "^C" into it).
class WaitRecorder : public testing::HeadlessBackend {
 public:
  const std::vector<platform::Machine>& waits() const { return waits_; }

  void ReadKeys(platform::Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout.count() < 0) waits_.push_back(machine);
    HeadlessBackend::ReadKeys(machine, timeout);
  }

 private:
  std::vector<platform::Machine> waits_;
};

// The 4000 bytes of a screen page, to keep or compare.
std::vector<std::uint8_t> PageBytes(platform::ConstPageView page);

// `count` code page 437 characters of a screen page from 1-based row and
// column; the attribute of one cell.
std::string CellText(platform::ConstPageView page, int row, int column, int count);
std::string CellText(const platform::Machine& machine, int row, int column, int count);
std::uint8_t CellAttr(const platform::Machine& machine, int row, int column);
// True when the `count` cells from (row, column) all have attribute `attr`.
inline bool CellsHaveAttr(const platform::Machine& machine, int row, int column, int count,
                          std::uint8_t attr) {
  for (int c = column; c < column + count; ++c) {
    if (CellAttr(machine, row, c) != attr) return false;
  }
  return true;
}

// The screen as a golden text: 25 rows of glyphs, a blank line, 25 rows of
// attributes in hex.
std::string ScreenDump(const platform::Machine& machine);

// Compares the visible screen with tests/data/screens/<name>.txt. With
// QUILLMARK_UPDATE_GOLDEN=1 in the environment the file is written instead.
::testing::AssertionResult MatchesGoldenScreen(const platform::Machine& machine,
                                               const std::string& name);

}  // namespace quillmark::testing
