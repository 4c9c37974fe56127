// Option handling shared by the commands of the command line, and each
// command's help.
//
// Options are parsed with getopt_long, so they read as in any GNU program:
// long and short forms, "--name=value" or "--name value", options and
// operands in any order, "--" ending the options. A usage error is told as
// messages.h tells one. Nothing here touches the terminal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"

namespace quillmark::cli {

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

}  // namespace quillmark::cli
