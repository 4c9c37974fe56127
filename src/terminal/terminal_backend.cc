#include "terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/quoted_name.h"
#include "base/temporary_files.h"
#include "platform/program_end.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_renderer.h"

// Last: it defines a macro for every terminfo capability name.
#include <term.h>

namespace quillmark::terminal {

using platform::AdapterModel;
using platform::EndProgram;
using platform::KeyPress;
using platform::kPageBytes;
using platform::kScreenColumns;
using platform::kScreenRows;
using platform::Machine;
using platform::ResetMachine;
using platform::RunWithBackend;
namespace {

// Ended at the next key wait, the way the user's own break ends the program.
constexpr int kTerminateSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default action ends the process, crashes among
// them, and then the real-time signals: each resets the terminal at once and
// ends the process by its own default action. (SIGXFSZ is not among them:
// the program ignores it, so that a write too large fails instead.)
constexpr int kFatalSignals[] = {SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                                 SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT,
                                 SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// Room for the fatal handler when the program's own stack has overflowed.
constexpr std::size_t kSignalStackBytes = std::size_t{64} * 1024;
// DECSCUSR: a steady underline while the program runs, the user's own shape after.
constexpr int kUnderlineCursor = 4;
constexpr char kDefaultCursorShape[] = "\x1b[0 q";
// Counted waits poll the keyboard tens of thousands of times. A poll reads
// the terminal at most once in this interval; a timed or blocking wait always
// reads it and wakes on a key at once, so no key waits longer than this.
constexpr std::chrono::microseconds kPollInterval{1000};
// Byte 26 in raw mode: suspends where a shell has job control, else it is
// the PC's Ctrl-Z, which the program ignores.
constexpr KeyPress kCtrlZ{26, 0};

// What the signal handlers share with the key wait. The fatal handler's
// reset string and terminal modes are prepared before it is installed.
volatile std::sig_atomic_t TerminateSignal = 0;
volatile std::sig_atomic_t Continued = 0;
volatile std::sig_atomic_t StopRequested = 0;
volatile std::sig_atomic_t Resized = 0;
char ResetString[256];
std::size_t ResetLength = 0;
int ResetFd = -1;     // the terminal's output
int TerminalFd = -1;  // and its input, whose modes are restored
termios ShellModes;
alignas(16) char SignalStackMemory[kSignalStackBytes];

void OnTerminate(int signo) {
  if (TerminateSignal == 0) TerminateSignal = signo;
}

void OnContinue(int) { Continued = 1; }

void OnStop(int) { StopRequested = 1; }

void OnResize(int) { Resized = 1; }

void OnFatal(int signo) {
  // Only async-signal-safe calls; the disposition is back at its default
  // (SA_RESETHAND), so the raised signal ends the process as it would have.
  // A file being saved is left as it was, without its temporary file.
  base::RemoveTemporaryFiles();
  ssize_t written = write(ResetFd, ResetString, ResetLength);
  static_cast<void>(written);
  tcsetattr(TerminalFd, TCSANOW, &ShellModes);
  raise(signo);
}

bool Defined(const char* capability) {
  // terminfo answers (char*)-1 for a capability that is not a string.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a mark compared with, never read through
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

// A colour string with its colour in; "" when the terminal lacks it.
std::string ColorString(const char* name, int color) {
  const char* value = tigetstr(name);
  return Defined(value) ? WithoutPadding(tiparm(value, color)) : std::string();
}

bool WritesColors() { return Defined(tigetstr("setaf")) && Defined(tigetstr("setab")); }

// The control strings the renderer uses, from the terminal's description.
TerminalControls ControlsOfTerminal(DisplayKind display, const std::string& cursorShape) {
  TerminalControls controls;
  controls.clearScreen = Capability("clear");
  controls.home = Capability("home");
  controls.carriageReturn = Capability("cr");
  controls.resetAttributes = Capability("sgr0");
  controls.originalColors = Capability("op");
  if (display != DisplayKind::kMonochrome) {
    const int foregrounds = display == DisplayKind::kColor16 ? 16 : 8;
    for (int color = 0; color < foregrounds; ++color) {
      controls.foreground[color] = ColorString("setaf", color);
    }
    for (int color = 0; color < 8; ++color)
      controls.background[color] = ColorString("setab", color);
  }
  controls.bold = Capability("bold");
  controls.blink = Capability("blink");
  controls.underline = Capability("smul");
  controls.reverse = Capability("rev");
  controls.enterLineDrawing = Capability("smacs");
  controls.exitLineDrawing = Capability("rmacs");
  controls.lineDrawingMap = Capability("acsc");
  controls.hideCursor = Capability("civis");
  controls.showCursor = Capability("cnorm");
  controls.cursorShape = cursorShape;
  controls.autoMarginsOff = Capability("rmam");
  controls.autoMarginsOn = Capability("smam");
  controls.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  controls.erasesInBackground = tigetflag("bce") > 0;
  controls.clearToEndOfLine = Capability("el");
  const std::string cup = tigetstr("cup");  // checked when the terminal was opened
  controls.moveTo = [cup](int row, int column) {
    return WithoutPadding(tiparm(cup.c_str(), row, column));
  };
  const std::string forward = Capability("cuf");
  controls.moveForward = [oneRight = Capability("cuf1"), forward](int count) {
    if (count == 1 && !oneRight.empty()) return oneRight;
    return forward.empty() ? forward : WithoutPadding(tiparm(forward.c_str(), count));
  };
  controls.eraseCharacters = [erase = Capability("ech")](int count) {
    return erase.empty() ? erase : WithoutPadding(tiparm(erase.c_str(), count));
  };
  return controls;
}

// Writes all of `bytes` to `fd`. A terminal that is gone shows up in the key
// wait, so a failed write is not an error here.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A shell with job control runs the program as a job: a process group of its
// own, in the terminal's foreground. Without one (the group is the session
// leader's, as under a plain "sh -c", or SIGTSTP was ignored at the start)
// nobody would take the terminal back.
bool UnderJobControl(int terminalFd) {
  struct sigaction stop {};
  if (sigaction(SIGTSTP, nullptr, &stop) != 0 || stop.sa_handler == SIG_IGN) return false;
  const pid_t group = getpgrp();
  return group != getsid(0) && tcgetpgrp(terminalFd) == group;
}

// The first key code above the library's own that no key sequence uses.
int UnusedKeyCode() {
  for (int code = KEY_MAX + 1;; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
}

// Curses draws nothing here, yet keeps three copies of the screen (its
// windows), each a wide character and its attributes per cell: about 56 KB
// apiece at 80x25, more on a larger terminal. Told that the screen is a
// single cell (by LINES and COLUMNS, which it takes over the terminal's own
// size), it keeps three cells. The environment is put back at once.
SCREEN* NewCursesScreen(const char* type, std::FILE* output, std::FILE* input) {
  const char* names[] = {"LINES", "COLUMNS"};
  std::optional<std::string> saved[2];
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
    setenv(names[i], "1", 1);
  }
  SCREEN* screen = newterm(type, output, input);
  for (int i = 0; i < 2; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
  return screen;
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

}  // namespace

struct TerminalBackend::Session {
  SCREEN* screen = nullptr;
  std::FILE* output = nullptr;
  int outputFd = -1;
  int inputFd = -1;
  DisplayKind display = DisplayKind::kMonochrome;
  KeyDecoder keys;
  std::string underlineCursor;  // empty when the terminal cannot set the shape
  bool jobControl = false;      // Ctrl-Z and SIGTSTP suspend
  bool closed = false;

  // Frames are built here and go out in one write; curses draws nothing.
  std::optional<TerminalRenderer> renderer;
  std::string frame;
  int terminalRows = -1, terminalColumns = -1;

  // A key wait found input ready: the next read must get something.
  bool inputReady = false;
  std::chrono::steady_clock::time_point nextPoll{};  // of the terminal by a poll

  sigset_t waitMask;  // the signal mask during the key wait
  sigset_t savedMask;
  struct SavedAction {
    int signo;
    struct sigaction action;
  };
  std::vector<SavedAction> savedActions;  // of every signal the session handles
  stack_t savedSignalStack;
  // SIGWINCH is ours before curses starts, so that curses never watches the
  // size of a screen it believes to be one cell.
  struct sigaction savedResizeAction {};

  // The terminal's size as its driver has it, else as its description says.
  void MeasureSize();
  void SetUpKeys();
  void PrepareFatalReset();
  void InstallSignals();
  void RestoreSignals();

  void Draw(const Machine& machine);
  // The size message shows: keys do nothing but break (and suspend).
  bool TooSmall() const { return terminalRows < kScreenRows || terminalColumns < kScreenColumns; }
  // Reads what has arrived; returns the number of keys added to the machine.
  int ReadAvailable(Machine& machine);
  // Acts on the keys decoded and empties `decoded`; returns the number added.
  int Take(std::vector<KeyInput>& decoded, Machine& machine);
  void ActOnSignals(Machine& machine);
  // The terminal as the shell had it: attributes off, the cursor shown in
  // the user's shape, the normal screen and the shell's modes.
  void HandBack();
  // Hands the terminal back, stops the job as the terminal's own Ctrl-Z
  // would, and once continued takes the terminal again, the whole screen
  // sent anew.
  void Suspend(Machine& machine);
};

void TerminalBackend::Session::MeasureSize() {
  winsize size{};
  if (ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminalRows = size.ws_row;
    terminalColumns = size.ws_col;
  } else {
    terminalRows = tigetnum("lines");
    terminalColumns = tigetnum("cols");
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
      keys.Bind(existing, {0, platform::scan::kCtrlDel});
    } else if (existing == 0 && define_key(sequence, code) == OK) {
      keys.Bind(code, {0, platform::scan::kCtrlDel});
    }
  }
}

void TerminalBackend::Session::PrepareFatalReset() {
  std::string reset = Capability("sgr0") + Capability("rmacs") + Capability("op") +
                      Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
  if (!underlineCursor.empty()) reset += kDefaultCursorShape;
  ResetLength = std::min(reset.size(), sizeof ResetString);
  std::memcpy(ResetString, reset.data(), ResetLength);
  ResetFd = outputFd;
  TerminalFd = inputFd;
}

void TerminalBackend::Session::InstallSignals() {
  TerminateSignal = 0;
  Continued = 0;
  // Each saved action holds a signal set of 128 bytes: room for all at once.
  savedActions.reserve(std::size(kTerminateSignals) + 2 + std::size(kFatalSignals) +
                       static_cast<std::size_t>(SIGRTMAX - SIGRTMIN + 1));
  const auto install = [this](int signo, void (*handler)(int), int flags) {
    // A signal the program was started with ignored (nohup) stays ignored.
    struct sigaction current {};
    if (handler == OnFatal && sigaction(signo, nullptr, &current) == 0 &&
        current.sa_handler == SIG_IGN) {
      return;
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    SavedAction saved{signo, {}};
    if (sigaction(signo, &action, &saved.action) == 0) savedActions.push_back(saved);
  };
  for (int signo : kTerminateSignals) install(signo, OnTerminate, 0);
  install(SIGCONT, OnContinue, 0);
  if (jobControl) install(SIGTSTP, OnStop, 0);
  stack_t signalStack{};
  signalStack.ss_sp = SignalStackMemory;
  signalStack.ss_size = sizeof SignalStackMemory;
  sigaltstack(&signalStack, &savedSignalStack);
  const int fatalFlags = SA_RESETHAND | SA_ONSTACK;
  for (int signo : kFatalSignals) install(signo, OnFatal, fatalFlags);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) install(signo, OnFatal, fatalFlags);
  // The signals the key wait acts on arrive only inside it (ppoll), so none
  // is lost between looking at the flags and going to sleep.
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signo : kTerminateSignals) sigaddset(&blocked, signo);
  sigaddset(&blocked, SIGCONT);
  sigaddset(&blocked, SIGTSTP);
  sigaddset(&blocked, SIGWINCH);
  sigprocmask(SIG_BLOCK, &blocked, &savedMask);
  waitMask = savedMask;
  for (int signo : kTerminateSignals) sigdelset(&waitMask, signo);
  sigdelset(&waitMask, SIGCONT);
  sigdelset(&waitMask, SIGTSTP);
  sigdelset(&waitMask, SIGWINCH);
}

void TerminalBackend::Session::RestoreSignals() {
  for (const SavedAction& saved : savedActions) sigaction(saved.signo, &saved.action, nullptr);
  savedActions.clear();
  sigaltstack(&savedSignalStack, nullptr);
  sigprocmask(SIG_SETMASK, &savedMask, nullptr);
  sigaction(SIGWINCH, &savedResizeAction, nullptr);
}

void TerminalBackend::Session::Draw(const Machine& machine) {
  const TerminalRenderer::Cursor cursor{std::clamp(machine.cursorRow(), 0, kScreenRows - 1),
                                        std::clamp(machine.cursorColumn(), 0, kScreenColumns - 1),
                                        machine.CursorVisible()};
  frame.clear();
  renderer->Frame(machine.VisiblePage(), cursor, frame);
  WriteAll(outputFd, frame);
}

int TerminalBackend::Session::ReadAvailable(Machine& machine) {
  int inputs = 0;
  int added = 0;
  std::vector<KeyInput> decoded;
  for (int input; (input = getch()) != ERR;) {
    ++inputs;
    keys.Decode(input, input >= KEY_MIN, decoded);
    added += Take(decoded, machine);
  }
  keys.EndOfInput(decoded);
  added += Take(decoded, machine);
  // Input was ready, yet nothing could be read: the end of the input.
  if (inputReady && inputs == 0) EndProgram(kExitTerminalLost);
  inputReady = false;
  return added;
}

int TerminalBackend::Session::Take(std::vector<KeyInput>& decoded, Machine& machine) {
  int added = 0;
  for (const KeyInput& key : decoded) {
    if (machine.breakRequested) break;  // nothing after the break key counts
    if (key.kind == KeyInput::Kind::kBreak) {
      machine.breakRequested = true;
    } else if (key.key == kCtrlZ && jobControl) {
      Suspend(machine);
    } else if (!TooSmall()) {  // a key typed while the screen cannot be seen does nothing
      machine.keyboard().push_back(key.key);
      ++added;
    }
  }
  decoded.clear();
  return added;
}

void TerminalBackend::Session::ActOnSignals(Machine& machine) {
  if (TerminateSignal != 0) EndProgram(128 + TerminateSignal);
  if (StopRequested != 0) Suspend(machine);
  if (Resized != 0) {
    Resized = 0;
    const int rowsBefore = terminalRows, columnsBefore = terminalColumns;
    MeasureSize();
    if (rowsBefore != terminalRows || columnsBefore != terminalColumns) {
      renderer->Resize(terminalRows, terminalColumns);
      Draw(machine);
    }
  }
  if (Continued != 0) {
    // Back from a stop: whatever ran meanwhile may have changed the
    // terminal's modes, screen and cursor shape.
    Continued = 0;
    reset_prog_mode();
    renderer->Invalidate();
    Draw(machine);
  }
}

void TerminalBackend::Session::HandBack() {
  // The terminal keeps the attributes of the last frame: off before leaving.
  frame.clear();
  renderer->Reset(frame);
  WriteAll(outputFd, frame);
  endwin();  // back to the normal screen and the shell's modes
  // Curses leaves the cursor on the last line of the screen it knows, which
  // is one cell; where there is no alternate screen to leave, the shell goes
  // on below ours, as it would have.
  if (Capability("rmcup").empty() && terminalRows > 0) {
    const std::string cup = tigetstr("cup");
    std::fputs(WithoutPadding(tiparm(cup.c_str(), terminalRows - 1, 0)).c_str(), output);
  }
  if (!underlineCursor.empty()) std::fputs(kDefaultCursorShape, output);
  std::fflush(output);
}

void TerminalBackend::Session::Suspend(Machine& machine) {
  StopRequested = 0;
  HandBack();
  // The whole job stops, by the signal's default action, when it is
  // unblocked here; fg continues the program at this point.
  struct sigaction standard {};
  struct sigaction ours {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  kill(0, SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // The SIGCONT that continued it waits, blocked: taken here, as this is
  // the return it announces.
  sigset_t continued;
  sigemptyset(&continued);
  sigaddset(&continued, SIGCONT);
  const timespec now{};
  while (sigtimedwait(&continued, nullptr, &now) < 0 && errno == EINTR) {}
  Continued = 0;
  // The library's refresh after endwin puts its modes, keypad and the
  // alternate screen back; the shell has used the terminal meanwhile.
  refresh();
  renderer->Invalidate();
  Draw(machine);
}

TerminalBackend::TerminalBackend(std::unique_ptr<Session> session) : session_(std::move(session)) {}

TerminalBackend::~TerminalBackend() { Close({}); }

std::unique_ptr<TerminalBackend> TerminalBackend::Open(const Options& options, std::string& error) {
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
  // The type comes from the environment: quoted, so no control character reaches the terminal.
  const std::string quotedType = base::QuotedName(type, base::Quoting::kAlways);
  const std::string unknown = "the terminal type " + quotedType + " is not known";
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
    error = "a terminal of type " + quotedType + " cannot place the cursor";
    return nullptr;
  }
  // Looked at before the library may catch SIGTSTP itself.
  const bool jobControl = UnderJobControl(fileno(options.input));
  struct sigaction resize {};
  sigemptyset(&resize.sa_mask);
  resize.sa_handler = OnResize;
  struct sigaction savedResizeAction {};
  sigaction(SIGWINCH, &resize, &savedResizeAction);
  Resized = 0;
  SCREEN* screen = NewCursesScreen(type, options.output, options.input);
  if (screen == nullptr) {
    sigaction(SIGWINCH, &savedResizeAction, nullptr);
    error = unknown;
    return nullptr;
  }
  auto session = std::make_unique<Session>();
  session->savedResizeAction = savedResizeAction;
  session->jobControl = jobControl;
  session->screen = screen;
  session->output = options.output;
  session->outputFd = fileno(options.output);
  session->inputFd = fileno(options.input);
  ShellModes = shellModes;

  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  raw();
  noecho();
  nonl();  // Enter arrives as 13, as on a PC
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // the key wait sleeps in ppoll, never in getch
  intrflush(stdscr, FALSE);

  // Colours go out as setaf/setab: a terminal without them is monochrome here.
  session->display = ChooseDisplay(options.allowColors, has_colors() && WritesColors(),
                                   tigetnum("colors"), tigetnum("pairs"));
  session->SetUpKeys();
  const char* cursorShape = tigetstr("Ss");
  if (Defined(cursorShape)) session->underlineCursor = tiparm(cursorShape, kUnderlineCursor);
  // The library's first refresh enters the alternate screen and clears it,
  // as the renderer requires; its screen stays untouched from then on, so
  // its reads refresh nothing.
  refresh();
  session->MeasureSize();
  const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  session->renderer.emplace(ControlsOfTerminal(session->display, session->underlineCursor),
                            session->display, unicode, session->terminalRows,
                            session->terminalColumns);
  session->PrepareFatalReset();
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
  const auto now = std::chrono::steady_clock::now();
  if (timeout.count() == 0) {
    if (now < s.nextPoll) return s.ActOnSignals(machine);
    s.nextPoll = now + kPollInterval;
  }
  const auto deadline = now + std::max(timeout, timeout.zero());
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
    if (TerminateSignal != 0) continue;  // a hangup comes with its signal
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
  s.HandBack();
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

}  // namespace quillmark::terminal
