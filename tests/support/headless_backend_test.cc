/*
 * Checks how the headless backend delivers keys, what it counts, and how a screen is read back as
 * rows. The fixture calls ReadKeys by hand on its own machine, where the timeout picks the kind of
 * read: negative blocks, zero polls, positive is a timed wait. Tests that need the shared machine
 * or a whole program go through HeadlessRun instead.
 */
#include "support/headless_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/headless_run.h"

namespace quillmark::platform {
namespace {

using testing::HeadlessBackend;
using testing::ScreenAttrRows;
using testing::ScreenTextRows;

using ::quillmark::testing::HeadlessRun;
using std::chrono::microseconds;

// ReadKeys looks only at the sign, so any negative value would block.
constexpr microseconds kBlock{-1};
constexpr microseconds kPoll{0};

// The keyboard buffer's characters (scan codes for extended keys, in brackets).
std::string Buffer(const Machine& machine) {
  std::string keys;
  for (const KeyPress& key : machine.keyboard()) {
    keys += key.character != 0 ? std::string(1, static_cast<char>(key.character))
                               : "[" + std::to_string(key.scanCode) + "]";
  }
  return keys;
}

// The backend's reads are driven by hand here, on a machine of its own, as
// the console would drive them.
class HeadlessScriptTest : public ::testing::Test {
 protected:
  void Read(microseconds timeout) { backend_.ReadKeys(machine_, timeout); }

