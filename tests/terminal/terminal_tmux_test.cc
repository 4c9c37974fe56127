// The terminal backend as a user meets it: the terminal demo in a tmux pane,
// read back with its colours. Glyphs, colours on 16- and 8-colour terminals
// and on a monochrome display, every key the program uses, the break key,
// resizing, and every way out restoring the terminal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "support/pane_cells.h"
#include "support/tmux_session.h"
#include "terminal/terminal_colors.h"

using quillmark::terminal::CursesColor;

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kDemo = std::string(QUILLMARK_BUILD_DIR) + "/terminal_demo";
constexpr char kReady[] = "Type keys;";

using Cell = PaneCell;
using Screen = PaneScreen;

// `row` is `text`, or `text` and then blanks.
bool RowIs(const std::string& row, const std::string& text) {
  return row.starts_with(text) && row.find_first_not_of(' ', text.size()) == std::string::npos;
}

// `row` begins with `text` as a whole word.
bool RowBegins(const std::string& row, const std::string& text) {
  return row.starts_with(text) && (row.size() == text.size() || row[text.size()] == ' ');
}

// The glyphs of `count` cells of a row from a 0-based column.
std::string Glyphs(const Screen& screen, int row, int column, int count) {
  std::string text;
  for (int i = column; i < column + count && i < static_cast<int>(screen[row].size()); ++i) {
    text += screen[row][i].glyph;
  }
  return text;
}

// How many cells around the 80x25 screen centred in a `columns` x `rows`
// pane do not have a black background, and the first of them (0-based).
std::string MarginNotBlack(const Screen& screen, int columns, int rows) {
  const int top = (rows - 25) / 2, left = (columns - 80) / 2;
  int count = 0;
  std::string first;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const bool onScreen = row >= top && row < top + 25 && column >= left && column < left + 80;
      if (onScreen || screen[row][column].background == 0) continue;
      if (count++ == 0) first = std::to_string(row) + "," + std::to_string(column);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " cells, the first at " + first;
}

// The demo in a pane, with `environment` before it. The shell records the
// terminal modes before and says "modes-restored" when they are the same
// after; the demo's pid goes to a file, so that it can be signalled.
class Demo {
 public:
  explicit Demo(const std::string& environment = "LC_ALL=C.UTF-8")
      : pidFile_(::testing::TempDir() + "terminal-demo-" + std::to_string(getpid()) + "-" +
                 std::to_string(counter_++)),
        pane_("ulimit -c 0; modes=$(stty -g); sh -c 'echo $$ > " + pidFile_ + "; exec env " +
              environment + " " + kDemo +
              "'; status=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo modes-restored; "
              "exit $status") {}
  ~Demo() { std::remove(pidFile_.c_str()); }

  TmuxSession& pane() { return pane_; }
  Screen Cells() { return ParsePane(pane_.Capture(true)); }

