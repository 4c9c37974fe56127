#include "platform/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/program_end.h"

// Last: it defines a macro for every terminfo capability name.
#include <term.h>

namespace quillmark::platform {
namespace {

constexpr int kTerminateSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// DECSCUSR: a steady underline while the program runs, the user's own shape after.
constexpr int kUnderlineCursor = 4;
constexpr char kDefaultCursorShape[] = "\x1b[0 q";

// What the signal handlers share with the key wait. The crash handler's
// reset string and terminal modes are prepared before it is installed.
volatile std::sig_atomic_t gTerminateSignal = 0;
volatile std::sig_atomic_t gContinued = 0;
char gResetString[256];
std::size_t gResetLength = 0;
int gResetFd = -1;     // the terminal's output
int gTerminalFd = -1;  // and its input, whose modes are restored
termios gShellModes;

void OnTerminate(int signo) {
  if (gTerminateSignal == 0) gTerminateSignal = signo;
}

void OnContinue(int) { gContinued = 1; }

void OnCrash(int signo) {
  // Only async-signal-safe calls; the disposition is back at its default
  // (SA_RESETHAND), so the raised signal ends the process as it would have.
  ssize_t written = write(gResetFd, gResetString, gResetLength);
  static_cast<void>(written);
  tcsetattr(gTerminalFd, TCSANOW, &gShellModes);
  raise(signo);
}

bool Defined(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A terminfo string as the terminal is sent it, without padding ("$<5>").
std::string WithoutPadding(const char* capability) {
  std::string out;
  for (const char* p = capability; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  return Defined(value) ? WithoutPadding(value) : std::string();
}

const cchar_t* LineDrawingChar(LineGlyph glyph) {
  switch (glyph) {
    case LineGlyph::kHorizontal: return WACS_HLINE;
    case LineGlyph::kVertical: return WACS_VLINE;
    case LineGlyph::kTopLeft: return WACS_ULCORNER;
    case LineGlyph::kTopRight: return WACS_URCORNER;
    case LineGlyph::kBottomLeft: return WACS_LLCORNER;
    case LineGlyph::kBottomRight: return WACS_LRCORNER;
    case LineGlyph::kTeeRight: return WACS_LTEE;
    case LineGlyph::kTeeLeft: return WACS_RTEE;
    case LineGlyph::kTeeDown: return WACS_TTEE;
    case LineGlyph::kTeeUp: return WACS_BTEE;
    case LineGlyph::kCross: return WACS_PLUS;
    case LineGlyph::kShade: return WACS_CKBOARD;
    case LineGlyph::kBlock: return WACS_BLOCK;
  }
  return WACS_PLUS;
}

// How one code page 437 code is shown: a wide character, and A_ALTCHARSET
// for the terminal's line-drawing set.
struct Glyph {
  wchar_t character = L' ';
  attr_t attributes = A_NORMAL;
};

Glyph GlyphOf(std::uint8_t code, bool unicode) {
  if (unicode) {
    const auto wide = static_cast<wchar_t>(Cp437ToUnicode(code));
    if (wcwidth(wide) == 1) return {wide, A_NORMAL};
  }
  if (std::optional<LineGlyph> line = LineDrawing(code)) {
    wchar_t characters[CCHARW_MAX + 1] = {};
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (getcchar(LineDrawingChar(*line), characters, &attributes, &pair, nullptr) == OK) {
      return {characters[0], attributes & A_ALTCHARSET};
    }
  }
  return {static_cast<wchar_t>(AsciiFallback(code)), A_NORMAL};
}

attr_t AttributesOf(const CellStyle& style) {
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.reverse) attributes |= A_REVERSE;
  return attributes;
}

// The first key code above the library's own that no key sequence uses.
int UnusedKeyCode() {
  for (int code = KEY_MAX + 1;; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

}  // namespace

struct TerminalBackend::Session {
  SCREEN* screen = nullptr;
  std::FILE* output = nullptr;
  int inputFd = -1;
  DisplayKind display = DisplayKind::kMonochrome;
  std::array<Glyph, 256> glyphs;
  KeyDecoder keys;
  std::string underlineCursor;  // empty when the terminal cannot set the shape
  bool closed = false;

  // The terminal as the last frame left it.
  int terminalRows = -1, terminalColumns = -1;
  bool tooSmallShown = false;
  bool pageShown = false;
  std::array<std::uint8_t, kPageBytes> page{};
  struct Cursor {
    int row, column;
    bool visible;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  std::optional<Cursor> cursor;

  // A key wait found input ready: the next read must get something.
  bool inputReady = false;

  sigset_t waitMask;  // the signal mask during the key wait
  sigset_t savedMask;
  struct sigaction savedTerminate[std::size(kTerminateSignals)];
  struct sigaction savedCrash[std::size(kCrashSignals)];
  struct sigaction savedContinue;

  void SetUpColors();
  void SetUpKeys();
  void PrepareCrashReset();
  void InstallSignals();
  void RestoreSignals();

  void Draw(const Machine& machine);
  void DrawTooSmall();
  void DrawRow(int row, const std::uint8_t* cells, int top, int left);
  void ForgetShown();
  void SendCursorShape();
  // Reads what has arrived; returns the number of keys added to the machine.
  int ReadAvailable(Machine& machine);
  void ActOnSignals(Machine& machine);
};

void TerminalBackend::Session::SetUpColors() {
  if (display == DisplayKind::kMonochrome) return;
  start_color();
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int pair = 1; pair < PairCount(display); ++pair) {
    const PairColors colors = ColorsOfPair(display, pair);
    init_pair(static_cast<short>(pair), colors.foreground, colors.background);
  }
}

void TerminalBackend::Session::SetUpKeys() {
  for (const NamedTerminalKey& named : ExtendedTerminalKeys()) {
    const char* sequence = tigetstr(named.capability.c_str());
    if (!Defined(sequence)) continue;
    const int code = key_defined(sequence);
    if (code > 0) keys.Bind(code, named.key);
  }
  const char* ctrlDel = tigetstr("kDC5");
  if (Defined(ctrlDel) && key_defined(ctrlDel) > 0) return;
  // Without kDC5 the usual Ctrl+Del sequences become one key code of our own.
  const int code = UnusedKeyCode();
  for (const char* sequence : kCtrlDelSequences) {
    const int existing = key_defined(sequence);
    if (existing > 0) {
      keys.Bind(existing, {0, scan::kCtrlDel});
    } else if (existing == 0 && define_key(sequence, code) == OK) {
      keys.Bind(code, {0, scan::kCtrlDel});
    }
  }
}

void TerminalBackend::Session::PrepareCrashReset() {
  std::string reset = Capability("sgr0") + Capability("cnorm") + Capability("rmkx") +
                      Capability("rmcup");
  if (!underlineCursor.empty()) reset += kDefaultCursorShape;
  gResetLength = std::min(reset.size(), sizeof gResetString);
  std::memcpy(gResetString, reset.data(), gResetLength);
  gResetFd = fileno(output);
  gTerminalFd = inputFd;
}

void TerminalBackend::Session::InstallSignals() {
  gTerminateSignal = 0;
  gContinued = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnTerminate;
  for (std::size_t i = 0; i < std::size(kTerminateSignals); ++i) {
    sigaction(kTerminateSignals[i], &action, &savedTerminate[i]);
  }
  action.sa_handler = OnContinue;
  sigaction(SIGCONT, &action, &savedContinue);
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &savedCrash[i]);
  }
  // The signals the key wait acts on arrive only inside it (ppoll), so none
  // is lost between looking at the flags and going to sleep.
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signo : kTerminateSignals) sigaddset(&blocked, signo);
  sigaddset(&blocked, SIGCONT);
  sigaddset(&blocked, SIGWINCH);
  sigprocmask(SIG_BLOCK, &blocked, &savedMask);
  waitMask = savedMask;
  for (int signo : kTerminateSignals) sigdelset(&waitMask, signo);
  sigdelset(&waitMask, SIGCONT);
  sigdelset(&waitMask, SIGWINCH);
}

void TerminalBackend::Session::RestoreSignals() {
  for (std::size_t i = 0; i < std::size(kTerminateSignals); ++i) {
    sigaction(kTerminateSignals[i], &savedTerminate[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &savedCrash[i], nullptr);
  }
  sigaction(SIGCONT, &savedContinue, nullptr);
  sigprocmask(SIG_SETMASK, &savedMask, nullptr);
}

void TerminalBackend::Session::ForgetShown() {
  pageShown = false;
  tooSmallShown = false;
  cursor.reset();
}

void TerminalBackend::Session::DrawRow(int row, const std::uint8_t* cells, int top, int left) {
  std::array<cchar_t, kScreenColumns> line;
  for (int column = 0; column < kScreenColumns; ++column) {
    const std::uint8_t code = cells[2 * column];
    const CellStyle style = StyleOf(cells[2 * column + 1], display);
    const Glyph& glyph = glyphs[style.hidden ? ' ' : code];
    const wchar_t text[2] = {glyph.character, L'\0'};
    setcchar(&line[column], text, glyph.attributes | AttributesOf(style), style.pair, nullptr);
  }
  // Whole rows with add_wchnstr: it neither wraps nor scrolls, so the
  // bottom-right cell of the terminal can be written too.
  mvadd_wchnstr(top + row, left, line.data(), kScreenColumns);
}

void TerminalBackend::Session::DrawTooSmall() {
  erase();
  const std::string message = "This program needs a terminal of at least 80x25; this one is " +
                              std::to_string(terminalColumns) + "x" + std::to_string(terminalRows) + ".";
  // Word by word, so that the size stays readable in a narrow terminal.
  int row = 0, column = 0;
  for (std::size_t start = 0; start < message.size() && row < terminalRows;) {
    std::size_t end = message.find(' ', start);
    if (end == std::string::npos) end = message.size();
    const int length = static_cast<int>(end - start);
    if (column > 0 && column + 1 + length > terminalColumns) {
      ++row;
      column = 0;
    } else if (column > 0) {
      ++column;
    }
    // Never the last cell, so that nothing scrolls.
    const int room = std::min(length, terminalColumns - column - (row == terminalRows - 1 ? 1 : 0));
    if (row < terminalRows && room > 0) mvaddnstr(row, column, message.c_str() + start, room);
    column += length;
    start = end + 1;
  }
  curs_set(0);
}

void TerminalBackend::Session::Draw(const Machine& machine) {
  bool changed = false;
  if (getmaxy(stdscr) != terminalRows || getmaxx(stdscr) != terminalColumns) {
    terminalRows = getmaxy(stdscr);
    terminalColumns = getmaxx(stdscr);
    // After a resize nothing on the terminal can be trusted: clear it whole.
    erase();
    clearok(curscr, TRUE);
    ForgetShown();
    changed = true;
  }
  if (terminalRows < kScreenRows || terminalColumns < kScreenColumns) {
    if (!tooSmallShown) {
      DrawTooSmall();
      tooSmallShown = true;
      refresh();
    } else if (changed) {
      refresh();
    }
    return;
  }
  const int top = (terminalRows - kScreenRows) / 2;
  const int left = (terminalColumns - kScreenColumns) / 2;
  const std::uint8_t* visible = machine.VisiblePage();
  constexpr int kRowBytes = kScreenColumns * 2;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::uint8_t* cells = visible + row * kRowBytes;
    if (pageShown && std::memcmp(cells, page.data() + row * kRowBytes, kRowBytes) == 0) continue;
    DrawRow(row, cells, top, left);
    changed = true;
  }
  std::copy(visible, visible + kPageBytes, page.begin());
  pageShown = true;

  const Cursor wanted{std::clamp(machine.cursorRow(), 0, kScreenRows - 1),
                      std::clamp(machine.cursorColumn(), 0, kScreenColumns - 1),
                      machine.CursorVisible()};
  bool shapeWanted = false;
  if (cursor != wanted) {
    if (!cursor || cursor->visible != wanted.visible) {
      curs_set(wanted.visible ? 1 : 0);
      // A hidden cursor may stay wherever the drawing left it.
      leaveok(stdscr, wanted.visible ? FALSE : TRUE);
      shapeWanted = wanted.visible;
    }
    cursor = wanted;
    changed = true;
  }
  if (!changed) return;
  move(top + wanted.row, left + wanted.column);
  refresh();
  if (shapeWanted) SendCursorShape();
}

void TerminalBackend::Session::SendCursorShape() {
  // After refresh, which has flushed everything before it.
  if (underlineCursor.empty()) return;
  const ssize_t written = write(fileno(output), underlineCursor.data(), underlineCursor.size());
  static_cast<void>(written);  // a terminal that is gone shows up in the key wait
}

int TerminalBackend::Session::ReadAvailable(Machine& machine) {
  int inputs = 0;
  std::vector<KeyInput> decoded;
  for (int input; (input = getch()) != ERR;) {
    ++inputs;
    if (input == KEY_RESIZE) {
      Draw(machine);
    } else {
      keys.Decode(input, input >= KEY_MIN, decoded);
    }
  }
  keys.EndOfInput(decoded);
  // Input was ready, yet nothing could be read: the end of the input.
  if (inputReady && inputs == 0) EndProgram(kExitTerminalLost);
  inputReady = false;
  int added = 0;
  for (const KeyInput& key : decoded) {
    if (key.kind == KeyInput::Kind::kBreak) {
      machine.breakRequested = true;
      break;
    }
    machine.keyboard().push_back(key.key);
    ++added;
  }
  return added;
}

void TerminalBackend::Session::ActOnSignals(Machine& machine) {
  if (gTerminateSignal != 0) EndProgram(128 + gTerminateSignal);
  if (gContinued != 0) {
    // Back from a stop: whatever ran meanwhile may have changed the
    // terminal's modes, screen and cursor shape.
    gContinued = 0;
    reset_prog_mode();
    clearok(curscr, TRUE);
    ForgetShown();
    Draw(machine);
  }
}

TerminalBackend::TerminalBackend(std::unique_ptr<Session> session) : session_(std::move(session)) {}

TerminalBackend::~TerminalBackend() { Close({}); }

std::unique_ptr<TerminalBackend> TerminalBackend::Open(const Options& options,
                                                       std::string& error) {
  termios shellModes;
  if (tcgetattr(fileno(options.input), &shellModes) != 0) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  const char* type = options.terminalType != nullptr ? options.terminalType : std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') {
    error = "the terminal type is not known (TERM is not set)";
    return nullptr;
  }
  const std::string unknown = std::string("the terminal type \"") + type + "\" is not known";
  // The type is looked at on its own first: newterm does not give back all
  // its memory when it fails.
  int status = 0;
  if (setupterm(type, fileno(options.output), &status) != OK) {
    error = unknown;
    return nullptr;
  }
  const bool placesCursor = Defined(tigetstr("cup"));
  del_curterm(cur_term);
  if (!placesCursor) {
    error = std::string("a terminal of type \"") + type + "\" cannot place the cursor";
    return nullptr;
  }
  SCREEN* screen = newterm(type, options.output, options.input);
  if (screen == nullptr) {
    error = unknown;
    return nullptr;
  }
  auto session = std::make_unique<Session>();
  session->screen = screen;
  session->output = options.output;
  session->inputFd = fileno(options.input);
  gShellModes = shellModes;

  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  raw();
  noecho();
  nonl();  // Enter arrives as 13, as on a PC
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // the key wait sleeps in ppoll, never in getch
  intrflush(stdscr, FALSE);