  Machine machine_;
  HeadlessBackend backend_;
};

TEST_F(HeadlessScriptTest, EachBlockingReadDeliversOneScriptedKey) {
  backend_.Type("ab");
  backend_.TypeExtended(scan::kF10);
  Read(kPoll);
  EXPECT_EQ(Buffer(machine_), "") << "a poll delivered a scripted key";
  Read(kBlock);
  EXPECT_EQ(Buffer(machine_), "a");
  Read(kBlock);
  Read(kBlock);
  // Nothing takes keys out of the buffer here, so it shows all that has arrived so far; F10 has no
  // character and appears as its scan code, 68.
  EXPECT_EQ(Buffer(machine_), "ab[68]");
  EXPECT_TRUE(backend_.ScriptEmpty());
  EXPECT_FALSE(machine_.breakRequested);
}

TEST_F(HeadlessScriptTest, AnEmptyScriptPressesTheBreakKeyWhenTheProgramBlocks) {
  Read(kPoll);
  // Neither a poll nor a timed wait may press the break key, even with nothing left to deliver.
  Read(microseconds(500));
  EXPECT_FALSE(machine_.breakRequested);
  Read(kBlock);
  EXPECT_TRUE(machine_.breakRequested);
  EXPECT_TRUE(machine_.keyboard().empty());
}

TEST_F(HeadlessScriptTest, TimedKeysArriveOnTheirPoll) {
  // No poll has been made yet, so these fall due on polls 2, 2 and 4; polls 1 and 3 must add
  // nothing.
  backend_.TypeAfterPolls({'x', 0}, 2);
  backend_.TypeAfterPolls({0, scan::kDown}, 2);
  backend_.TypeAfterPolls({'y', 0}, 4);
  std::vector<std::string> buffers;
  for (int poll = 1; poll <= 4; ++poll) {
    Read(kPoll);
    buffers.push_back(Buffer(machine_));
  }
  // Keys due on the same poll arrive in the order they were given.
  EXPECT_EQ(buffers, (std::vector<std::string>{"", "x[80]", "x[80]", "x[80]y"}));
  EXPECT_EQ(backend_.polls(), 4);
}

TEST_F(HeadlessScriptTest, PollsAreCountedFromWhenTheKeyIsGiven) {
  Read(kPoll);
  Read(kPoll);
  // Two polls are already counted, so the key is due on poll 3, the very next one.
  backend_.TypeAfterPolls({'z', 0}, 1);
  Read(kPoll);
  EXPECT_EQ(Buffer(machine_), "z");
  EXPECT_EQ(backend_.polls(), 3);
}

TEST_F(HeadlessScriptTest, ABlockingReadTakesTheEarliestTimedKeyBeforeTheScript) {
  backend_.Type("s");
  backend_.TypeAfterPolls({'l', 0}, 50);
  // Given after 'l' but due on poll 10 rather than 50, so 'e' comes first; the scripted 's' waits
  // until both timed keys are gone.
  backend_.TypeAfterPolls({'e', 0}, 10);
  Read(kBlock);
  EXPECT_EQ(Buffer(machine_), "e");
  Read(kBlock);
  EXPECT_EQ(Buffer(machine_), "el");
  Read(kBlock);
  EXPECT_EQ(Buffer(machine_), "els");
  // A key that came early does not come again on its poll.
  for (int i = 0; i < 60; ++i) Read(kPoll);
  EXPECT_EQ(Buffer(machine_), "els");
}

TEST_F(HeadlessScriptTest, TimedWaitsOnlyAddUpTheirTime) {
  backend_.Type("k");
  backend_.TypeAfterPolls({'t', 0}, 1);
  // The timed key is due on the first poll, but a timed wait is not counted as one, so it stays
  // undelivered.
  Read(microseconds(1500));
  Read(microseconds(20'000));
  EXPECT_EQ(backend_.sleptTime(), microseconds(21'500));
  EXPECT_TRUE(machine_.keyboard().empty());
  EXPECT_EQ(backend_.polls(), 0);
  EXPECT_FALSE(backend_.ScriptEmpty());
}

// TypeNow writes to the machine of TheMachine(), not to one passed in, so this test reads
// run.machine() and not a fixture's own.
TEST(HeadlessBackend, TypeNowPutsTheKeyIntoTheMachinesBufferAtOnce) {
  HeadlessRun run;
  run.keys().TypeNow({'n', 0});
  run.keys().TypeNow({0, scan::kHome});
  EXPECT_EQ(Buffer(run.machine()), "n[71]");
  EXPECT_TRUE(run.keys().ScriptEmpty());
}

TEST(HeadlessBackend, CountsPresentsAndBeepsAndKeepsTheLinesLeft) {
  HeadlessRun run;
  run.keys().Type("x");
  const int code = run.Run([] {
    StartConsole();
    WriteText("\a");
    GetKey();
    // EndProgram ends the lambda here; Run hands back its code, 3, and the backend keeps the two
    // lines.
    EndProgram(3, {"first", "second"});
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(run.backend().presents(), 1);
  EXPECT_EQ(run.backend().beeps(), 1);
  EXPECT_TRUE(run.backend().closed());
  EXPECT_EQ(run.backend().linesLeft(), (std::vector<std::string>{"first", "second"}));
}

TEST(HeadlessBackend, AProgramThatIgnoresTheBreakKeyIsEnded) {
  HeadlessRun run;
  int blockingReads = 0;
  const int code = run.Run([&] {
    // Reads the keyboard itself and never looks at the break request.
    for (;;) {
      // The first read finds no key, sets breakRequested and returns, making the count 1. The
      // second finds the request still set and ends the program from inside ReadKeys, so the count
      // stays at 1.
      CurrentBackend().ReadKeys(TheMachine(), kBlock);
      ++blockingReads;
    }
  });
  EXPECT_EQ(code, kExitBreak);
  EXPECT_EQ(blockingReads, 1);
  EXPECT_EQ(run.backend().linesLeft(), (std::vector<std::string>{"^C"}));
}

TEST(ScreenRows, TextAsGlyphsAndAttributesAsHexOfTheVisiblePage) {
  Machine machine(AdapterModel::kVga, 3);
  const PageView page = machine.Segment(kColorSegment);
  // Pairs of character and attribute for four cells: C9h, 'A', 00h and 01h show as a corner, A, a
  // blank and a face. The other 76 cells of the row keep attribute 07h.
  const std::uint8_t cells[] = {0xC9, 0x1F, 'A', 0x9E, 0x00, 0x70, 0x01, 0x0F};
  std::copy(std::begin(cells), std::end(cells), page.Cell(1, 1));
  page.Cell(25, 80)[0] = 0xDB;
  page.Cell(25, 80)[1] = 0x4C;
  *machine.Segment(kMonoSegment).Cell(1, 1) = 'M';

  const std::vector<std::string> text = ScreenTextRows(machine);
  const std::vector<std::string> attrs = ScreenAttrRows(machine);
  ASSERT_EQ(text.size(), 25u);
  ASSERT_EQ(attrs.size(), 25u);
  EXPECT_EQ(text[0], "╔A ☺" + std::string(76, ' '));
  std::string grey;
  for (int i = 0; i < 76; ++i) grey += "07";
  EXPECT_EQ(attrs[0], "1F9E700F" + grey);
  EXPECT_EQ(text[24], std::string(79, ' ') + "█");
  // Each cell takes two digits, so position 156 is where cell 79 begins: 07 for it, 4C for cell
  // 80.
  EXPECT_EQ(attrs[24].substr(156), "074C");
  for (int row = 1; row < 24; ++row) EXPECT_EQ(text[row], std::string(80, ' '));

  // Mode 7 makes the mono segment the visible page, which brings up the 'M' that mode 3 left out.
  machine.SetBiosByte(kBiosVideoMode, 7);
  EXPECT_EQ(ScreenTextRows(machine)[0], "M" + std::string(79, ' '));
}

}  // namespace
}  // namespace quillmark::platform