  pid_t Pid() const {
    std::ifstream in(pidFile_);
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

  // Polls until row `row` (0-based) of the pane begins with `prefix`.
  bool RowShows(int row, const std::string& prefix, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const std::vector<std::string> rows = pane_.Capture();
      if (static_cast<int>(rows.size()) > row && RowBegins(rows[row], prefix)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

  // Sends a key and waits for the demo to echo it as `codes`.
  ::testing::AssertionResult Echoes(const std::string& key, const std::string& codes,
                                    bool literal = false, std::chrono::milliseconds limit = 5s) {
    pane_.SendKeys(key, literal);
    const std::string echo = "Key " + std::to_string(++keys_) + ": " + codes;
    if (RowShows(23, echo, limit)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << key << " did not give " << codes << ":\n"
                                         << pane_.Capture()[23];
  }

  std::string Format(const std::string& variable) { return pane_.Format(variable); }

 private:
  static inline int counter_ = 0;
  std::string pidFile_;
  TmuxSession pane_;
  int keys_ = 0;
};

class TerminalTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTmuxTest, AllGlyphsInUnicode) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const Screen screen = demo.Cells();
  for (int row = 0; row < 8; ++row) {
    std::string codes;
    for (int column = 0; column < 32; ++column) codes += static_cast<char>(row * 32 + column);
    const std::string expected = base::Cp437ToUtf8(std::string_view(codes.data(), 32));
    EXPECT_EQ(Glyphs(screen, 2 + row, 0, 32), expected) << "codes from " << row * 32;
    EXPECT_EQ(Glyphs(screen, 2 + row, 40, 32), expected) << "codes from " << row * 32;
  }
}

TEST_F(TerminalTmuxTest, LineDrawingSetAndAsciiOutsideUtf8) {
  Demo demo("LC_ALL=C");
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const Screen screen = demo.Cells();
  // The terminal's line-drawing set shows as the VT100 letters in the pane.
  EXPECT_EQ(Glyphs(screen, 7, 16, 16), "aaaxuuukkuxkjjjk");                 // B0-BF
  EXPECT_EQ(Glyphs(screen, 8, 0, 32), "mvwtqnttmlvwtqnvvwwmmllnnjl0####");  // C0-DF
  EXPECT_EQ(Glyphs(screen, 6, 0, 32), "CueaaaaceeeiiiAAEaAooouuyOUcLYPf");  // 80-9F
  EXPECT_EQ(Glyphs(screen, 2, 0, 32), " oO****.#o#o+dd*><|!PS-|^v><L-^v");  // 00-1F
}

// The chart cell of an attribute (rows 12-19, three columns each).
const Cell& ChartCell(const Screen& screen, int attribute) {
  return screen[11 + attribute / 16][static_cast<std::size_t>(3 * (attribute % 16))];
}

TEST_F(TerminalTmuxTest, SixteenColours) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const Screen screen = demo.Cells();
  for (int attribute = 0; attribute < 128; ++attribute) {
    const Cell& cell = ChartCell(screen, attribute);
    EXPECT_EQ(cell.foreground, CursesColor(attribute & 15)) << "attribute " << attribute;
    EXPECT_EQ(cell.background, CursesColor(attribute >> 4)) << "attribute " << attribute;
    EXPECT_FALSE(cell.bold || cell.blink) << "attribute " << attribute;
  }
  const Cell& blinking = screen[11][49];  // 8Fh
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, 15);
  const Cell& blinkingOnRed = screen[11][52];  // CEh
  EXPECT_TRUE(blinkingOnRed.blink);
  EXPECT_EQ(blinkingOnRed.foreground, CursesColor(14));
  EXPECT_EQ(blinkingOnRed.background, CursesColor(4));
  // Blank cells are black, not the terminal's own background.
  EXPECT_EQ(screen[1][0].background, 0);
  EXPECT_EQ(screen[24][79].background, 0);
}

TEST_F(TerminalTmuxTest, EightColoursShowBrightAsBold) {
  Demo demo("TERM=screen LC_ALL=C.UTF-8");
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const Screen screen = demo.Cells();
  for (int attribute = 0; attribute < 128; ++attribute) {
    const Cell& cell = ChartCell(screen, attribute);
    EXPECT_EQ(cell.foreground, CursesColor(attribute & 7)) << "attribute " << attribute;
    EXPECT_EQ(cell.background, CursesColor(attribute >> 4)) << "attribute " << attribute;
    EXPECT_EQ(cell.bold, (attribute & 8) != 0) << "attribute " << attribute;
  }
}

TEST_F(TerminalTmuxTest, MonochromeWithNoColor) {
  Demo demo("NO_COLOR=1 LC_ALL=C.UTF-8");
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const Screen screen = demo.Cells();
  struct Expected {
    int column;  // row 21
    const char* glyphs;
    bool bold, blink, underline, reverse;
  };
  const Expected cases[] = {
      {0, "  ", false, false, false, false},  // 00h: not shown
      {3, "07", false, false, false, false},  {6, "0F", true, false, false, false},
      {9, "01", false, false, true, false},   {12, "09", true, false, true, false},
      {15, "70", false, false, false, true},  {18, "87", false, true, false, false},
      {21, "  ", false, false, false, false},  // 88h: not shown
  };
  for (const Expected& e : cases) {
    const Cell& cell = screen[20][e.column];
    EXPECT_EQ(Glyphs(screen, 20, e.column, 2), e.glyphs) << "column " << e.column;
    EXPECT_EQ(cell.bold, e.bold) << e.glyphs;
    EXPECT_EQ(cell.blink, e.blink) << e.glyphs;
    EXPECT_EQ(cell.underline, e.underline) << e.glyphs;
    EXPECT_EQ(cell.reverse, e.reverse) << e.glyphs;
  }
  // No colours at all: 1Fh is bold in the display's own colours.
  const Cell& cell = ChartCell(screen, 0x1F);
  EXPECT_TRUE(cell.bold);
  EXPECT_EQ(cell.foreground, -1);
  EXPECT_EQ(cell.background, -1);
}

