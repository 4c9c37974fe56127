/*
 * Checks how busy-wait loops and idle turns become sleeps, measured on a headless backend that
 * records slept time, presents and polls instead of waiting. PaceCountedPass counts calls and, at
 * each hundredth, shows the screen and sleeps for the whole batch. IdleTurns shows the screen once
 * and then sleeps for its turns. Neither polls the keyboard, so typed keys stay for the next
 * reader.
 */
#include "platform/pacing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/console.h"
#include "support/headless_run.h"

namespace quillmark::platform {
namespace {

using ::quillmark::testing::HeadlessRun;
using std::chrono::microseconds;

struct PassCase {
  int passes;
  int batches;  // of 100 passes, each shown and slept
};

TEST(PaceCountedPass, PassesAreSleptInWholeBatches) {
  const std::vector<PassCase> cases = {
      {0, 0}, {1, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {29000, 290}, {32000, 320},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.passes << " passes");
    HeadlessRun run;
    run.Run([&] {
      for (int i = 0; i < c.passes; ++i) PaceCountedPass();
    });
    // Only full batches count: 199 passes sleep for 100, and the other 99 have cost no time yet.
    EXPECT_EQ(run.backend().sleptTime(), c.batches * 100 * kCountedPassTime);
    EXPECT_EQ(run.backend().presents(), c.batches);
    EXPECT_EQ(run.backend().polls(), 0);
  }
}

// 29000 passes make exactly 290 batches with no remainder, so these bounds hold kCountedPassTime
// to slightly more than 100 microseconds.
TEST(PaceCountedPass, TheSplashWaitLastsAboutThreeSeconds) {
  HeadlessRun run;
  run.Run([] {
    for (int i = 0; i < 29000; ++i) PaceCountedPass();
  });
  EXPECT_GT(run.backend().sleptTime(), std::chrono::milliseconds(2900));
  EXPECT_LT(run.backend().sleptTime(), std::chrono::milliseconds(3100));
}

// If the count outlived its run, 60 + 60 would pass 100 and the second run would sleep.
TEST(PaceCountedPass, EachRunStartsAFreshBatch) {
  HeadlessRun first;
  first.Run([] {
    for (int i = 0; i < 60; ++i) PaceCountedPass();
  });
  HeadlessRun second;
  second.Run([] {
    for (int i = 0; i < 60; ++i) PaceCountedPass();
  });
  EXPECT_EQ(first.backend().sleptTime(), microseconds(0));
  EXPECT_EQ(second.backend().sleptTime(), microseconds(0));
}

TEST(PaceCountedPass, AWaitThatEndsEarlyLeavesItsPassesForTheNextWait) {
  HeadlessRun run;
  run.Run([] {
    for (int i = 0; i < 60; ++i) PaceCountedPass();
    for (int i = 0; i < 40; ++i) PaceCountedPass();
  });
  EXPECT_EQ(run.backend().sleptTime(), 100 * kCountedPassTime);
}

struct IdleCase {
  int turns;
  microseconds slept;
};

// A turn lasts 40 microseconds, so 500 turns take 20,000. Zero and negative counts sleep for
// nothing but still present once.
TEST(IdleTurns, ShowsTheScreenThenSleepsItsTurns) {
  const std::vector<IdleCase> cases = {
      {500, microseconds(20'000)},
      {1, microseconds(40)},
      {0, microseconds(0)},
      {-3, microseconds(0)},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.turns << " turns");
    HeadlessRun run;
    run.Run([&] { IdleTurns(c.turns); });
    EXPECT_EQ(run.backend().presents(), 1);
    EXPECT_EQ(run.backend().sleptTime(), c.slept);
    EXPECT_EQ(run.backend().polls(), 0);
  }
}

TEST(IdleTurns, AKeyTypedMeanwhileStaysForTheNextReader) {
  HeadlessRun run;
  // The key is queued before the run starts, so it is already there while IdleTurns sleeps.
  run.keys().TypeNow({'k', 0});
  bool waiting = false;
  run.Run([&] {
    StartConsole();
    IdleTurns(500);
    waiting = KeyWaiting();
    EXPECT_EQ(GetKey(), 'k');
  });
  EXPECT_TRUE(waiting);
}

}  // namespace
}  // namespace quillmark::platform
