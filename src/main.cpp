// No arguments: the full-screen program on the terminal; one company file:
// the same, opening it. Other arguments: the command line, which never
// touches the terminal. Either way a write past
// the file-size limit fails with an error the program reports ("File too
// large"), instead of SIGXFSZ ending the process half-way.
#include <csignal>

#include "cli/command_line.h"
#include "shell/program.h"
#include "terminal/terminal_backend.h"

int main(int argc, char* argv[]) {
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    if (const auto file = quillmark::cli::CompanyFileToOpen(argc, argv)) {
      return quillmark::terminal::RunInTerminal(
          [&file] { quillmark::shell::RunProgramWithFile(*file); });
    }
    if (argc > 1) return quillmark::cli::RunCommandLine(argc, argv);
    return quillmark::terminal::RunInTerminal(quillmark::shell::RunProgram);
  } catch (const std::bad_alloc&) {
    // Written as it stands: there may be no memory for a message to be made in.
    constexpr std::string_view kOutOfMemory = "quillmark: out of memory\n";
    const ssize_t written = write(STDERR_FILENO, kOutOfMemory.data(), kOutOfMemory.size());
    static_cast<void>(written);
    return 1;
  }
}
