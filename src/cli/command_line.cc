#include "cli/command_line.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/compare_command.h"
#include "cli/options.h"
#include "cli/report_command.h"

namespace quillmark::cli {
namespace {

constexpr std::string_view kVersionText = "quillmark 2.0\n";

constexpr OptionSpec kVersionOption{"version", 'V', false};
constexpr std::array kProgramOptions = {kHelpOption, kVersionOption};

struct Command {
  std::string_view name;
  int (*run)(int argc, char* argv[]);
};
constexpr std::array kCommands = {Command{"report", ReportCommand},
                                  Command{"compare", CompareCommand}};

int Dispatch(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kProgramOptions, /*stopAtOperand=*/true);
  if (parsed.error) return UsageError(*parsed.error);
  const bool help = WasGiven(parsed, kHelpOption.shortName);
  const bool version = WasGiven(parsed, kVersionOption.shortName);
  if ((help || version) && !parsed.operands.empty()) {
    return UsageError("unexpected argument " + Quoted(parsed.operands.front()));
  }
  if (help) return ShowUsage();
  if (version) return ShowText(kVersionText);
  if (parsed.operands.empty()) return UsageError("no command given");
  const std::string_view name = parsed.operands.front();
  for (const Command& command : kCommands) {
    if (command.name == name) {
      return command.run(argc - parsed.firstOperand, argv + parsed.firstOperand);
    }
  }
  return UsageError("unknown command " + Quoted(name));
}

}  // namespace

int RunCommandLine(int argc, char* argv[]) {
  std::setlocale(LC_CTYPE, "");  // a name in a message is shown in the user's character set
  const int status = Dispatch(argc, argv);
  // Everything was written with write(2), but a file system may report a
  // failed write only when the file is closed. A standard output that was
  // closed from the start has failed the writes already, if there were any.
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR) {
    Complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return kExitFailure;
  }
  return status;
}

}  // namespace quillmark::cli
