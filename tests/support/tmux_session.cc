/*
 * Drives tmux through its command line. Methods build an argument string, Tmux adds the session's
 * socket, and Run passes the line to the shell and collects its output. Nothing is cached, so
 * every look at the screen is a new capture. Error output is discarded, so a failed tmux command
 * looks like an empty answer.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace quillmark::testing {
namespace {

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), n);
  }
  pclose(pipe);
  return output;
}

// Asks before it looks at the clock, so even a limit of zero gets one try, and a last try may come
// just after the deadline.
template <typename Done>
bool Poll(std::chrono::milliseconds limit, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

// Within single quotes the shell treats only the quote itself as special, so it is closed, escaped
// and reopened: don't becomes 'don'\''t'. Empty text becomes '', still one argument.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<std::string> FramedWindowRows(const std::string& paneText) {
  std::vector<std::string> lines;
  std::istringstream in(paneText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> rows;
  for (std::size_t row = 1; row <= 23 && row < lines.size(); ++row) {
    const std::string& line = lines[row];
    // Each side of the frame is one three-byte glyph.
    std::string inside = line.size() >= 6 ? line.substr(3, line.size() - 6) : "";
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    inside.erase(inside.find_last_not_of(' ') + 1);
    rows.push_back(inside);
  }
  return rows;
}

bool TmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) {
  static std::atomic<int> counter{0};
  // The pid separates test processes running at once, the counter the sessions within one process.
  socket_ = "quillmark-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // The parentheses confine an exec inside the command to a subshell, so the echo still runs
  // afterwards.
  const std::string script = "(" + command + "); echo \"[exit $?]\"; exec sleep 100000";
  // The empty configuration keeps the user's tmux settings out, and turning the status line off
  // gives its row to the pane.
  Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -e TERM=xterm-256color " + ShellQuote(script) + " \\; set-option -g status off");
}

TmuxSession::~TmuxSession() { KillServer(); }

std::string TmuxSession::Tmux(const std::string& args) const {
  return Run("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::string& keys, bool literal) {
  // The keys enter the shell line as they are: several names may be separated by spaces, but
  // literal text must already be quoted.
  Tmux(std::string("send-keys ") + (literal ? "-l " : "") + keys);
}

std::vector<std::string> TmuxSession::Capture(bool escapes) const {
  // -N keeps trailing blanks, which CaptureText leaves out.
  std::istringstream lines(Tmux(std::string("capture-pane -p -N") + (escapes ? " -e" : "")));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

std::string TmuxSession::CaptureText() const { return Tmux("capture-pane -p"); }

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) const {
  return Poll(limit, [&] { return CaptureText().find(text) != std::string::npos; });
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds limit) const {
  std::optional<int> status;
  Poll(limit, [&] {
    const std::string text = CaptureText();
    // The last marker counts, in case the program printed similar text. From "[exit 139]" atoi
    // starts after the six characters of "[exit " and stops at the bracket, giving 139.
    const std::size_t at = text.rfind("[exit ");
    if (at == std::string::npos) return false;
    status = std::atoi(text.c_str() + at + 6);
    return true;
  });
  return status;
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

int TmuxSession::PanePid() const {
  return std::atoi(Tmux("display-message -p '#{pane_pid}'").c_str());
}

std::string TmuxSession::Format(const std::string& variable) const {
  std::string value = Tmux("display-message -p '#{" + variable + "}'");
  // Without tmux's closing newline the value can be compared directly, as with "1".
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxSession::KillServer() { Tmux("kill-server"); }

}  // namespace quillmark::testing
