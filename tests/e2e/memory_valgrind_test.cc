// The real program in a terminal under valgrind's memcheck, taken through
// every command: the start-up screens, Enter Data with the worked example
// and its report, the help page, Save File (a new file, then the replace
// question), Retrieve File (the saved file, then a missing one), Print File,
// and quit. The run must end normally with no memory error and no block
// lost. The file commands work in a scratch directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

// Valgrind's exit code when it found an error; the program uses 0, 1, 130
// and 203, and a signal gives 128 and more.
constexpr int kValgrindErrorExit = 99;

bool ValgrindAvailable() { return std::system("command -v valgrind >/dev/null 2>&1") == 0; }

TEST(MemoryUnderValgrind, EveryCommandEndsWithoutErrorOrLeak) {
#ifdef QUILLMARK_SANITIZED_BUILD
  GTEST_SKIP() << "the program is built with AddressSanitizer, which checks it instead";
#endif
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  if (!ValgrindAvailable()) GTEST_SKIP() << "valgrind is not installed";
  ScratchDirectory dir;
  const std::string log = dir.File("memcheck.log");
  // Memcheck makes the program many times slower than usual.
  ProgramPane program(dir.path(),
                      "valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect"
                      " --error-exitcode=" +
                          std::to_string(kValgrindErrorExit) + " --log-file=" + ShellQuote(log),
                      60s);

  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.EnterWorkedExample());
  ASSERT_TRUE(program.Shows("Market Value               500.00"));
  ASSERT_TRUE(program.BackToMenu());

  program.Keys("i");
  ASSERT_TRUE(program.Shows("Help Screen"));
  ASSERT_TRUE(program.BackToMenu());

  ASSERT_TRUE(program.FileCommand("s", "exc.qmk"));
  ASSERT_TRUE(program.Shows("The company was saved to exc.qmk"));
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("s", "exc.qmk"));
  ASSERT_TRUE(program.Shows("Replace it? (y/n)"));
  program.Keys("y");
  ASSERT_TRUE(program.Shows("The company was saved to exc.qmk"));
  ASSERT_TRUE(program.BackToMenu());

  ASSERT_TRUE(program.FileCommand("r", "exc.qmk"));
  ASSERT_TRUE(program.Shows("Market Value               500.00"));
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("r", "exc.qmk", "missing.qmk"));
  ASSERT_TRUE(program.Shows("Could not retrieve missing.qmk"));
  ASSERT_TRUE(program.BackToMenu());

  ASSERT_TRUE(program.FileCommand("p", "exc-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to exc-report.txt"));
  ASSERT_TRUE(program.BackToMenu());

  program.Keys("q");
  ASSERT_TRUE(program.Shows("Thanks For Using Quillmark Version 2.0"));
  const std::optional<int> status = program.Exit();
  const std::string report = ReadWhole(log);
  ASSERT_TRUE(status.has_value()) << report;
  EXPECT_EQ(*status, 0) << report;
  // Blocks definitely or indirectly lost count as errors here.
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos) << report;
  EXPECT_TRUE(report.find("LEAK SUMMARY:") != std::string::npos ||
              report.find("All heap blocks were freed") != std::string::npos)
      << "no leak check was made:\n"
      << report;
}

}  // namespace
}  // namespace quillmark::testing
