// The command line: what the program does when it is started with arguments.
//
//   quillmark --help | --version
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

#include <string_view>

namespace quillmark::cli {

// What `quillmark --version` prints; the full-screen program's entry prints
// it too, without starting the command line.
inline constexpr std::string_view kVersionText = "quillmark 2.0\n";

// Without arguments (argc 1) a usage error: no command given.
int RunCommandLine(int argc, char* argv[]);

}  // namespace quillmark::cli
