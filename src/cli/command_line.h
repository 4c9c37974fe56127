// The command line: what the program does when it is started with arguments.
//
//   quillmark --help | --version
//   quillmark FILE.qmk                (the full-screen program, main.cpp)
//   quillmark COMMAND [OPTIONS] [ARGUMENTS]
//   quillmark help [COMMAND]
//
// It never touches the terminal: help and version go to standard output,
// usage errors (one line naming the option or argument, then the usage) to
// standard error with exit code kExitUsage. Output that cannot be written
// (help and version too: a full disk, a closed standard output) is told on
// standard error, and the exit code is kExitFailure. Each command is a
// function of its own that parses its own options after its name, and keeps
// its help (CommandHelp) next to its option table; the program's usage is
// made of the commands' synopses and summaries, and `help COMMAND` or
// `COMMAND --help` prints a command's own.
#pragma once

#include <optional>
#include <string>

namespace quillmark::cli {

// The company file the full-screen program is to open, when the command
// line is one operand naming one: no option and no command name, ending in
// ".qmk" or holding a "/" (so a file named like a command opens as
// ./report). Any other command line is the command line's.
std::optional<std::string> CompanyFileToOpen(int argc, char* argv[]);

// REQUIRES: argc > 1.
int RunCommandLine(int argc, char* argv[]);

}  // namespace quillmark::cli
