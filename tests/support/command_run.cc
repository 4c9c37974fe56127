/*
 * Runs the built program through the shell with its two output streams sent to scratch files, then
 * reads the files back beside the exit code.
 */
#include "support/command_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {

Outcome Quillmark(const std::vector<std::string>& arguments, const std::string& input,
                  const std::vector<std::string>& environment) {
  ScratchDirectory dir;
  std::string command = "SOURCE_DATE_EPOCH=1798070400 env";
  // env takes settings ahead of the command, so a SOURCE_DATE_EPOCH passed here replaces the one
  // set before env.
  for (const std::string& setting : environment) command += " " + ShellQuote(setting);
  command += " " + ShellQuote(BuiltProgram());
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  command += " <" + ShellQuote(input) + " >" + ShellQuote(dir.File("out")) + " 2>" +
             ShellQuote(dir.File("err"));
  const int status = std::system(command.c_str());
  Outcome run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = ReadWhole(dir.File("out"));
  run.err = ReadWhole(dir.File("err"));
  return run;
}

}  // namespace quillmark::testing
