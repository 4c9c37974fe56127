// Option handling shared by the commands of the command line.
//
// Options are parsed with getopt_long, so they read as in any GNU program:
// long and short forms, "--name=value" or "--name value", options and
// operands in any order, "--" ending the options. A usage error is told in
// one line naming the option or argument, followed by a line that says where
// the command's (or the program's) usage is, on standard error, and the exit code is
// kExitUsage; a line that itself says how to mend the mistake (an unknown
// name and the nearest ones) stands alone. Nothing here touches the terminal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input could not be read, or the output not written
inline constexpr int kExitUsage = 2;

// What a command tells of itself, next to the table of its options: the
// line `quillmark help COMMAND` starts with, what the command does and one
// line per option. The program's own usage lists every command's synopsis.
struct CommandHelp {
  std::string_view name;              // "report"
  std::string_view synopsis;          // the usage line after "quillmark ", with the name
  std::string_view summary;           // what it does, in one line
  std::string_view options;           // one line per option, each ending with a line end
  std::string_view moreOptions = {};  // a group of options other commands share, after a blank line
  std::string_view fileOptions = {};  // the company files' operands and options, before that group
};

// The command's usage, synopsis, summary and options, as help prints it.
std::string HelpText(const CommandHelp& help);

// One option a command takes: its long name, its one-letter form and
// whether a value follows it.
struct OptionSpec {
  const char* longName;
  char shortName;
  bool takesValue;
};

inline constexpr OptionSpec kHelpOption{"help", 'h', false};
inline constexpr OptionSpec kFormatOption{"format", 'f', true};
inline constexpr OptionSpec kOutputOption{"output", 'o', true};

struct ParsedOptions {
  struct Given {
    char shortName;
    std::string value;  // empty for an option without a value
  };
  std::vector<Given> given;  // in the order given
  // The arguments that are not options, in argv itself (getopt_long moves
  // them behind the options), so that many file names take no more memory.
  std::span<char* const> operands;
  int firstOperand = 0;              // argv index of the first operand
  std::optional<std::string> error;  // a usage error: the line that names it
};

// Parses argv[1] to argv[argc - 1]. With `stopAtOperand` parsing ends at the
// first operand, which is left with all after it for a command to parse.
ParsedOptions ParseOptions(int argc, char* argv[], std::span<const OptionSpec> options,
                           bool stopAtOperand = false);

// The value of the last `shortName` option given, if any.
std::optional<std::string> LastValue(const ParsedOptions& parsed, char shortName);
bool WasGiven(const ParsedOptions& parsed, char shortName);

// Writes `text` to standard output. Returns kExitSuccess, or kExitFailure
// after saying on standard error why it could not be written.
int ShowText(std::string_view text);
// Shows `usage` on standard output, as ShowText does.
int ShowUsage(std::string_view usage);
// Prints "quillmark: <line>" and, as GNU tools do, where the usage is:
// "Try 'quillmark COMMAND --help' for more information." (for `command`, or
// 'quillmark --help' when it is empty) on standard error; returns kExitUsage.
int UsageError(std::string_view line, std::string_view command);
// Prints "quillmark: <line>" alone on standard error; returns kExitUsage. For
// a mistake the line itself shows how to mend.
int UsageErrorLine(std::string_view line);
// " (did you mean price_to_earnings (pe)?)" naming the figure names nearest
// to `name`, and the input names too unless `figuresOnly`; "" when none is
// near.
std::string NearestNamesHint(std::string_view name, bool figuresOnly);
// A word the user gave, in quotes, as a usage error shows it: 'xml'
// (base/quoted_name.h).
std::string Quoted(std::string_view word);
// Prints "quillmark: <line>" on standard error.
void Complain(std::string_view line);

}  // namespace quillmark::cli