struct KeyCase {
  const char* key;  // a tmux key name, or literal text
  const char* codes;
  bool literal = false;
};

const KeyCase kKeys[] = {
    {"Up", "0 72"},
    {"Down", "0 80"},
    {"Left", "0 75"},
    {"Right", "0 77"},
    {"Home", "0 71"},
    {"End", "0 79"},
    {"PPage", "0 73"},
    {"NPage", "0 81"},
    {"IC", "0 82"},
    {"IC", "0 82"},
    {"DC", "0 83"},
    {"C-DC", "0 147"},
    {"Escape", "27"},
    {"BSpace", "8"},
    {"C-h", "8"},
    {"Enter", "13"},
    {"Tab", "9"},
    {"BTab", "0 15"},
    {"F1", "0 59"},
    {"F2", "0 60"},
    {"F3", "0 61"},
    {"F4", "0 62"},
    {"F5", "0 63"},
    {"F6", "0 64"},
    {"F7", "0 65"},
    {"F8", "0 66"},
    {"F9", "0 67"},
    {"F10", "0 68"},
    {"F11", "0 133"},
    {"F12", "0 134"},
    {"C-Left", "0 115"},
    {"C-Right", "0 116"},
    {"C-Up", "0 141"},
    {"C-Down", "0 145"},
    {"a", "97"},
    {"Z", "90"},
    {"C-a", "1"},
    {"C-z", "26"},
    {"Space", "32"},
    {"\xC3\xA9", "130", true},
    // Alt: Esc and the key at once.
    {"M-e", "0 18"},
    {"M-X", "0 45"},
    {"M-1", "0 120"},
    {"M-=", "0 131"},
    // The keypad, in application mode: NumLock off.
    {"KP0", "0 82"},
    {"KP1", "0 79"},
    {"KP2", "0 80"},
    {"KP3", "0 81"},
    {"KP4", "0 75"},
    {"KP5", "0 76"},
    {"KP6", "0 77"},
    {"KP7", "0 71"},
    {"KP8", "0 72"},
    {"KP9", "0 73"},
    {"KP.", "0 83"},
    {"KP+", "43"},
    {"KP-", "45"},
    {"KP*", "42"},
    {"KP/", "47"},
    {"KPEnter", "13"},
};

class KeysTest : public TerminalTmuxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeysTest, EveryKeyArrivesAsAPcKey) {
  Demo demo(std::string("TERM=") + GetParam() + " LC_ALL=C.UTF-8");
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  for (const KeyCase& key : kKeys) EXPECT_TRUE(demo.Echoes(key.key, key.codes, key.literal));
}

// xterm-256color describes Ctrl+Del, the Ctrl-arrows and the keypad; screen
// and tmux-256color do not.
INSTANTIATE_TEST_SUITE_P(Terminals, KeysTest,
                         ::testing::Values("xterm-256color", "screen", "tmux-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(TerminalTmuxTest, EscapeAloneArrivesAtOnce) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  // The library's own default would hold Esc back for a second.
  EXPECT_TRUE(demo.Echoes("Escape", "27", false, 600ms));
}

TEST_F(TerminalTmuxTest, CursorFollowsTheMachineCursor) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  ASSERT_TRUE(demo.Echoes("Enter", "13"));
  EXPECT_EQ(demo.Format("cursor_flag"), "1");
  EXPECT_EQ(demo.Format("cursor_x") + "," + demo.Format("cursor_y"), "9,23");  // after "Key 1: 13"
  ASSERT_TRUE(demo.Echoes("IC", "0 82"));
  EXPECT_EQ(demo.Format("cursor_flag"), "0");
  ASSERT_TRUE(demo.Echoes("IC", "0 82"));
  EXPECT_EQ(demo.Format("cursor_flag"), "1");
}

