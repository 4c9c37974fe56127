// The real program in a terminal, ended from outside at every screen: by a
// signal, or by its terminal going away; and resized in a storm. Whatever
// happens, the user's terminal must be as it was and the program gone.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUILLMARK_BUILD_DIR) + "/quillmark";

// A key on the way to a screen (a tmux key name), and the text it brings up
// where the next key must wait for it: Esc and a key after it within the
// escape delay are that key's Alt key.
struct Step {
  Step(const char* key, const char* shows = nullptr) : key(key), shows(shows) {}
  const char* key;
  const char* shows;
};
const Step kEscapeToScreenTwo("Escape", "Input Screen Two");

// A screen of the program and the keys that lead there from the start, with
// a text that shows it is on the screen.
struct Screen {
  const char* name;
  std::vector<Step> keys;  // each sent after the previous screen showed
  const char* shows;
};

const std::vector<Screen> kScreens = {
    {"splash", {}, "monitor in video mode"},
    {"title_picture", {"Space"}, "VERSION 2.0"},
    {"notice", {"Space", "Space"}, "Welcome to Quillmark"},
    {"menu", {"Space", "Space", "Space"}, "Main Menu"},
    {"help", {"Space", "Space", "Space", "i"}, "Help Screen"},
    {"input_one", {"Space", "Space", "Space", "e"}, "Input Screen One"},
    {"input_two", {"Space", "Space", "Space", "e", kEscapeToScreenTwo}, "Input Screen Two"},
    {"report",
     {"Space", "Space", "Space", "e", kEscapeToScreenTwo, "Enter", "Enter", "Enter", "Enter",
      "Enter", "Enter", "Enter", "Enter", "Enter", "y"},
     "Press Any Key To Return"},
};

// Runs the program in a pane (without core files) whose shell records the terminal modes before
// and after it (the same modes after it: the shell is usable again), and the
// program's pid, so the test can signal it.
class ProgramInPane {
 public:
  ProgramInPane()
      : pidFile_(::testing::TempDir() + "quillmark-pid-" + std::to_string(getpid()) + "-" +
                 std::to_string(counter_++)),
        pane_("ulimit -c 0; modes=$(stty -g); sh -c 'echo $$ > " + pidFile_ + "; exec " + kProgram +
              "'; status=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo modes-restored; "
              "exit $status") {}
  ~ProgramInPane() { std::remove(pidFile_.c_str()); }

  TmuxSession& pane() { return pane_; }

  pid_t Pid() const {
    std::ifstream in(pidFile_);
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

  // Sends the keys to reach `screen`, waiting for each screen on the way.
  ::testing::AssertionResult GoTo(const Screen& screen) {
    if (!pane_.WaitFor("monitor in video mode")) {
      return ::testing::AssertionFailure() << "no splash";
    }
    for (const Step& step : screen.keys) {
      // Let each key be read before the next: wait for the pane to change.
      const std::string before = pane_.CaptureText();
      pane_.SendKeys(step.key);
      for (int i = 0; i < 100 && pane_.CaptureText() == before; ++i) {
        std::this_thread::sleep_for(10ms);
      }
      if (step.shows != nullptr && !pane_.WaitFor(step.shows)) {
        return ::testing::AssertionFailure() << step.key << " did not show " << step.shows;
      }
    }
    if (!pane_.WaitFor(screen.shows)) {
      return ::testing::AssertionFailure() << "did not reach " << screen.name << ":\n"
                                           << pane_.CaptureText();
    }
    return ::testing::AssertionSuccess();
  }

 private:
  static inline int counter_ = 0;
  std::string pidFile_;
  TmuxSession pane_;
};

// Running, that is: neither gone nor a zombie waiting for a parent to reap it
// (an orphan's new parent may never do so).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), {});
  const std::size_t paren = content.rfind(')');
  return paren != std::string::npos && paren + 2 < content.size() && content[paren + 2] != 'Z';
}

struct Fault {
  int signal;
  const char* name;
};

class SignalAtScreen : public ::testing::TestWithParam<std::tuple<Screen, Fault>> {};

TEST_P(SignalAtScreen, RestoresTheTerminalAndExits) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const auto& [screen, fault] = GetParam();
  ProgramInPane program;
  ASSERT_TRUE(program.GoTo(screen));
  const pid_t pid = program.Pid();
  ASSERT_GT(pid, 0);

  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, fault.signal), 0);
  std::optional<int> status = program.pane().WaitForExit(2s);
  ASSERT_TRUE(status.has_value()) << program.pane().CaptureText();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
  EXPECT_EQ(*status, 128 + fault.signal);

  const std::string text = program.pane().CaptureText();
  EXPECT_NE(text.find("modes-restored"), std::string::npos) << text;
  EXPECT_EQ(program.pane().Tmux("display-message -p '#{alternate_on}'"), "0\n");
  EXPECT_EQ(program.pane().Tmux("display-message -p '#{cursor_flag}'"), "1\n");
}

