/*
 * Checks how a program run starts and ends around a backend. RunWithBackend makes the backend
 * current, calls the program, closes the backend once and restores the one before, whether the
 * program returns, calls EndProgram or throws. EndProgram leaves by unwinding the stack, and its
 * code becomes the result of the innermost run.
 */
#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/headless_backend.h"

namespace quillmark::platform {
namespace {

// Counts how often the run closes it.
class ClosingBackend : public testing::HeadlessBackend {
 public:
  void Close(const std::vector<std::string>& linesLeft) override {
    ++closes;
    // Forwards to the base so that linesLeft() still reports what the run passed in.
    testing::HeadlessBackend::Close(linesLeft);
  }
  int closes = 0;
};

TEST(RunWithBackend, AProgramThatReturnsEndsWithZeroAndNoLines) {
  ClosingBackend backend;
  bool ran = false;
  EXPECT_EQ(RunWithBackend(backend, [&] { ran = true; }), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(backend.closes, 1);
  EXPECT_TRUE(backend.linesLeft().empty());
}

TEST(RunWithBackend, EndProgramUnwindsFromAnyDepth) {
  // Counts destructor calls, which shows that the stack is unwound and not abandoned.
  struct Guard {
    int& released;
    ~Guard() { ++released; }
  };
  ClosingBackend backend;
  int released = 0;
  bool after = false;
  std::function<void(int)> descend = [&](int depth) {
    Guard guard{released};
    // Has to leave the function here; if it returned, the recursion would go on below zero without
    // end. Depths 5 down to 0 create six guards, hence the six releases expected.
    if (depth == 0) EndProgram(kExitHeapOverflow, {"Heap overflow"});
    descend(depth - 1);
    after = true;
  };
  EXPECT_EQ(RunWithBackend(backend, [&] { descend(5); }), kExitHeapOverflow);
  EXPECT_EQ(released, 6);
  EXPECT_FALSE(after);
  EXPECT_EQ(backend.closes, 1);
  EXPECT_EQ(backend.linesLeft(), (std::vector<std::string>{"Heap overflow"}));
}

// Runs can nest. EndProgram(7) ends only the inner run, and the outer program carries on with its
// own backend current again.
TEST(RunWithBackend, TheBackendIsCurrentOnlyDuringItsRun) {
  ClosingBackend outer, inner;
  Backend* duringOuter = nullptr;
  Backend* duringInner = nullptr;
  Backend* afterInner = nullptr;
  Backend* const before = &CurrentBackend();
  RunWithBackend(outer, [&] {
    duringOuter = &CurrentBackend();
    EXPECT_EQ(RunWithBackend(inner,
                             [&] {
                               duringInner = &CurrentBackend();
                               EndProgram(7);
                             }),
              7);
    afterInner = &CurrentBackend();
  });
  EXPECT_EQ(duringOuter, &outer);
  EXPECT_EQ(duringInner, &inner);
  EXPECT_EQ(afterInner, &outer);
  EXPECT_EQ(&CurrentBackend(), before);
  EXPECT_EQ(outer.closes, 1);
  EXPECT_EQ(inner.closes, 1);
}

// An exception that does not come from EndProgram reaches the caller unchanged, but only after the
// backend is closed, with no lines, and the earlier one is current again.
TEST(RunWithBackend, AFaultClosesTheBackendAndGoesOn) {
  ClosingBackend backend;
  Backend* const before = &CurrentBackend();
  EXPECT_THROW(RunWithBackend(backend, [] { throw std::runtime_error("fault"); }),
               std::runtime_error);
  EXPECT_EQ(backend.closes, 1);
  EXPECT_TRUE(backend.linesLeft().empty());
  EXPECT_EQ(&CurrentBackend(), before);
}

TEST(CurrentBackend, OutsideARunAKeyWaitPressesTheBreakKey) {
  Machine machine;
  CurrentBackend().Present(machine);
  CurrentBackend().ReadKeys(machine, std::chrono::microseconds(0));
  EXPECT_FALSE(machine.breakRequested);
  // A wait of -1 sets breakRequested and queues no key, while the zero wait above returns with
  // nothing changed. A program waiting for a key outside a run thus gets a break and does not
  // hang.
  CurrentBackend().ReadKeys(machine, std::chrono::microseconds(-1));
  EXPECT_TRUE(machine.breakRequested);
  EXPECT_TRUE(machine.keyboard().empty());
}

}  // namespace
}  // namespace quillmark::platform
