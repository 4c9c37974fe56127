// The terminal backend on a pseudo-terminal in this process: what each frame
// sends, how keys and signals arrive in the key wait, resizing, a terminal
// that goes away, and how the session ends.
#include "terminal/terminal_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <memory>
#include <string>

#include "platform/program_end.h"
#include "support/pty_terminal.h"

namespace quillmark::terminal {

using platform::kColorSegment;
using platform::KeyPress;
using platform::kScreenColumns;
using platform::Machine;
using platform::Registers;
namespace scan = platform::scan;
namespace {

using namespace std::chrono_literals;
using testing::PtyTerminal;

// The pseudo-terminal is declared before the backend, so it is destroyed after it: a backend that
// still holds the descriptors closes while they are open.
class TerminalBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale decides how the library turns bytes into characters and back. Without UTF-8 the
    // two bytes of é would not arrive as one key, and the glyph bytes expected below would differ.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    Open("xterm-256color");
  }

  void Open(const char* type, bool allowColors = true) {
    // The old backend goes first. Left to the assignment below, it would be destroyed after the
    // new one had opened, and would then restore a terminal already in use.
    backend_.reset();
    TerminalBackend::Options options;
    options.input = terminal_.input();
    options.output = terminal_.output();
    options.terminalType = type;
    options.allowColors = allowColors;
    std::string error;
    backend_ = TerminalBackend::Open(options, error);
    ASSERT_NE(backend_, nullptr) << error;
  }

  // Presents the machine and returns what the terminal was sent.
  std::string Frame() {
    backend_->Present(machine_);
    return terminal_.Sync();
  }

  void SetCell(int row, int column, char code, std::uint8_t attribute) {
    // 0-based, as the terminal counts.
    std::uint8_t* cell = machine_.Segment(kColorSegment).Cell(row + 1, column + 1);
    // A cell is two bytes, the character code and then its attribute.
    cell[0] = static_cast<std::uint8_t>(code);
    cell[1] = attribute;
  }

  // Runs `program` as the platform runs one, on this backend.
  int Run(const std::function<void()>& program) { return RunWithBackend(*backend_, program); }

  PtyTerminal terminal_;
  Machine machine_;
  std::unique_ptr<TerminalBackend> backend_;
};

