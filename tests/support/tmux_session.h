// TmuxSession: a program run in a detached tmux pane, read back as a user sees it.
//
// Each session has its own tmux server socket, so tests can run in parallel.
// Nothing sleeps a fixed time: WaitFor polls the pane until the text appears.
// Tests call TmuxAvailable() first and skip when tmux is missing.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::testing {

bool TmuxAvailable();

class TmuxSession {
 public:
  // Starts `command` (a shell command line) in an 80x25 pane unless told
  // otherwise. When the command ends, the pane's shell writes its exit status
  // as "[exit N]" and keeps the pane open, so the last screen can be read.
  explicit TmuxSession(const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names or literal text (send-keys -l when `literal`).
  void SendKeys(const std::string& keys, bool literal = false);
  // The pane's visible rows; with `escapes`, colours as escape sequences (-e).
  std::vector<std::string> Capture(bool escapes = false) const;
  std::string CaptureText() const;
  // Polls until `text` is on the pane; false after `limit`.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;
  // Polls until the command has ended; its exit status (128 + n for a signal),
  // or nothing after `limit`.
  std::optional<int> WaitForExit(
      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;
  void Resize(int columns, int rows);
  // The pid of the pane's process (the command).
  int PanePid() const;
  // A tmux format variable of the pane, e.g. "cursor_flag".
  std::string Format(const std::string& variable) const;
  // Kills the tmux server: the pane's terminal goes away (a hangup).
  void KillServer();

  // Runs `tmux -L <socket> <args>` and returns its standard output.
  std::string Tmux(const std::string& args) const;

 private:
  std::string socket_;
};

// The 23 rows inside a full-screen framed window on an 80x25 pane (rows 2 to
// 24 without the frame's sides), trailing blanks cut.
std::vector<std::string> FramedWindowRows(const std::string& paneText);

// Quotes `text` for /bin/sh.
std::string ShellQuote(const std::string& text);

}  // namespace quillmark::testing
