// The command line as a program of its own, quillmark-commands, which
// `quillmark` becomes (by exec) when it is given arguments. It alone loads the
// libraries that only the commands use. A write past the file-size limit
// fails with an error the command reports ("File too large"), instead of
// SIGXFSZ ending the process half-way.
#include <csignal>
#include <new>

#include "base/standard_descriptors.h"
#include "cli/command_line.h"
#include "out_of_memory.h"

int main(int argc, char* argv[]) {
  quillmark::base::HoldStandardDescriptors();
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return quillmark::cli::RunCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    return quillmark::ReportOutOfMemory();
  }
}