TEST_F(TerminalBackendTest, AFrameWithoutChangesSendsNothing) {
  SetCell(3, 3, 'X', 0x1F);
  EXPECT_NE(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
}

TEST_F(TerminalBackendTest, TheFirstFrameFollowsTheLibrarysClear) {
  // Reading here drops the start-up bytes, so that the comparison below covers the frame alone.
  terminal_.Sync();  // the library's start: the alternate screen, cleared
  std::string expected = "\x1b[40m\x1b[K";
  // Row 1 needs no move because the clear left the cursor at the top left. The other 24 rows take
  // a move and an erase.
  for (int row = 2; row <= 25; ++row) expected += "\x1b[" + std::to_string(row) + ";1H\x1b[K";
  expected += "\x1b[H\x1b[?12l\x1b[?25h\x1b[4 q";
  EXPECT_EQ(Frame(), expected);
}

TEST_F(TerminalBackendTest, ATypedCharacterSendsItselfOnly) {
  // The row of dashes makes bright yellow the last foreground sent, and the blank rows below it
  // then change the background alone. That is why Q needs just the blue background.
  for (int column = 0; column < kScreenColumns; ++column) SetCell(12, column, '-', 0x1E);
  machine_.SetCursorPosition(12, 40);
  Frame();
  SetCell(12, 40, 'Q', 0x1E);
  machine_.SetCursorPosition(12, 41);
  // The blanks drawn last left the terminal on a black background.
  EXPECT_EQ(Frame(), "\x1b[44mQ");
  SetCell(12, 41, 'R', 0x1E);
  machine_.SetCursorPosition(12, 42);
  EXPECT_EQ(Frame(), "R");
}

TEST_F(TerminalBackendTest, OneChangedCellSendsThatCellOnly) {
  for (int column = 0; column < kScreenColumns; ++column) SetCell(12, column, '-', 0x07);
  Frame();
  SetCell(12, 40, 'Q', 0x07);
  const std::string sent = Frame();
  // Row 12 and column 40 count from 0, so the terminal is sent 13;41. No colour is sent, as 0x07
  // is what the dashes left, and the cursor then goes back to the machine's position at the top
  // left.
  EXPECT_EQ(sent, "\x1b[13;41HQ\x1b[H");
}

TEST_F(TerminalBackendTest, TheCursorAloneMovesTheCursorOnly) {
  Frame();
  machine_.SetCursorPosition(10, 20);
  EXPECT_EQ(Frame(), "\x1b[11;21H");
}

TEST_F(TerminalBackendTest, TheBottomRightCellIsDrawn) {
  Frame();
  // Z is stored before Y, yet the two are sent as one run from left to right. Attribute 0x4E gives
  // red as background (41) and bright yellow as foreground (93).
  SetCell(24, 79, 'Z', 0x4E);
  SetCell(24, 78, 'Y', 0x4E);
  EXPECT_EQ(Frame(), "\x1b[25;79H\x1b[93m\x1b[41mYZ\x1b[H");
}

TEST_F(TerminalBackendTest, ControlCodesShowAsTheirGlyphs) {
  Frame();
  SetCell(0, 0, '\x01', 0x07);
  SetCell(0, 1, '\x1b', 0x07);
  SetCell(0, 2, '\0', 0x07);
  const std::string sent = Frame();
  EXPECT_NE(sent.find("\xE2\x98\xBA\xE2\x86\x90"), std::string::npos) << sent;  // ☺←
  // Curses spells a control code as a caret and a letter, so "^A" would mean the code went to it
  // untranslated.
  EXPECT_EQ(sent.find("^A"), std::string::npos) << sent;
}

TEST_F(TerminalBackendTest, TheShownCursorIsASteadyUnderline) {
  const std::string sent = Frame();
  EXPECT_NE(sent.find("\x1b[4 q"), std::string::npos) << sent;
  Registers hide;
  // BIOS video function 1 sets the cursor's shape from CX. 0x2000 puts 0x20 in CH, the bit that
  // hides the cursor.
  hide.set_ah(0x01);
  hide.cx = 0x2000;
  machine_.VideoBios(hide);
  EXPECT_NE(Frame().find("\x1b[?25l"), std::string::npos);
}

// What the terminal sends for a key, and the presses expected from it: a character code with scan
// code 0, or code 0 with the scan code of an extended key.
struct TypedCase {
  const char* what;
  std::string bytes;
  std::vector<KeyPress> keys;
};

TEST_F(TerminalBackendTest, TypedKeysArriveInTheKeyboard) {
  const TypedCase cases[] = {
      {"letters", "ab", {{'a', 0}, {'b', 0}}},
      {"Up", "\x1b[A", {{0, scan::kUp}}},
      {"Ctrl+Del", "\x1b[3;5~", {{0, scan::kCtrlDel}}},
      {"F10", "\x1b[21~", {{0, scan::kF10}}},
      {"Enter and Backspace", "\r\x7f", {{13, 0}, {8, 0}}},
      {"Esc alone", "\x1b", {{27, 0}}},
      {"e acute", "\xC3\xA9", {{0x82, 0}}},
  };
  // One wait may bring just part of the keys, so reading goes on until the expected number has
  // arrived. The bytes C3 A9 are é in UTF-8 and become 0x82, its place in code page 437.
  for (const TypedCase& c : cases) {
    machine_.keyboard().clear();
    terminal_.Type(c.bytes);
    while (machine_.keyboard().size() < c.keys.size()) backend_->ReadKeys(machine_, 2s);
    EXPECT_EQ(std::vector<KeyPress>(machine_.keyboard().begin(), machine_.keyboard().end()), c.keys)
        << c.what;
  }
}

TEST_F(TerminalBackendTest, CtrlCIsTheBreakKey) {
  terminal_.Type("\x03");
  backend_->ReadKeys(machine_, -1us);
  // The break sets a flag and queues no key, so the wait has to return on it although the keyboard
  // stays empty.
  EXPECT_TRUE(machine_.breakRequested);
  EXPECT_TRUE(machine_.keyboard().empty());
}

TEST_F(TerminalBackendTest, TimedWaitsEndAtTheirDeadline) {
  auto started = std::chrono::steady_clock::now();
  backend_->ReadKeys(machine_, 0us);
  // A wait of zero looks once and returns; 50ms leaves room for a busy machine. The 30ms wait
  // below is checked from below only, since load can make it longer but must not make it shorter.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 50ms);
  started = std::chrono::steady_clock::now();
  backend_->ReadKeys(machine_, 30ms);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms);
  EXPECT_TRUE(machine_.keyboard().empty());
}

