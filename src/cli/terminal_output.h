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

struct TerminalSize {
  int columns;
  int rows;
};

// The size of the terminal standard output is, none when it is not one.
std::optional<TerminalSize> OutputTerminal();

// Writes `text` to standard output, or to the standard input of `pager` run
// by the shell (with LESS=FRX and LV=-c unless they are set), and waits for
// the pager to end; the break and quit keys are meant for the pager
// meanwhile. A pager that quits before it has read everything is no fault.
// False, with errno set, when the text could not be written.
bool WriteOutput(std::string_view text, const std::optional<std::string>& pager);

}  // namespace quillmark::cli