TEST_F(TerminalTmuxTest, BreakKeyEndsWithCaretC) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  demo.pane().SendKeys("C-c");
  ASSERT_EQ(demo.pane().WaitForExit(), 130);
  const std::vector<std::string> rows = demo.pane().Capture();
  EXPECT_TRUE(RowIs(rows[0], "^C")) << rows[0];  // on the normal screen, where the shell was
  EXPECT_TRUE(RowIs(rows[1], "modes-restored")) << rows[1];
  EXPECT_EQ(demo.Format("alternate_on"), "0");
  EXPECT_EQ(demo.Format("cursor_flag"), "1");
}

TEST_F(TerminalTmuxTest, NormalEndLeavesItsLine) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  demo.pane().SendKeys("C-x");
  ASSERT_EQ(demo.pane().WaitForExit(), 0);
  const std::vector<std::string> rows = demo.pane().Capture();
  EXPECT_TRUE(RowIs(rows[0], "terminal demo done")) << rows[0];
  EXPECT_TRUE(RowIs(rows[1], "modes-restored")) << rows[1];
  EXPECT_EQ(demo.Format("alternate_on"), "0");
}

// The Linux console has no alternate screen: the lines left go below the
// screen, where the shell goes on.
TEST_F(TerminalTmuxTest, WithoutAnAlternateScreenTheLastLinesAreAtTheBottom) {
  Demo demo("LC_ALL=C.UTF-8 TERM=linux");
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  demo.pane().SendKeys("C-x");
  ASSERT_EQ(demo.pane().WaitForExit(), 0);
  const std::vector<std::string> rows = demo.pane().Capture();
  // The screen's last two rows (its key line, then a blank) have scrolled up.
  const auto done = std::find_if(rows.begin() + 2, rows.end(), [](const std::string& row) {
    return RowIs(row, "terminal demo done");
  });
  ASSERT_NE(done, rows.end()) << demo.pane().CaptureText();
  EXPECT_TRUE(RowBegins(*(done - 2), kReady)) << demo.pane().CaptureText();
  EXPECT_TRUE(RowIs(*(done + 1), "modes-restored")) << demo.pane().CaptureText();
}

TEST_F(TerminalTmuxTest, ResizingBelowAndAbove80x25) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  ASSERT_TRUE(demo.Echoes("a", "97"));
  const std::vector<std::string> before = demo.pane().Capture();

  demo.pane().Resize(60, 20);
  EXPECT_TRUE(demo.pane().WaitFor("80x25")) << demo.pane().CaptureText();
  EXPECT_TRUE(demo.pane().WaitFor("60x20"));
  EXPECT_EQ(ParsePane(demo.pane().Capture(true), 60)[0][0].background, -1)
      << "the message keeps the terminal's own colours";
  demo.pane().Resize(40, 10);
  EXPECT_TRUE(demo.pane().WaitFor("40x10"));

  demo.pane().Resize(100, 30);  // centred: 10 columns and 2 rows in
  ASSERT_TRUE(demo.pane().WaitFor(kReady)) << demo.pane().CaptureText();
  const Screen larger = ParsePane(demo.pane().Capture(true), 100);
  EXPECT_EQ(Glyphs(larger, 2 + 2, 10, 32), Glyphs(ParsePane(before), 2, 0, 32));
  EXPECT_EQ(Glyphs(larger, 2 + 23, 10, 9), "Key 1: 97");
  EXPECT_EQ(Glyphs(larger, 0, 0, 10), std::string(10, ' '));
  EXPECT_EQ(MarginNotBlack(larger, 100, 30), "");
  demo.pane().Resize(110, 33);  // 15 columns and 4 rows in, the margin still black
  const std::string demoRow = Glyphs(ParsePane(before), 2, 0, 32);
  Screen wider = ParsePane(demo.pane().Capture(true), 110);
  for (int i = 0; i < 100 && Glyphs(wider, 4 + 2, 15, 32) != demoRow; ++i) {
    std::this_thread::sleep_for(20ms);
    wider = ParsePane(demo.pane().Capture(true), 110);
  }
  EXPECT_EQ(Glyphs(wider, 4 + 2, 15, 32), demoRow);
  EXPECT_EQ(MarginNotBlack(wider, 110, 33), "");

  demo.pane().Resize(80, 25);  // as it was, and still taking keys
  for (int i = 0; i < 100 && demo.pane().Capture() != before; ++i)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(demo.pane().Capture(), before);
  EXPECT_TRUE(demo.Echoes("b", "98"));
}

