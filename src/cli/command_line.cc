#include "cli/command_line.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "cli/compare_command.h"
#include "cli/import_command.h"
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
                                  Command{"compare", CompareCommand},
                                  Command{"import", ImportCommand}};

}  // namespace

int RunCommandLine(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kProgramOptions, /*stopAtOperand=*/true);
  if (parsed.error) return UsageError(*parsed.error);
  const bool help = WasGiven(parsed, kHelpOption.shortName);
  const bool version = WasGiven(parsed, kVersionOption.shortName);
  if ((help || version) && !parsed.operands.empty()) {
    return UsageError("unexpected argument '" + std::string(parsed.operands.front()) + "'");
  }
  if (help) return ShowUsage();
  if (version) {
    std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
    return kExitSuccess;
  }
  if (parsed.operands.empty()) return UsageError("no command given");
  const std::string_view name = parsed.operands.front();
  for (const Command& command : kCommands) {
    if (command.name == name) {
      return command.run(argc - parsed.firstOperand, argv + parsed.firstOperand);
    }
  }
  return UsageError("unknown command '" + std::string(name) + "'");
}

}  // namespace quillmark::cli