  session->display = ChooseDisplay(options.allowColors, has_colors(), tigetnum("colors"),
                                   tigetnum("pairs"));
  session->SetUpColors();
  const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int code = 0; code < 256; ++code) {
    session->glyphs[code] = GlyphOf(static_cast<std::uint8_t>(code), unicode);
  }
  session->SetUpKeys();
  const char* cursorShape = tigetstr("Ss");
  if (Defined(cursorShape)) session->underlineCursor = tiparm(cursorShape, kUnderlineCursor);
  session->PrepareCrashReset();
  session->InstallSignals();
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(session)));
}

DisplayKind TerminalBackend::display() const { return session_->display; }

void TerminalBackend::Present(const Machine& machine) {
  if (session_->closed) return;
  session_->Draw(machine);
}

void TerminalBackend::ReadKeys(Machine& machine, std::chrono::microseconds timeout) {
  Session& s = *session_;
  const bool forever = timeout.count() < 0;
  const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, timeout.zero());
  for (;;) {
    s.ActOnSignals(machine);
    if (s.ReadAvailable(machine) > 0 || machine.breakRequested) return;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (!forever && left <= left.zero()) return;
    timespec wait{};
    if (!forever) {
      const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      wait.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    }
    pollfd input{s.inputFd, POLLIN, 0};
    const int ready = ppoll(&input, 1, forever ? nullptr : &wait, &s.waitMask);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal: acted on at the top
      EndProgram(kExitTerminalLost);
    }
    if (ready == 0) continue;
    if (gTerminateSignal != 0) continue;  // a hangup comes with its signal
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) EndProgram(kExitTerminalLost);
    s.inputReady = true;
  }
}

