/*
 * Checks the program's opening show without a terminal: first the stored title picture cell by
 * cell, then the wait that ends on a key or a count, then both screens run together. Each run goes
 * through RunOn, which resets the machine, and calls StartUp before the code under test. Time is
 * measured in keyboard polls, which makes the waits exact and repeatable. Where the pictures
 * matter, a Recorder keeps the distinct frames, and the machine itself is read for what is left at
 * the end.
 */
#include "shell/splash.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/console.h"
#include "shell_run.h"
#include "support/headless_backend.h"
#include "support/headless_run.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

using platform::KeyPress;
using testing::CellText;
using testing::Recorder;
using testing::RunOn;
using testing::StartUp;

constexpr KeyPress kSpace{' ', 0};

// The cell of the title picture at 1-based row and column.
std::uint8_t PictureChar(int row, int col) {
  // A cell is two bytes, the character first and its attribute second, so the two readers differ
  // only in the index.
  return platform::ConstPageView(TitlePicture.data()).Cell(row, col)[0];
}
std::uint8_t PictureAttr(int row, int col) {
  return platform::ConstPageView(TitlePicture.data()).Cell(row, col)[1];
}

// Reads along one row only; the caller keeps col + count - 1 within the 80 columns.
std::string PictureText(int row, int col, int count) {
  std::string text;
  for (int c = col; c < col + count; ++c) text += static_cast<char>(PictureChar(row, c));
  return text;
}

// Row 9, between the two bands, is excluded, so a block character there fails the picture test.
bool InLetteringBands(int row, int col) {
  return ((row >= 2 && row <= 8) || (row >= 10 && row <= 15)) && col >= 3 && col <= 76;
}
// The column ranges fit the two strings exactly: 29 + 11 - 1 = 39 and 15 + 44 - 1 = 58. Any other
// character beside the text is therefore caught.
bool InTextLines(int row, int col) {
  return (row == 18 && col >= 29 && col <= 39) || (row == 20 && col >= 15 && col <= 58);
}

TEST(TitlePicture, LetteringTextAndBlanksWhereTheyBelong) {
  EXPECT_EQ(PictureText(18, 29, 11), "VERSION 2.0");
  EXPECT_EQ(PictureText(20, 15, 44), "A Program For Fundamental Analysis Of Stocks");
  const std::set<std::uint8_t> blocks = {0xDB, 0xDC, 0xDF, 0xDD};
  // Collects what really occurs, so that the comparison after the loops also fails when one of the
  // four block characters is never used.
  std::set<std::uint8_t> blocksUsed;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      SCOPED_TRACE(::testing::Message() << "row " << row << ", column " << col);
      const std::uint8_t ch = PictureChar(row, col);
      const std::uint8_t attr = PictureAttr(row, col);
      if (blocks.count(ch) != 0) {
        EXPECT_TRUE(InLetteringBands(row, col));
        EXPECT_EQ(attr, 0x01);
        blocksUsed.insert(ch);
      } else if (ch != ' ') {
        EXPECT_TRUE(InTextLines(row, col));
        EXPECT_EQ(attr, 0x04);
      } else {
        // Only the high four bits matter for a blank, as its foreground does not show: 0x07
        // passes, while 0x17 leaves 0x10 and fails.
        EXPECT_EQ(attr & 0xF0, 0) << "a blank with a background or blink";
      }
    }
  }
  EXPECT_EQ(blocksUsed, blocks);
}

// WaitKeyOrCount counts its passes and polls once more than it counts; a key
// ends it at the poll that sees it, and stays in the keyboard.
struct WaitCase {
  const char* name;
  std::int16_t limit;
  int keyAtPoll;  // 0: no key; -1: a key already waiting
  // Polls made by WaitKeyOrCount alone, without those of the set-up or of the check after it.
  long polls;
};

class WaitKeyOrCountTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitKeyOrCountTest, PollsUntilKeyOrCount) {
  const WaitCase& c = GetParam();
  quillmark::testing::HeadlessBackend backend;
  bool keyLeft = false;
  EXPECT_EQ(RunOn(backend,
                  [&] {
                    StartUp();
                    if (c.keyAtPoll < 0) backend.TypeNow(kSpace);
                    if (c.keyAtPoll > 0) backend.TypeAfterPolls(kSpace, c.keyAtPoll);
                    // Taken after the key is queued and compared before KeyWaiting is called,
                    // because KeyWaiting polls too and would add one to the count.
                    const long before = backend.polls();
                    WaitKeyOrCount(c.limit);
                    EXPECT_EQ(backend.polls() - before, c.polls);
                    keyLeft = platform::KeyWaiting();
                  }),
            0);
  EXPECT_EQ(keyLeft, c.keyAtPoll != 0);
}

// The edges are a limit of 0, which still looks at the keyboard once, and a key at poll 29001, the
// very last one for a limit of 29000. That key does not change the count, but it must still be in
// the keyboard afterwards.
INSTANTIATE_TEST_SUITE_P(Counts, WaitKeyOrCountTest,
                         ::testing::Values(WaitCase{"Splash", 29000, 0, 29001},
                                           WaitCase{"TitlePicture", 32000, 0, 32001},
                                           WaitCase{"NoPasses", 0, 0, 1},
                                           WaitCase{"KeyAtFirstPoll", 29000, 1, 1},
                                           WaitCase{"KeyMidway", 29000, 500, 500},
                                           WaitCase{"KeyAtLastPoll", 29000, 29001, 29001}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaitKeyOrCount, KeyAlreadyWaitingEndsTheWaitWithoutAPass) {
  quillmark::testing::HeadlessBackend backend;
  RunOn(backend, [&] {
    StartUp();
    backend.TypeNow(kSpace);
    const long polls = backend.polls();
    const auto slept = backend.sleptTime();
    WaitKeyOrCount(29000);
    EXPECT_EQ(backend.polls() - polls, 1);
    EXPECT_EQ(backend.sleptTime(), slept) << "a pass was paced";
    EXPECT_TRUE(platform::KeyWaiting());
  });
}

// The splash and the title picture as the user sees them, then the cleared
// screen; nothing is taken from the keyboard.
TEST(ShowSplash, WithoutKeysShowsSplashThenPictureThenClears) {
  Recorder backend;
  bool cursorVisible = true;
  // The starting values all differ from the expected ones, so a run that ends before the
  // assignments cannot pass.
  int depth = -1, cursorX = 0, cursorY = 0;
  EXPECT_EQ(RunOn(backend,
                  [&] {
                    StartUp();
                    ShowSplash();
                    cursorVisible = platform::TheMachine().CursorVisible();
                    depth = winkit::WindowDepth();
                    cursorX = platform::CursorX();
                    cursorY = platform::CursorY();
                  }),
            0);
  const auto& frames = backend.frames();
  ASSERT_GE(frames.size(), 2u);
  // The golden comparison takes a machine, so each recorded page is copied into this one's colour
  // memory; the second copy overwrites the first.
  platform::Machine shown;
  std::copy(frames.front().begin(), frames.front().end(),
            shown.Segment(platform::kColorSegment).bytes());
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(shown, "splash"));
  std::copy(frames.back().begin(), frames.back().end(),
            shown.Segment(platform::kColorSegment).bytes());
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(shown, "title_picture"));
  EXPECT_TRUE(std::equal(TitlePicture.begin(), TitlePicture.end(), frames.back().begin()));

  // The cleared screen is read from the machine, since the last recorded frame is still the
  // picture: frames are kept only at presents and keyboard reads.
  EXPECT_TRUE(testing::AllBlank(platform::TheMachine(), 0x07));
  EXPECT_FALSE(cursorVisible);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(cursorX, 1);
  EXPECT_EQ(cursorY, 1);
}

// What a key does to the two waits. Without keys the splash polls 29001
// times, then once to look for a key, the picture 32001 times, then once more.
// A key is taken whole, an extended key's scan code too: nothing is left.
struct KeyCase {
  const char* name;
  KeyPress key;
  int keyAtPoll;
  long polls;  // in all
};

class SplashKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SplashKeyTest, KeyEndsItsWait) {
  const KeyCase& c = GetParam();
  Recorder backend;
  bool keyWaiting = false;
  RunOn(backend, [&] {
    StartUp();
    backend.TypeAfterPolls(c.key, c.keyAtPoll);
    ShowSplash();
    keyWaiting = platform::KeyWaiting();
  });
  // Counts the whole run, so this also requires StartUp to make no polls.
  EXPECT_EQ(backend.polls(), c.polls + 1);  // + the test's own look
  EXPECT_FALSE(keyWaiting);
  bool pictureShown = false;
  for (const auto& frame : backend.frames()) {
    pictureShown =
        pictureShown || std::equal(TitlePicture.begin(), TitlePicture.end(), frame.begin());
  }
  EXPECT_TRUE(pictureShown);  // its wait looked at the keyboard
  EXPECT_TRUE(testing::AllBlank(platform::TheMachine(), 0x07));
}

// Character 0 marks an extended key. If only that half were taken, the scan code would remain and
// keyWaiting would be true.
constexpr KeyPress kDownKey{0, platform::scan::kDown};
// Poll 29102: the splash's full wait, its one look for a key, then the hundredth poll of the
// picture's wait.
constexpr int kDuringPicture = 29001 + 1 + 100;

// A key at poll 100 of the splash gives 100 + 1 + 32001 + 1 = 32103 polls: the cut wait, the look
// that takes the key, then the picture's full wait and look. A key during the picture adds just
// the look that takes it, 29103 in all.
INSTANTIATE_TEST_SUITE_P(
    Keys, SplashKeyTest,
    ::testing::Values(
        // The picture follows with its full wait.
        KeyCase{"OrdinaryDuringSplash", kSpace, 100, 100 + 1 + 32001 + 1},
        KeyCase{"ExtendedDuringSplash", kDownKey, 100, 100 + 1 + 32001 + 1},
        KeyCase{"OrdinaryDuringPicture", kSpace, kDuringPicture, kDuringPicture + 1},
        KeyCase{"ExtendedDuringPicture", kDownKey, kDuringPicture, kDuringPicture + 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The adapter line names the adapter and the mode the video BIOS reports;
// on a monochrome display the title picture is shown on its own page.
struct AdapterCase {
  const char* name;
  platform::AdapterModel model;
  std::uint8_t mode;
  const char* line;
};

class SplashAdapterTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(SplashAdapterTest, AdapterLineAndVisiblePicture) {
  const AdapterCase& c = GetParam();
  Recorder backend;
  RunOn(
      backend,
      [&] {
        StartUp();
        ShowSplash();
      },
      c.model, c.mode);
  const auto& frames = backend.frames();
  ASSERT_FALSE(frames.empty());
  const std::string line = c.line;
  // The expected centring, with the half length rounded down: 27 characters start at column 40 -
  // 13 = 27, 28 characters at 40 - 14 = 26.
  const int start = 40 - static_cast<int>(line.size()) / 2;
  EXPECT_EQ(CellText(platform::ConstPageView(frames.front().data()), 8, start,
                     static_cast<int>(line.size())),
            line);
  // Without this, "MCGA monitor in video mode 3" from column 26 would pass for the CGA line, whose
  // text would match from column 27.
  EXPECT_EQ(CellText(platform::ConstPageView(frames.front().data()), 8, start - 1, 1), " ");
  EXPECT_TRUE(std::equal(TitlePicture.begin(), TitlePicture.end(), frames.back().begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, SplashAdapterTest,
    ::testing::Values(
        AdapterCase{"Vga", platform::AdapterModel::kVga, 3, "VGA monitor in video mode 3"},
        AdapterCase{"Mda", platform::AdapterModel::kMda, 7, "MONO monitor in video mode 7"},
        AdapterCase{"EgaMono", platform::AdapterModel::kEgaMono, 7, "EGA monitor in video mode 7"},
        AdapterCase{"Cga", platform::AdapterModel::kCga, 3, "CGA monitor in video mode 3"},
        AdapterCase{"Mcga", platform::AdapterModel::kMcga, 3, "MCGA monitor in video mode 3"},
        AdapterCase{"EgaColor", platform::AdapterModel::kEgaColor, 3,
                    "EGA monitor in video mode 3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::shell
