/*
 * Runs the opening notice and the help screen on a headless backend that feeds scripted keys, then
 * checks what each one shows and what it leaves behind. The recording backend keeps the machine as
 * it stood at each key wait, so a page can still be compared after it has closed. The
 * parameterised suite puts both screens through the same key and drawing checks.
 */
#include "shell/info_screens.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/console.h"
#include "shell_run.h"
#include "support/headless_run.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

using testing::PageBytes;
using testing::Recorder;
using testing::RunOn;
using testing::StartUp;

TEST(OpeningNotice, ScreenThenBlankScreen) {
  Recorder backend;
  backend.Type(" ");
  // Starts at a depth no window stack has, so a run that ends before the reading cannot pass for
  // 0.
  int depth = -1;
  platform::ConsoleWindow console{};
  EXPECT_EQ(RunOn(backend,
                  [&] {
                    StartUp();
                    ShowOpeningNotice();
                    depth = winkit::WindowDepth();
                    console = platform::CurrentWindow();
                  }),
            0);
  // Asserted because waits()[0] is read next; the one scripted key should meet exactly one wait.
  ASSERT_EQ(backend.waits().size(), 1u);
  EXPECT_TRUE(
      ::quillmark::testing::MatchesGoldenScreen(backend.waits()[0].machine, "opening_notice"));
  EXPECT_TRUE(testing::AllBlank(platform::TheMachine(), 0x07));
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(console.x1, 1);
  EXPECT_EQ(console.y1, 1);
  EXPECT_EQ(console.x2, 80);
  EXPECT_EQ(console.y2, 25);
}

TEST(HelpScreen, ScreenThenTheScreenBeneathAsItWas) {
  Recorder backend;
  backend.Type(" ");
  std::vector<std::uint8_t> before, after;
  EXPECT_EQ(RunOn(backend,
                  [&] {
                    StartUp();
                    DrawMainScreen();
                    before = PageBytes(platform::TheMachine().VisiblePage());
                    ShowHelpScreen();
                    after = PageBytes(platform::TheMachine().VisiblePage());
                    // The main screen's own window is still open here; 2 would mean the help
                    // screen had left its window on the stack.
                    EXPECT_EQ(winkit::WindowDepth(), 1);
                  }),
            0);
  ASSERT_EQ(backend.waits().size(), 1u);
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(backend.waits()[0].machine, "help_screen"));
  EXPECT_EQ(after, before);
}

// Each page takes one key, an extended key whole: nothing of it is left for
// the next reader.
struct PageCase {
  const char* name;
  void (*page)();
  bool opensGradually;  // drawn with the opening effect
};

class InfoPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(InfoPageTest, TakesAnExtendedKeyWhole) {
  quillmark::testing::HeadlessBackend backend;
  // An extended key arrives as a 0 and then its scan code. A page that read just the 0 would leave
  // the scan code for the GetKey below, which would return it in place of 'x'.
  backend.TypeExtended(platform::scan::kPgUp);
  backend.Type("x");  // typed after it
  std::uint8_t next = 0;
  RunOn(backend, [&] {
    StartUp();
    GetParam().page();
    next = platform::GetKey();
  });
  EXPECT_EQ(next, 'x');
}

TEST_P(InfoPageTest, OpeningEffectOnlyOnTheNotice) {
  Recorder backend;
  backend.Type("x");
  RunOn(backend, [&] {
    StartUp();
    GetParam().page();
  });
  // Frames before the finished page: the blank start-up screen, and for the
  // notice the growing box.
  const auto& frames = backend.frames();
  ASSERT_EQ(backend.waits().size(), 1u);
  const std::vector<std::uint8_t> page = PageBytes(backend.waits()[0].machine.VisiblePage());
  // The index of the first frame equal to the finished page is the number of frames shown before
  // it: at most 1 for a page drawn at once, 3 or more for the notice.
  const auto finished = std::find(frames.begin(), frames.end(), page);
  ASSERT_NE(finished, frames.end());
  const auto before = finished - frames.begin();
  if (GetParam().opensGradually) {
    EXPECT_GT(before, 2);
  } else {
    EXPECT_LE(before, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, InfoPageTest,
                         ::testing::Values(PageCase{"OpeningNotice", ShowOpeningNotice, true},
                                           PageCase{"HelpScreen", ShowHelpScreen, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::shell
