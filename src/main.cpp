// No arguments: the full-screen program on the terminal. Arguments: the
// command line, which never touches the terminal.
#include "cli/command_line.h"
#include "shell/program.h"
#include "terminal/terminal_backend.h"

int main(int argc, char* argv[]) {
  if (argc > 1) return quillmark::cli::RunCommandLine(argc, argv);
  return quillmark::terminal::RunInTerminal(quillmark::shell::RunProgram);
}
