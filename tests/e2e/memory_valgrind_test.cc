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

#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUILLMARK_BUILD_DIR) + "/quillmark";
// Valgrind's exit code when it found an error; the program uses 0, 1, 130
// and 203, and a signal gives 128 and more.
constexpr int kValgrindErrorExit = 99;

bool ValgrindAvailable() { return std::system("command -v valgrind >/dev/null 2>&1") == 0; }

class UnderValgrind {
 public:
  UnderValgrind(const ScratchDirectory& dir, const std::string& log)
      : pane_("cd " + ShellQuote(dir.path()) +
              " && exec valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect"
              " --error-exitcode=" + std::to_string(kValgrindErrorExit) +
              " --log-file=" + ShellQuote(log) + " " + ShellQuote(kProgram)) {}

  // Each key is sent once the text that shows the screen it is meant for is
  // on the pane; memcheck makes the program many times slower than usual.
  ::testing::AssertionResult At(const std::string& text) {
    if (pane_.WaitFor(text, 60s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\":\n"
                                         << pane_.CaptureText();
  }
  void Keys(const std::string& keys) { pane_.SendKeys(keys); }
  void Type(const std::string& text) { pane_.SendKeys(ShellQuote(text), true); }
  std::optional<int> Exit() { return pane_.WaitForExit(60s); }

 private:
  TmuxSession pane_;
};

TEST(MemoryUnderValgrind, EveryCommandEndsWithoutErrorOrLeak) {
#ifdef QUILLMARK_SANITIZED_BUILD
  GTEST_SKIP() << "the program is built with AddressSanitizer, which checks it instead";
#endif
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  if (!ValgrindAvailable()) GTEST_SKIP() << "valgrind is not installed";
  ScratchDirectory dir;
  const std::string log = dir.File("memcheck.log");
  UnderValgrind program(dir, log);

  ASSERT_TRUE(program.At("monitor in video mode"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("VERSION 2.0"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Welcome to Quillmark"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));

  program.Keys("e");
  ASSERT_TRUE(program.At("Input Screen One"));
  for (const char* text : {"Example Corporation", "EXC", "12/31/89", "50", "2", "10", "200", "25",
                           "400", "150"}) {
    program.Type(text);
    program.Keys("Enter");
  }
  ASSERT_TRUE(program.At("Is Everything OK ?"));
  program.Keys("y");
  ASSERT_TRUE(program.At("Input Screen Two"));
  for (const char* text : {"75", "250", "180", "36", "50", "100", "40", "8"}) {
    program.Type(text);
    program.Keys("Enter");
  }
  program.Keys("C-DC");
  program.Type("0");
  program.Keys("Enter");
  ASSERT_TRUE(program.At("Is Everything OK ?"));
  program.Keys("y");
  ASSERT_TRUE(program.At("Market Value               500.00"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));

  program.Keys("i");
  ASSERT_TRUE(program.At("Help Screen"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));

  program.Keys("s");
  ASSERT_TRUE(program.At("File name: exc.qmk"));
  program.Keys("Enter");
  ASSERT_TRUE(program.At("The company was saved to exc.qmk"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));
  program.Keys("s");
  ASSERT_TRUE(program.At("File name: exc.qmk"));
  program.Keys("Enter");
  ASSERT_TRUE(program.At("Replace it? (y/n)"));
  program.Keys("y");
  ASSERT_TRUE(program.At("The company was saved to exc.qmk"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));

  program.Keys("r");
  ASSERT_TRUE(program.At("File name: exc.qmk"));
  program.Keys("Enter");
  ASSERT_TRUE(program.At("Market Value               500.00"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));
  program.Keys("r");
  ASSERT_TRUE(program.At("File name: exc.qmk"));
  program.Keys("C-DC");
  program.Type("missing.qmk");
  program.Keys("Enter");
  ASSERT_TRUE(program.At("Could not retrieve missing.qmk"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));

  program.Keys("p");
  ASSERT_TRUE(program.At("File name: exc-report.txt"));
  program.Keys("Enter");
  ASSERT_TRUE(program.At("The report was printed to exc-report.txt"));
  program.Keys("Space");
  ASSERT_TRUE(program.At("Main Menu"));

  program.Keys("q");
  ASSERT_TRUE(program.At("Thanks For Using Quillmark Version 2.0"));
  const std::optional<int> status = program.Exit();
  const std::string report = ReadWhole(log);
  ASSERT_TRUE(status.has_value()) << report;
  EXPECT_EQ(*status, 0) << report;
  // Blocks definitely or indirectly lost count as errors here.
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos) << report;
  EXPECT_TRUE(report.find("LEAK SUMMARY:") != std::string::npos ||
              report.find("All heap blocks were freed") != std::string::npos)
      << "no leak check was made:\n" << report;
}

}  // namespace
}  // namespace quillmark::testing
