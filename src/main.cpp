// No arguments: the full-screen program on the terminal; one company file:
// the same, opening it. Other arguments: the command line, which is a
// program of its own (quillmark-commands) that this process becomes, so
// that the full-screen program does not load, relocate
// and keep in memory the libraries only the commands use (libzip and the
// crypto library it brings, SQLite, libcsv). `quillmark --version` is
// answered here, as quickly as the program can start.
//
// The command part is looked for beside this program's own file (the build
// tree), then in its folder of the installation, QUILLMARK_COMMANDS_DIR,
// relative to the program's.
#include <limits.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/quoted_name.h"
#include "base/standard_descriptors.h"
#include "cli/command_line.h"
#include "out_of_memory.h"
#include "shell/program.h"
#include "terminal/terminal_backend.h"

namespace {

constexpr std::string_view kCommandPart = "quillmark-commands";

void Complain(const std::string& line) { std::fprintf(stderr, "quillmark: %s\n", line.c_str()); }

bool AsksForVersion(int argc, char* argv[]) {
  return argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0);
}

// Writes the version line and closes standard output, which may report a
// failed write only then.
int ShowVersion() {
  std::size_t done = 0;
  const std::string_view text = quillmark::cli::kVersionText;
  while (done < text.size()) {
    const ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  if (done < text.size() || (close(STDOUT_FILENO) != 0 && errno != EINTR)) {
    Complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}

// This program's own file, links resolved: as /proc names it, else (no
// /proc mounted: a chroot, a sandbox) the name it was started by, which
// the process has not left the folder of; empty with errno set when neither.
std::string OwnFile() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) return {self, static_cast<std::size_t>(length)};
  const int procError = errno;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the kernel hands the name's address as a number
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && realpath(started, self) != nullptr) return self;
  errno = procError;
  return {};
}

// Becomes the command part, with the same arguments; returns only when it
// cannot be started.
int RunCommandPart(char* argv[]) {
  const std::string path = OwnFile();
  if (path.empty()) {
    Complain(std::string("cannot find its own file: ") + std::strerror(errno));
    return 1;
  }
  const std::string folder(path.substr(0, path.rfind('/') + 1));
  const std::string beside = folder + std::string(kCommandPart);
  const std::string installed = folder + QUILLMARK_COMMANDS_DIR + '/' + std::string(kCommandPart);
  const std::string& part = access(beside.c_str(), X_OK) == 0 ? beside : installed;
  execv(part.c_str(), argv);
  const int error = errno;
  std::setlocale(LC_CTYPE, "");  // the name shown in the user's character set
  Complain("cannot start its commands, " + quillmark::base::QuotedName(part) + ": " +
           std::strerror(error));
  return 1;
}

}  // namespace

// A write past the file-size limit fails with an error the program reports
// ("File too large"), instead of SIGXFSZ ending the process half-way; the
// command part is started with it ignored too.
int main(int argc, char* argv[]) {
  quillmark::base::HoldStandardDescriptors();
  std::signal(SIGXFSZ, SIG_IGN);
  if (AsksForVersion(argc, argv)) return ShowVersion();
  const std::optional<std::string> file = quillmark::shell::CompanyFileToOpen(argc, argv);
  if (argc > 1 && !file) return RunCommandPart(argv);
  try {
    if (file) {
      return quillmark::terminal::RunInTerminal(
          [&file] { quillmark::shell::RunProgramWithFile(*file); });
    }
    return quillmark::terminal::RunInTerminal(quillmark::shell::RunProgram);
  } catch (const std::bad_alloc&) {
    return quillmark::ReportOutOfMemory();
  }
}
