/*
 * Runs the program from its arguments. RunCommandLine sets up the locale and the clean-up,
 * Dispatch reads the program's own options and hands the rest to the command named, and the exit
 * status is returned only once standard output has been flushed and closed. The table kCommands
 * serves dispatch, usage, help and spelling suggestions alike, so a command added there appears in
 * all of them.
 */
#include "cli/command_line.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/figure_table.h"
#include "base/temporary_files.h"
#include "cli/compare_command.h"
#include "cli/figures_command.h"
#include "cli/history_command.h"
#include "cli/import_command.h"
#include "cli/options.h"
#include "cli/report_command.h"

namespace quillmark::cli {
namespace {

constexpr OptionSpec kVersionOption{"version", 'V', false};
constexpr std::array kProgramOptions = {kHelpOption, kVersionOption};

// Declared ahead because kCommands holds its address, while its body looks commands up in that
// same table.
int HelpCommand(int argc, char* argv[]);

const CommandHelp kHelpHelp = {"help", "help [COMMAND]",
                               "The usage and options of a command, or of the whole program",
                               "  -h, --help  show this text\n"};

// `run` gets the command's own name as argv[0], as a program would.
struct Command {
  const CommandHelp* help;
  int (*run)(int argc, char* argv[]);
};
const std::array kCommands = {
    Command{&kReportHelp, ReportCommand},   Command{&kCompareHelp, CompareCommand},
    Command{&kHistoryHelp, HistoryCommand}, Command{&kImportHelp, ImportCommand},
    Command{&kFiguresHelp, FiguresCommand}, Command{&kHelpHelp, HelpCommand}};

// Exact matches only; the pointer leads into kCommands, so it stays valid, and is null for an
// unknown name.
const Command* CommandNamed(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.help->name == name) return &command;
  }
  return nullptr;
}

// "unknown command 'reprot' (did you mean 'report'?)": the command a slip of
// the keyboard away, if one is.
std::string UnknownCommand(std::string_view name) {
  std::string line = "unknown command " + Quoted(name);
  const Command* nearest = nullptr;
  // Starting one above the allowed slips lets only names within the allowance pass the strict
  // comparison below: with 2 allowed, a distance of 2 is taken and 3 is not. Among equally near
  // commands the first in the table wins.
  std::size_t nearestDistance = analysis::SlipEdits(name) + 1;
  for (const Command& command : kCommands) {
    const std::size_t distance = analysis::EditDistance(name, command.help->name);
    if (distance < nearestDistance) {
      nearest = &command;
      nearestDistance = distance;
    }
  }
  if (nearest != nullptr) line += " (did you mean " + Quoted(nearest->help->name) + "?)";
  return line;
}

// Every command's synopsis, then what each does, then the program's options.
std::string ProgramUsage() {
  std::string text =
      "usage: quillmark\n"
      "       quillmark FILE.qmk\n";
  for (const Command& command : kCommands) {
    text += "       quillmark " + std::string(command.help->synopsis) + '\n';
  }
  text +=
      "       quillmark --help | --version\n"
      "\n"
      "Without arguments quillmark is the full-screen program. Given one company\n"
      "file (a name ending in .qmk, or any name with a '/', as ./report), it\n"
      "opens with that company retrieved and its report on the screen.\n"
      "\n";
  for (const Command& command : kCommands) {
    std::string name(command.help->name);
    // Pads the name so that the summaries line up. A longer name would be cut, so a command's name
    // must stay within ten characters.
    name.resize(10, ' ');
    text += "  " + name + std::string(command.help->summary) + '\n';
  }
  text +=
      "\n"
      "  -h, --help      show this text\n"
      "  -V, --version   show the version\n"
      "\n"
      "'quillmark help COMMAND' (or 'quillmark COMMAND --help') shows its options.\n";
  return text;
}

// Without an operand it shows the program's usage, with one that command's help, "help" itself
// included; a second operand is a usage error.
int HelpCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, std::array{kHelpOption});
  if (parsed.error) return UsageError(*parsed.error, kHelpHelp.name);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(kHelpHelp.name);
  if (parsed.operands.empty()) return ShowUsage(ProgramUsage());
  if (parsed.operands.size() > 1) {
    return UsageError("unexpected argument " + Quoted(parsed.operands[1]), kHelpHelp.name);
  }
  const std::string_view name = parsed.operands.front();
  const Command* command = CommandNamed(name);
  if (command == nullptr) {
    return UsageError(UnknownCommand(name), "");
  }
  return ShowUsage(HelpText(*command->help));
}

int Dispatch(int argc, char* argv[]) {
  // Stopping at the first operand leaves what follows the command's name to the command's own
  // parser, so `quillmark report --help` is not taken as the program's --help.
  const ParsedOptions parsed = ParseOptions(argc, argv, kProgramOptions, /*stopAtOperand=*/true);
  if (parsed.error) return UsageError(*parsed.error, "");
  const bool help = WasGiven(parsed, kHelpOption.shortName);
  const bool version = WasGiven(parsed, kVersionOption.shortName);
  // The program's own options stand alone: `--version report` is an error that names 'report', not
  // a version followed by a command.
  if ((help || version) && !parsed.operands.empty()) {
    return UsageError("unexpected argument " + Quoted(parsed.operands.front()), "");
  }
  if (help) return ShowUsage(ProgramUsage());
  if (version) return ShowText(kVersionText);
  if (parsed.operands.empty()) return UsageError("no command given", "");
  const std::string_view name = parsed.operands.front();
  const Command* command = CommandNamed(name);
  if (command == nullptr) {
    return UsageError(UnknownCommand(name), "");
  }
  // Shifts the arguments so that the command's name comes first: for `quillmark report a.qmk` the
  // command gets an argc of 2.
  return command->run(argc - parsed.firstOperand, argv + parsed.firstOperand);
}

}  // namespace

int RunCommandLine(int argc, char* argv[]) {
  std::setlocale(LC_CTYPE, "");  // a name in a message is shown in the user's character set
  // A command broken off by the user leaves no half-written file behind.
  base::InstallTemporaryFileCleanup();
  // The status is held back, as a command that succeeded must still end in kExitFailure when its
  // output was lost.
  const int status = Dispatch(argc, argv);
  // What went through stdio is flushed, then standard output closed: a file
  // system may report a failed write only then. A standard output that was
  // closed from the start has failed the writes already, if there were any.
  if (std::fflush(stdout) != 0) {
    Complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return kExitFailure;
  }
  // EBADF means that there was no open descriptor to close, and EINTR that a signal broke in, not
  // that a write failed; neither changes the status. Nothing can be written to standard output
  // after this.
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR) {
    Complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return kExitFailure;
  }
  return status;
}

}  // namespace quillmark::cli
