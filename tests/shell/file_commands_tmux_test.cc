// The real program in a terminal: a company entered and saved, the program
// quit and started again, the company retrieved and its report printed.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUILLMARK_BUILD_DIR) + "/quillmark";

// The program started in `directory`, brought to its main menu.
class ProgramAt {
 public:
  explicit ProgramAt(const std::string& directory)
      : pane_("cd " + ShellQuote(directory) + " && exec " + ShellQuote(kProgram)) {
    Expect("monitor in video mode");
    pane_.SendKeys("Space");
    Expect("VERSION 2.0");
    pane_.SendKeys("Space");
    Expect("Welcome to Quillmark");
    pane_.SendKeys("Space");
    Expect("Main Menu");
  }

  void Keys(const std::string& keys) { pane_.SendKeys(keys); }
  void Type(const std::string& text) { pane_.SendKeys(ShellQuote(text), true); }
  void Expect(const std::string& text) {
    ASSERT_TRUE(pane_.WaitFor(text, 10s)) << "waiting for " << text << "\n" << pane_.CaptureText();
  }
  std::string Screen() const { return pane_.CaptureText(); }
  std::optional<int> Quit() {
    pane_.SendKeys("q");
    return pane_.WaitForExit();
  }

 private:
  TmuxSession pane_;
};

// The pane's report rows as the printed report has them.
std::string ReportRows(const std::string& screen) {
  std::string text;
  for (const std::string& row : FramedWindowRows(screen)) text += row + "\n";
  return text;
}

TEST(FileCommandsInTerminal, SaveQuitStartAgainRetrieveAndPrint) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string firstReport;
  {
    ProgramAt program(dir.path());
    program.Keys("e");
    program.Expect("Input Screen One");
    for (const char* text : {"Example Corporation", "EXC", "12/31/89", "50", "2", "10", "200",
                             "25", "400", "150"}) {
      program.Type(text);
      program.Keys("Enter");
    }
    program.Expect("Is Everything OK ?");
    program.Keys("y");
    program.Expect("Input Screen Two");
    for (const char* text : {"75", "250", "180", "36", "50", "100", "40", "8"}) {
      program.Type(text);
      program.Keys("Enter");
    }
    program.Keys("C-DC");
    program.Type("0");
    program.Keys("Enter");
    program.Expect("Is Everything OK ?");
    program.Keys("y");
    program.Expect("Press Any Key To Return To Main menu");
    firstReport = program.Screen();
    program.Keys("Space");
    program.Expect("Main Menu");

    program.Keys("s");
    program.Expect("File name: exc.qmk");
    program.Keys("Enter");
    program.Expect("The company was saved to exc.qmk");
    program.Keys("Space");
    program.Expect("Main Menu");
    EXPECT_EQ(program.Quit(), 0);
  }
  ASSERT_NE(firstReport.find("Market Value               500.00"), std::string::npos)
      << firstReport;

  ProgramAt program(dir.path());
  program.Keys("r");
  program.Expect("File name: company.qmk");
  program.Keys("C-DC");
  program.Type("exc.qmk");
  program.Keys("Enter");
  program.Expect("Press Any Key To Return To Main menu");
  const std::string retrieved = program.Screen();
  EXPECT_EQ(retrieved, firstReport);
  program.Keys("Space");
  program.Expect("Main Menu");

  program.Keys("p");
  program.Expect("File name: exc-report.txt");
  program.Keys("Enter");
  program.Expect("The report was printed to exc-report.txt");
  program.Keys("Space");
  program.Expect("Main Menu");
  EXPECT_EQ(program.Quit(), 0);
  EXPECT_EQ(ReadWhole(dir.File("exc-report.txt")), ReportRows(retrieved));
}

}  // namespace
}  // namespace quillmark::testing
