// The window stack's heap use: a saved area that cannot be had ends the
// program, and every saved area is given back. This binary replaces the
// array forms of operator new and delete to fail on request and to count the
// blocks taken without exceptions (the only kind the kit takes).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "platform/program_end.h"
#include "support/headless_run.h"
#include "winkit/window_stack.h"
#include "winkit/winkit_testing.h"

namespace {

bool FailNothrowArrays = false;
std::array<void*, 64> NothrowBlocks{};

int LiveNothrowBlocks() {
  return static_cast<int>(std::count_if(NothrowBlocks.begin(), NothrowBlocks.end(),
                                        [](void* p) { return p != nullptr; }));
}

void* Allocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

}  // namespace

void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (FailNothrowArrays) return nullptr;
  void* p = Allocate(size);
  auto slot = std::find(NothrowBlocks.begin(), NothrowBlocks.end(), nullptr);
  if (p != nullptr && slot != NothrowBlocks.end()) *slot = p;
  return p;
}

void operator delete[](void* p) noexcept {
  if (p == nullptr) return;
  auto slot = std::find(NothrowBlocks.begin(), NothrowBlocks.end(), p);
  if (slot != NothrowBlocks.end()) *slot = nullptr;
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace quillmark::winkit {
namespace {

using quillmark::testing::HeadlessRun;

TEST(WindowHeapTest, ASavedAreaThatCannotBeHadEndsTheProgramWithHeapOverflow) {
  HeadlessRun run;
  bool returned = false;
  const int exitCode = testing::RunOnConsole(run, [&] {
    InitWindowKit();
    FailNothrowArrays = true;
    OpenWindow({.top = 5, .left = 5, .height = 10, .width = 30},
               {.fillAttr = 0x1F, .borderAttr = 0x1F, .borderStyle = 1});
    returned = true;
  });
  FailNothrowArrays = false;
  EXPECT_EQ(exitCode, platform::kExitHeapOverflow);
  EXPECT_FALSE(returned);
  EXPECT_EQ(run.backend().linesLeft(),
            std::vector<std::string>{"Quillmark: out of memory for a window"});
}

TEST(WindowHeapTest, SavedAreasAreGivenBackOnCloseAndByANewStart) {
  HeadlessRun run;
  testing::RunOnConsole(run, [] {
    InitWindowKit();
    // Four 10 x 30 windows, each a row and a column below the last.
    const auto open = [](int corner, int shadowKind) {
      OpenWindow(
          {.top = corner, .left = corner, .height = 10, .width = 30},
          {.fillAttr = 0x1F, .borderAttr = 0x1F, .borderStyle = 1, .shadowKind = shadowKind});
    };
    open(5, 0);
    open(6, 2);
    EXPECT_EQ(LiveNothrowBlocks(), 2);
    CloseWindow();
    EXPECT_EQ(LiveNothrowBlocks(), 1);
    open(7, 3);
    open(8, 0);
    EXPECT_EQ(LiveNothrowBlocks(), 3);
  });  // the run ends with its windows open
  HeadlessRun next;
  testing::RunOnConsole(next, [] { InitWindowKit(); });
  EXPECT_EQ(LiveNothrowBlocks(), 0);
}

}  // namespace
}  // namespace quillmark::winkit