std::string ScreenAndSignal(const ::testing::TestParamInfo<std::tuple<Screen, Fault>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// The signals a user or a session manager sends, at every screen.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, SignalAtScreen,
    ::testing::Combine(::testing::ValuesIn(kScreens),
                       ::testing::Values(Fault{SIGTERM, "SIGTERM"}, Fault{SIGHUP, "SIGHUP"},
                                         Fault{SIGINT, "SIGINT"}, Fault{SIGQUIT, "SIGQUIT"},
                                         Fault{SIGUSR1, "SIGUSR1"}, Fault{SIGALRM, "SIGALRM"})),
    ScreenAndSignal);

// Every other signal whose default action ends a process, at the menu.
INSTANTIATE_TEST_SUITE_P(
    AtTheMenu, SignalAtScreen,
    ::testing::Combine(::testing::Values(kScreens[3]),
                       ::testing::Values(Fault{SIGILL, "SIGILL"}, Fault{SIGTRAP, "SIGTRAP"},
                                         Fault{SIGABRT, "SIGABRT"}, Fault{SIGBUS, "SIGBUS"},
                                         Fault{SIGFPE, "SIGFPE"}, Fault{SIGSEGV, "SIGSEGV"},
                                         Fault{SIGUSR2, "SIGUSR2"}, Fault{SIGPIPE, "SIGPIPE"},
                                         Fault{SIGSTKFLT, "SIGSTKFLT"}, Fault{SIGXCPU, "SIGXCPU"},
                                         Fault{SIGVTALRM, "SIGVTALRM"}, Fault{SIGPROF, "SIGPROF"},
                                         Fault{SIGIO, "SIGIO"}, Fault{SIGPWR, "SIGPWR"},
                                         Fault{SIGSYS, "SIGSYS"}, Fault{SIGRTMIN, "SIGRTMIN"},
                                         Fault{SIGRTMAX, "SIGRTMAX"})),
    ScreenAndSignal);

// A write past the file-size limit must fail with an error, not end the
// program, so the signal it raises is ignored: sent at the menu, too.
TEST(FileSizeSignal, IsIgnored) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ProgramInPane program;
  ASSERT_TRUE(program.GoTo(kScreens[3]));
  ASSERT_EQ(kill(program.Pid(), SIGXFSZ), 0);
  program.pane().SendKeys("i");
  ASSERT_TRUE(program.pane().WaitFor("Help Screen")) << program.pane().CaptureText();
  program.pane().SendKeys("Space");
  ASSERT_TRUE(program.pane().WaitFor("Main Menu"));
  program.pane().SendKeys("q");
  EXPECT_EQ(program.pane().WaitForExit(), 0);
}

class TerminalClosedAtScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(TerminalClosedAtScreen, ProgramEndsWithinASecond) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ProgramInPane program;
  ASSERT_TRUE(program.GoTo(GetParam()));
  const pid_t pid = program.Pid();
  ASSERT_GT(pid, 0);
  program.pane().KillServer();
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (Alive(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(Alive(pid)) << "still running a second after its terminal closed";
  if (Alive(pid)) kill(pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TerminalClosedAtScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// Resizes the pane many times, ending at 80x25, and expects the screen as it
// was before the storm.
void ResizeStorm(TmuxSession& pane) {
  const int sizes[][2] = {{100, 30}, {60, 20}, {80, 25}, {132, 43}, {79, 24}, {81, 26}, {40, 10}};
  for (int round = 0; round < 4; ++round) {
    for (const auto& size : sizes) pane.Resize(size[0], size[1]);
  }
  pane.Resize(80, 25);
}

TEST(ResizeStorm, DuringTheOpeningEffectTheNoticeEndsWhole) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ProgramInPane reference;
  ASSERT_TRUE(reference.GoTo(kScreens[2]));
  ASSERT_TRUE(reference.pane().WaitFor("bugs, I make no such promise."));
  std::this_thread::sleep_for(300ms);  // the opening effect has surely ended
  const std::string expected = reference.pane().CaptureText();

  ProgramInPane stormed;
  ASSERT_TRUE(stormed.GoTo(kScreens[1]));
  stormed.pane().SendKeys("Space");  // the notice opens with its effect...
  ResizeStorm(stormed.pane());       // ...during the storm
  ASSERT_TRUE(stormed.pane().WaitFor("bugs, I make no such promise."));
  for (int i = 0; i < 100 && stormed.pane().CaptureText() != expected; ++i) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(stormed.pane().CaptureText(), expected);
}

TEST(ResizeStorm, OnTheReportTheScreenComesBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ProgramInPane program;
  ASSERT_TRUE(program.GoTo(kScreens[7]));
  const std::string expected = program.pane().CaptureText();
  ResizeStorm(program.pane());
  for (int i = 0; i < 100 && program.pane().CaptureText() != expected; ++i) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(program.pane().CaptureText(), expected);
  program.pane().SendKeys("Space");
  EXPECT_TRUE(program.pane().WaitFor("Main Menu"));
}

}  // namespace
}  // namespace quillmark::testing
