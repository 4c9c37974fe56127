// The command line: what the program does when it is started with arguments.
//
//   quillmark --help | --version
//   quillmark COMMAND [OPTIONS] [ARGUMENTS]
//   quillmark help [COMMAND]
//
// It never touches the terminal: help and version go to standard output,
// usage errors (one line naming the option or argument, then the usage) to
// standard error with exit code kExitUsage. Each command is a function of
// its own that parses its own options after its name, and keeps its help
// (CommandHelp) next to its option table; the program's usage is made of
// the commands' synopses and summaries, and `help COMMAND` or
// `COMMAND --help` prints a command's own.
#pragma once

namespace quillmark::cli {

// REQUIRES: argc > 1.
int RunCommandLine(int argc, char* argv[]);

}  // namespace quillmark::cli
