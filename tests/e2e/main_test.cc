// The program's entry, src/main.cpp: the full-screen program that becomes
// the command line's own program when it is given a command.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

// The shared libraries `program` names as needed, as readelf lists them.
std::string Needed(const std::string& program) {
  const std::string command = "readelf -d " + ShellQuote(program) + " 2>/dev/null";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string needed;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    if (std::string(line).find("(NEEDED)") != std::string::npos) needed += line;
  }
  return needed;
}

// The full-screen program loads only what it uses: the commands' libraries
// are their own part's.
TEST(ProgramEntry, TheFullScreenProgramLoadsNoneOfTheCommandsLibraries) {
  if (std::system("command -v readelf >/dev/null 2>&1") != 0) GTEST_SKIP() << "no readelf";
  const std::string program = Needed(BuiltProgram());
  const std::string commands = Needed(std::string(QUILLMARK_BUILD_DIR) + "/quillmark-commands");
  ASSERT_NE(program.find("libncursesw"), std::string::npos) << program;
  for (const char* library : {"libzip", "libsqlite3", "libcsv"}) {
    EXPECT_EQ(program.find(library), std::string::npos) << program;
    EXPECT_NE(commands.find(library), std::string::npos) << commands;
  }
}

// A program whose command part is not where it belongs says so and fails;
// its version it still tells.
TEST(ProgramEntry, ACommandPartThatCannotBeFoundIsToldAndExitsOne) {
  ScratchDirectory dir;
  const std::string alone = dir.File("quillmark");
  std::filesystem::copy_file(BuiltProgram(), alone);
  const std::string err = dir.File("err");
  int status =
      std::system((ShellQuote(alone) + " report x.qmk >/dev/null 2>" + ShellQuote(err)).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string told = ReadWhole(err);
  // The folder as the kernel names the program's file, links resolved.
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ(told.rfind("quillmark: cannot start its commands, " + folder + "/", 0), 0) << told;
  EXPECT_NE(told.find("/quillmark-commands: No such file or directory\n"), std::string::npos)
      << told;
  status = std::system((ShellQuote(alone) + " --version >" + ShellQuote(err)).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWhole(err), "quillmark 2.0\n");
}

// Started with standard error (or output) closed, a command writes its
// messages into none of the files it opens: the report of -o holds the
// report alone, and the failure is still told by the exit status.
TEST(ProgramEntry, AClosedStandardStreamLeavesTheFilesWrittenWhole) {
  ScratchDirectory dir;
  const std::string company = std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk";
  const std::string out = dir.File("out.csv");
  for (const char* closed : {"2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
    const std::string command = ShellQuote(BuiltProgram()) + " report --format csv -o " +
                                ShellQuote(out) + " " + ShellQuote(company) + " " +
                                ShellQuote(dir.File("missing.qmk")) + " " + closed;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << closed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << closed;
    const std::string report = ReadWhole(out);
    EXPECT_EQ(report.find("quillmark:"), std::string::npos) << closed << "\n" << report;
    EXPECT_NE(report.find("Example Corporation"), std::string::npos) << closed << "\n" << report;
  }
}

// Without /proc (a chroot, a sandbox) the program still finds its command
// part, from the name it was started by, through a link too.
TEST(ProgramEntry, FindsItsCommandPartWithoutProc) {
#ifdef QUILLMARK_SANITIZED_BUILD
  GTEST_SKIP() << "the leak sanitizer reads /proc, which this test hides";
#endif
  if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace";
  ScratchDirectory dir;
  const std::string link = dir.File("quillmark");
  std::filesystem::create_symlink(BuiltProgram(), link);
  const std::string out = dir.File("out");
  const std::string err = dir.File("err");
  const std::string run =
      "mount -t tmpfs none /proc && exec " + ShellQuote(link) + " figures --names";
  const int status = std::system(
      ("unshare -m sh -c " + ShellQuote(run) + " >" + ShellQuote(out) + " 2>" + ShellQuote(err))
          .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWhole(err);
  EXPECT_EQ(ReadWhole(out).rfind("current_price\n", 0), 0) << ReadWhole(out);
}

}  // namespace
}  // namespace quillmark::testing