struct SignalCase {
  int signo;
  const char* name;
  int status;  // as the shell reports it
};

class SignalTest : public TerminalTmuxTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, RestoresTheTerminal) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const pid_t pid = demo.Pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, GetParam().signo), 0);
  ASSERT_EQ(demo.pane().WaitForExit(), GetParam().status) << demo.pane().CaptureText();
  EXPECT_NE(demo.pane().CaptureText().find("modes-restored"), std::string::npos)
      << demo.pane().CaptureText();
  EXPECT_EQ(demo.Format("alternate_on"), "0");
  EXPECT_EQ(demo.Format("cursor_flag"), "1");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM", 143},
                                           SignalCase{SIGINT, "SIGINT", 130},
                                           SignalCase{SIGHUP, "SIGHUP", 129},
                                           // The others end the process by the signal itself.
                                           SignalCase{SIGSEGV, "SIGSEGV", 128 + SIGSEGV},
                                           SignalCase{SIGABRT, "SIGABRT", 128 + SIGABRT},
                                           SignalCase{SIGQUIT, "SIGQUIT", 128 + SIGQUIT},
                                           SignalCase{SIGUSR1, "SIGUSR1", 128 + SIGUSR1},
                                           SignalCase{SIGALRM, "SIGALRM", 128 + SIGALRM}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stack overflow leaves no stack for a handler but the one set aside.
TEST_F(TerminalTmuxTest, AStackOverflowRestoresTheTerminal) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  demo.pane().SendKeys("C-o");
  ASSERT_EQ(demo.pane().WaitForExit(), 128 + SIGSEGV) << demo.pane().CaptureText();
  EXPECT_NE(demo.pane().CaptureText().find("modes-restored"), std::string::npos)
      << demo.pane().CaptureText();
  EXPECT_EQ(demo.Format("alternate_on"), "0");
  EXPECT_EQ(demo.Format("cursor_flag"), "1");
}

TEST(TerminalDemoTest, WithoutATerminalItSaysSoInOneLine) {
  const std::string errors =
      ::testing::TempDir() + "terminal-demo-errors-" + std::to_string(getpid());
  const int status = std::system((kDemo + " </dev/null >/dev/null 2>" + errors).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(errors);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::remove(errors.c_str());
  EXPECT_NE(text.find("terminal"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// The type is named, quoted, an escape in it written out.
TEST_F(TerminalTmuxTest, AnUnknownTerminalTypeIsRefused) {
  const struct {
    const char* environment;
    const char* named;
  } cases[] = {
      {"TERM=no-such-terminal", "the terminal type 'no-such-terminal' is not known"},
      {"TERM=no$(printf \"\\033\")such", "the terminal type 'no'$'\\033''such' is not known"},
  };
  for (const auto& c : cases) {
    Demo demo(c.environment);
    ASSERT_EQ(demo.pane().WaitForExit(), 1);
    EXPECT_NE(demo.pane().CaptureText().find(c.named), std::string::npos)
        << demo.pane().CaptureText();
  }
}

TEST_F(TerminalTmuxTest, EndsWhenItsTerminalGoesAway) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  const pid_t pid = demo.Pid();
  ASSERT_GT(pid, 0);
  demo.pane().Tmux("kill-session");
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(kill(pid, 0), 0) << "still running after its terminal went away";
  if (kill(pid, 0) == 0) kill(pid, SIGKILL);
}

TEST_F(TerminalTmuxTest, StoppedAndContinuedItCarriesOn) {
  Demo demo;
  ASSERT_TRUE(demo.pane().WaitFor(kReady));
  ASSERT_TRUE(demo.Echoes("a", "97"));
  const std::vector<std::string> before = demo.pane().Capture();
  const pid_t pid = demo.Pid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_TRUE(demo.Echoes("b", "98"));
  EXPECT_EQ(demo.Format("cursor_flag"), "1");
  std::vector<std::string> after = demo.pane().Capture();
  after[23] = before[23];
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace quillmark::testing