TEST_F(TerminalBackendTest, ATerminationSignalWakesTheWait) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
    // A fresh backend for each signal, as the one before has already seen its program ended.
    Open("xterm-256color");
    const int code = Run([&] {
      std::raise(signo);  // held until the wait, which it must wake
      backend_->ReadKeys(machine_, -1us);
    });
    // The shell's convention for death by signal: SIGTERM, 15, gives 143.
    EXPECT_EQ(code, 128 + signo);
  }
}

TEST_F(TerminalBackendTest, ALostTerminalEndsTheProgram) {
  Frame();
  terminal_.Hangup();
  EXPECT_EQ(Run([&] { backend_->ReadKeys(machine_, -1us); }), kExitTerminalLost);
}

TEST_F(TerminalBackendTest, ResizingShowsTheNeedThenTheScreen) {
  SetCell(0, 0, 'M', 0x1F);
  Frame();
  terminal_.Resize(20, 60);
  // No frame is presented after the resize: the key wait itself notices the new size and redraws.
  backend_->ReadKeys(machine_, 100ms);
  const std::string small = terminal_.Sync();
  EXPECT_NE(small.find("80x25"), std::string::npos) << small;
  // Resize takes rows and then columns, while the message names columns first.
  EXPECT_NE(small.find("60x20"), std::string::npos) << small;
  EXPECT_EQ(small.find('M'), std::string::npos) << small;

  terminal_.Resize(27, 84);
  backend_->ReadKeys(machine_, 100ms);
  const std::string back = terminal_.Sync();
  EXPECT_TRUE(back.starts_with("\x1b(B\x1b[m\x1b[H\x1b[2J")) << back;             // cleared first
  // Two spare rows and four spare columns put one row above the screen and two columns to its
  // left, so the first cell lands on 2;3.
  EXPECT_NE(back.find("\x1b[2;3H\x1b[97m\x1b[44mM"), std::string::npos) << back;  // centred
  EXPECT_EQ(back.find("80x25"), std::string::npos) << back;
  // Last the cursor, shown again; nothing of the library's own screen after it.
  EXPECT_TRUE(back.ends_with("\x1b[2;3H\x1b[?12l\x1b[?25h\x1b[4 q")) << back;
  // Nor when keys are read later.
  terminal_.Type("a");
  // A curses key read can also refresh the library's own window, which would overwrite the screen
  // drawn here.
  backend_->ReadKeys(machine_, 100ms);
  EXPECT_EQ(terminal_.Sync(), "");
}

TEST_F(TerminalBackendTest, CloseLeavesTheAlternateScreenThenPrintsTheLines) {
  Frame();
  backend_->Close({"first line", "last line"});
  const std::string sent = terminal_.Sync();
  // The attributes of the last frame are turned off first.
  EXPECT_TRUE(sent.starts_with("\x1b(B\x1b[m\x1b[39;49m")) << sent;
  const std::size_t left = sent.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos) << sent;
  // A string that is not found gives npos, the largest value, and passes on the right of a
  // comparison. The check after it then catches the loss. The order matters because lines printed
  // before leaving the alternate screen would vanish with it.
  EXPECT_LT(left, sent.find("\x1b[0 q"));
  EXPECT_LT(sent.find("\x1b[0 q"), sent.find("first line"));
  EXPECT_NE(sent.find("first line\r\nlast line\r\n"), std::string::npos) << sent;
  backend_->Close({"again"});  // once closed, closed
  EXPECT_EQ(terminal_.Sync(), "");
}

struct DisplayCase {
  const char* terminalType;
  bool allowColors;
  DisplayKind expected;
};

TEST_F(TerminalBackendTest, DisplayFollowsTheTerminal) {
  const DisplayCase cases[] = {
      {"xterm-256color", true, DisplayKind::kColor16},
      {"xterm-256color", false, DisplayKind::kMonochrome},
      {"screen", true, DisplayKind::kColor8},
      {"vt100", true, DisplayKind::kMonochrome},
  };
  for (const DisplayCase& c : cases) {
    Open(c.terminalType, c.allowColors);
    EXPECT_EQ(backend_->display(), c.expected) << c.terminalType;
  }
}

TEST_F(TerminalBackendTest, UnknownTerminalTypeIsRefused) {
  backend_.reset();
  TerminalBackend::Options options;
  options.input = terminal_.input();
  options.output = terminal_.output();
  // The first type has no terminfo entry. The second has one, but it cannot place the cursor.
  for (const char* type : {"no-such-terminal", "dumb"}) {
    options.terminalType = type;
    std::string error;
    EXPECT_EQ(TerminalBackend::Open(options, error), nullptr) << type;
    EXPECT_NE(error.find(type), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace quillmark::terminal