void TerminalBackend::Beep() {
  if (!session_->closed) beep();
}

void TerminalBackend::Close(const std::vector<std::string>& linesLeft) {
  Session& s = *session_;
  if (s.closed) return;
  s.closed = true;
  endwin();  // back to the normal screen and the shell's modes
  if (!s.underlineCursor.empty()) std::fputs(kDefaultCursorShape, s.output);
  for (const std::string& line : linesLeft) {
    std::fputs(line.c_str(), s.output);
    std::fputc('\n', s.output);
  }
  std::fflush(s.output);
  delscreen(s.screen);
  s.RestoreSignals();
}

int RunInTerminal(const std::function<void()>& program) {
  std::setlocale(LC_ALL, "");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("quillmark: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  TerminalBackend::Options options;
  options.allowColors = !NoColorRequested();
  std::string error;
  std::unique_ptr<TerminalBackend> backend = TerminalBackend::Open(options, error);
  if (!backend) {
    std::fprintf(stderr, "quillmark: %s\n", error.c_str());
    return 1;
  }
  if (backend->display() == DisplayKind::kMonochrome) {
    ResetMachine(AdapterModel::kMda, 7);
  } else {
    ResetMachine(AdapterModel::kVga, 3);
  }
  return RunWithBackend(*backend, program);
}

}  // namespace quillmark::platform
