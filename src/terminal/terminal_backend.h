// The terminal backend: the emulated PC shown in the user's terminal.
//
// The curses library (ncursesw) sets the terminal up, answers what its
// description says, and reads and decodes its input; the frames are written
// by our own renderer (terminal_renderer.h), each in one write, and curses
// never draws.
//
// The 80x25 screen is drawn centred in the terminal, each cell as its code
// page 437 glyph in its PC colours (or, on a monochrome adapter, with the
// attribute rules of a monochrome display); a terminal smaller than 80x25
// shows a message naming the size needed until it is large enough again, and
// keys typed meanwhile are dropped, the break key and Ctrl-Z aside.
// Frames go out only when the platform presents one, and then only the cells
// that changed since the last frame; a frame without changes sends nothing.
// Terminal input is decoded to PC key presses (key_decoder.h); Ctrl-C is the
// break key. Where a shell has job control (the program is a job of its own
// in the terminal's foreground), Ctrl-Z and SIGTSTP suspend: the terminal is
// given back (modes, normal screen, cursor), the job stops, and once
// continued the whole screen is sent again and the wait goes on; without job
// control Ctrl-Z is the PC's key 26, which the program ignores. SIGINT,
// SIGTERM and SIGHUP end the run with exit code 128 + the signal number at
// the next key wait (which they wake); a lost terminal ends it with
// kExitTerminalLost. Every other signal whose default action ends the
// process (a crash, SIGQUIT, SIGUSR1, SIGALRM, a real-time signal, ...)
// resets the terminal at once, at any screen, and then ends the process by
// that default action, so it dies of the signal; its handler runs on a stack
// of its own, so even a stack overflow gives the terminal back. The program
// runs in the terminal's alternate screen; Close leaves it and prints the
// lines left on the normal screen.
//
// One terminal backend exists at a time: it owns the process's curses screen
// and signal handlers.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"
#include "terminal/terminal_colors.h"

namespace quillmark::terminal {

// Exit code when the terminal goes away while the program waits for a key.
inline constexpr int kExitTerminalLost = 74;

// Runs `program` in the user's terminal and returns the exit code. Standard
// input and output must be terminals of a known type, else one line on
// standard error and exit code 1. A colour terminal is a VGA in mode 3; a
// terminal without colours, or NO_COLOR set, a monochrome adapter in mode 7.
int RunInTerminal(const std::function<void()>& program);

class TerminalBackend final : public platform::Backend {
 public:
  struct Options {
    std::FILE* input = stdin;
    std::FILE* output = stdout;
    const char* terminalType = nullptr;  // nullptr: $TERM
    bool allowColors = true;             // false: shown as a monochrome display
  };

  // Takes over the terminal of `options` (its alternate screen, raw input,
  // the signal handlers). On failure returns nullptr and sets `error` to one
  // line saying why. REQUIRES: no other TerminalBackend exists; the locale is
  // set (setlocale(LC_ALL, "")).
  static std::unique_ptr<TerminalBackend> Open(const Options& options, std::string& error);
  // Closes the session if Close has not been called.
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // How the terminal shows attributes: colours (8 or 16) or monochrome.
  DisplayKind display() const;

  // Backend
  void Present(const platform::Machine& machine) override;
  void ReadKeys(platform::Machine& machine, std::chrono::microseconds timeout) override;
  void Beep() override;
  void Close(const std::vector<std::string>& linesLeft) override;

 private:
  struct Session;
  explicit TerminalBackend(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

}  // namespace quillmark::terminal
