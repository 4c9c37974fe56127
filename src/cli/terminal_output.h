// Output that may meet a terminal: whether to colour it, how wide it may be,
// and whether a pager shows it, by the conventions Unix tools share.
//
// Colour: `--color=always` and `--color=never` decide by themselves; `auto`
// colours only a terminal, and not when NO_COLOR is set to a text that is not
// empty or the terminal type is unknown or "dumb". Pager: as git pages, only
// output to a terminal that is longer than the screen, through $PAGER, or
// `less -FRX` when it is not set; an empty $PAGER or "cat" means no pager.
// The decisions are pure functions of what they are given; the rest asks the
// system.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::cli {

enum class ColourMode { kAuto, kAlways, kNever };

// "auto", "always" or "never"; none for anything else.
std::optional<ColourMode> ParseColourMode(std::string_view word);

// Whether output is coloured. `noColor` and `term` are the environment's
// NO_COLOR and TERM (null when not set).
bool UseColour(ColourMode mode, bool toTerminal, const char* noColor, const char* term);

inline constexpr std::string_view kDefaultPager = "less -FRX";

// The pager's command for `lines` lines of output on a terminal of
// `screenRows` rows, none for no pager. `pager` is the environment's PAGER.
std::optional<std::string> PagerCommand(bool toTerminal, int lines, int screenRows,
                                        const char* pager);

// Whether text in the user's locale (LC_ALL, LC_CTYPE, LANG) is UTF-8. The
// program's character type locale becomes the user's.
bool Utf8Output();

struct TerminalSize {
  int columns;
  int rows;
};

// The width a table is fitted to when its output is not a terminal.
inline constexpr int kUnknownWidth = 80;

// The size of the terminal standard output is, none when it is not one.
std::optional<TerminalSize> OutputTerminal();

// A pager showing standard output: while it lives, what the program writes
// to standard output goes to the standard input of `command` (with LESS=FRX
// and LV=-c unless they are set), and the break and quit keys are the
// pager's alone. A command of plain words (letters, digits, blanks and
// "-_./,:+@%") is run as those words, found on PATH; any other is run by
// the shell. A pager that cannot be started (not found, not executable:
// for the shell, its exit status 127 or 126) shows nothing, and the caller
// writes what it has directly. A pager that quits before it has read
// everything, as the user may, makes the remaining writes fail (EPIPE),
// not the program end by SIGPIPE.
class Pager {
 public:
  static constexpr std::size_t kPagerSignalCount = 3;  // break, quit and the broken pipe

  enum class Result {
    kNotStarted,  // no pager, or one that could not be started
    kShown,       // the pager ran and ended well
    kFailed,      // it ended with a failure status or by a signal
  };
  struct End {
    Result result;
    std::string failure;  // for kFailed: "exited with status 3", "ended by signal 9"
  };

  // No pager, with none: standard output stays as it is. So it stays when
  // the pager cannot be started.
  explicit Pager(const std::optional<std::string>& command);
  // Finishes, when Finish was not called.
  ~Pager();
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;

  // Whether a pager was started: standard output goes to it.
  bool Paging() const { return pid_ >= 0; }

  // Standard output is the program's own again, and the pager has ended.
  // REQUIRES: called at most once.
  End Finish();

 private:
  // Gives standard output back and waits; the pager's wait status.
  int Stop();

  int pid_ = -1;          // the pager's process; -1 for none
  bool byShell_ = false;  // run by the shell
  int savedOutput_ = -1;  // the program's own standard output while paging
  std::array<void (*)(int), kPagerSignalCount> previousHandlers_{};
};

}  // namespace quillmark::cli
