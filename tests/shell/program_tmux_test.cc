// The real program in a terminal, from start to quit, read back from the pane
// as the user sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/pane_cells.h"
#include "support/program_pane.h"
#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUILLMARK_BUILD_DIR) + "/quillmark";

// Polls until `text` has left the pane.
bool WaitGone(const TmuxSession& pane, const std::string& text) {
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    if (pane.CaptureText().find(text) == std::string::npos) return true;
  }
  return false;
}

TEST(ProgramInTerminal, StartToQuit) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane(kProgram);

  // The splash and the title picture each end by themselves after a while.
  ASSERT_TRUE(pane.WaitFor("Quillmark Version 2.0")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("VGA monitor in video mode 3", 1s)) << pane.CaptureText();
  ASSERT_TRUE(pane.WaitFor("A Program For Fundamental Analysis Of Stocks", 10s))
      << pane.CaptureText();
  EXPECT_NE(pane.CaptureText().find("VERSION 2.0"), std::string::npos);
  EXPECT_NE(pane.CaptureText().find("\u2588\u2588"), std::string::npos) << "no block letters";

  ASSERT_TRUE(pane.WaitFor("Welcome to Quillmark, This program", 10s)) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("< Press Any Key To Continue >")) << pane.CaptureText();
  pane.SendKeys("Space");

  ASSERT_TRUE(pane.WaitFor("Main Menu")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("\u2550\u25BAEnter Data")) << pane.CaptureText();
  const std::string mainScreen = pane.CaptureText();
  for (const char* item : {"Retrieve File", "Save File", "Print File", "Info & Help", "Quit To DOS",
                           "Quillmark 2.0"}) {
    EXPECT_NE(mainScreen.find(item), std::string::npos) << item;
  }

  pane.SendKeys("i");
  ASSERT_TRUE(pane.WaitFor(" Quillmark V2.0 Help Screen ")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("QM2.DOC for further help.")) << pane.CaptureText();
  pane.SendKeys("Space");
  ASSERT_TRUE(WaitGone(pane, "Help Screen")) << pane.CaptureText();
  EXPECT_TRUE(pane.WaitFor("\u2550\u25BAInfo & Help")) << pane.CaptureText();

  pane.SendKeys("q");
  const auto status = pane.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pane.CaptureText();
  EXPECT_EQ(*status, 0);

  // The farewell line is the last the program left on the terminal: only the
  // pane's "[exit 0]" follows it.
  std::vector<std::string> lines;
  for (const std::string& line : pane.Capture()) {
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 2u) << pane.CaptureText();
  EXPECT_EQ(lines[lines.size() - 2].rfind("Thanks For Using Quillmark Version 2.0", 0), 0u)
      << pane.CaptureText();
  EXPECT_EQ(lines.back().rfind("[exit 0]", 0), 0u);
  EXPECT_EQ(pane.CaptureText().find("Main Menu"), std::string::npos) << "the menu is left behind";
}

// A field's row of input screen one: its label, then the text from column 20.
std::string FieldRow(const std::string& label, const std::string& text) {
  return label + std::string(19 - label.size(), ' ') + text;
}

// A wait for any key takes an extended key whole: its scan code is not read
// by the menu as a letter (PgDn's is "Q", Down's "P").
TEST(ProgramInTerminal, AnyKeyIsTakenWhole) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  for (const char* screen : {"monitor in video mode", "VERSION 2.0"}) {
    ASSERT_TRUE(program.Shows(screen));
    program.Keys("Space");
  }
  ASSERT_TRUE(program.Shows("Welcome to Quillmark"));
  program.Keys("NPage");
  ASSERT_TRUE(program.Shows("\u2550\u25BAEnter Data"));
  const std::string menu = program.Screen();
  EXPECT_FALSE(program.CursorShown());

  ASSERT_TRUE(program.EnterWorkedExample());
  EXPECT_TRUE(program.CursorShown());
  program.Keys("Down");
  ASSERT_TRUE(program.Shows("Main Menu"));
  EXPECT_EQ(program.Screen(), menu);
  EXPECT_FALSE(program.CursorShown()) << "a cursor at the menu";
}

// Without a shell's job control (the pane runs the program under a plain
// sh), Ctrl-Z is a key the program does not use.
TEST(ProgramInTerminal, AltKeysAndCtrlZWithoutAShellChangeNothing) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  // As Esc then a letter, Alt+E would quit and Alt+X would end the screen.
  program.Keys("M-e");
  program.Keys("M-x");
  program.Keys("C-z");
  program.Keys("Down");
  ASSERT_TRUE(program.Shows("\u2550\u25BARetrieve File"));
  program.Keys("Up");
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  program.Type("ab");
  program.Keys("M-x");
  program.Keys("M-e");
  program.Type("c");
  EXPECT_TRUE(program.Shows(FieldRow("Name of Company", "abc")));
  EXPECT_NE(program.Screen().find("Input Screen One"), std::string::npos) << program.Screen();
}

TEST(ProgramInTerminal, KeypadKeysTypeAndMoveInAField) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  program.Type("abc");
  program.Keys("KP7 KP6 KP.");              // Home, Right, Del
  program.Keys("KP1 KP+ KP- KP* KP/ KP5");  // End, four characters, nothing
  ASSERT_TRUE(program.Shows(FieldRow("Name of Company", "ac+-*/")));
  program.Keys("KP0 KP7 KP4");  // Ins, Home, Left at the first cell
  program.Type("X");
  ASSERT_TRUE(program.Shows(FieldRow("Name of Company", "Xc+-*/")));
  program.Keys("KP2");  // Down
  program.Type("T");
  ASSERT_TRUE(program.Shows(FieldRow("Ticker Symbol ", "T")));
  program.Keys("KPEnter");
  program.Type("D");
  ASSERT_TRUE(program.Shows(FieldRow("Data Date", "D")));
  program.Keys("KP8");  // Up
  program.Type("U");
  ASSERT_TRUE(program.Shows(FieldRow("Ticker Symbol ", "TU")));
  program.Keys("KP9");  // PgUp
  program.Type("Y");
  ASSERT_TRUE(program.Shows(FieldRow("Name of Company", "Xc+-*/Y")));
  program.Keys("KP3");  // PgDn
  program.Type("7");
  EXPECT_TRUE(program.Shows(FieldRow("Stock Price", "7")));
}

// A company typed and not saved is not lost to one key at the menu.
TEST(ProgramInTerminal, QuittingAsksWhileTheCompanyIsNotSaved) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.EnterWorkedExample());
  ASSERT_TRUE(program.BackToMenu());

  program.Keys("Escape");
  ASSERT_TRUE(program.Shows("The company has not been saved. Quit anyway? (y/n)"));
  // "n": the menu again, the marker on Enter Data, where it stood.
  program.Keys("n");
  program.Keys("Down");
  ASSERT_TRUE(program.Shows("\u2550\u25BARetrieve File"));
  EXPECT_EQ(program.Screen().find("Quit anyway?"), std::string::npos) << program.Screen();

  program.Keys("q");
  ASSERT_TRUE(program.Shows("The company has not been saved. Quit anyway? (y/n)"));
  program.Keys("y");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_TRUE(program.Shows("Thanks For Using Quillmark Version 2.0"));
}

TEST(ProgramInTerminal, QuittingAfterSaveFileDoesNotAsk) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.EnterWorkedExample());
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("s", "exc.qmk"));
  ASSERT_TRUE(program.Shows("The company was saved to exc.qmk"));
  ASSERT_TRUE(program.BackToMenu());

  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_EQ(program.Screen().find("Quit anyway?"), std::string::npos) << program.Screen();
}

// Polls until the pane looks as `expected` does, cell for cell; the first
// cell that differs otherwise.
::testing::AssertionResult LooksAs(const TmuxSession& pane, const PaneScreen& expected) {
  std::string difference;
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    const PaneScreen shown = ParsePane(pane.Capture(true));
    difference = shown.size() == expected.size() ? "" : "a different number of rows";
    for (std::size_t row = 0; row < shown.size() && difference.empty(); ++row) {
      for (std::size_t column = 0; column < shown[row].size() && column < expected[row].size();
           ++column) {
        if (!LookSame(shown[row][column], expected[row][column])) {
          difference = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
          break;
        }
      }
    }
    if (difference.empty()) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "differs at " << difference << ":\n"
                                       << pane.CaptureText();
}

// In a shell with job control Ctrl-Z stops the program and gives the
// terminal back; fg brings the screen back as it was, and the menu goes on.
TEST(ProgramInTerminal, CtrlZSuspendsAndFgRestoresTheScreen) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession shell("exec env PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(shell.WaitFor("$")) << shell.CaptureText();
  shell.SendKeys(ShellQuote(kProgram), true);
  shell.SendKeys("Enter");
  for (const char* screen : {"monitor in video mode", "VERSION 2.0", "Welcome to Quillmark"}) {
    ASSERT_TRUE(shell.WaitFor(screen)) << shell.CaptureText();
    shell.SendKeys("Space");
  }
  shell.SendKeys("Down");
  ASSERT_TRUE(shell.WaitFor("\u2550\u25BARetrieve File")) << shell.CaptureText();
  const PaneScreen menu = ParsePane(shell.Capture(true));

  shell.SendKeys("C-z");
  ASSERT_TRUE(shell.WaitFor("Stopped")) << shell.CaptureText();
  EXPECT_EQ(shell.Format("alternate_on"), "0");
  EXPECT_EQ(shell.Format("cursor_flag"), "1");
  EXPECT_EQ(shell.CaptureText().find("Main Menu"), std::string::npos) << shell.CaptureText();

  shell.SendKeys("fg", true);
  shell.SendKeys("Enter");
  EXPECT_TRUE(LooksAs(shell, menu));
  EXPECT_EQ(shell.Format("cursor_flag"), "0");
  shell.SendKeys("Down");
  EXPECT_TRUE(shell.WaitFor("\u2550\u25BASave File")) << shell.CaptureText();
  shell.SendKeys("q");
  EXPECT_TRUE(shell.WaitFor("Thanks For Using Quillmark Version 2.0")) << shell.CaptureText();
}

// While the terminal is too small for the screen, keys do nothing but the
// break key; the message says so.
TEST(ProgramInTerminal, KeysTypedWhileTooSmallDoNothing) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  const std::string menu = program.Screen();
  program.Resize(70, 20);
  ASSERT_TRUE(program.Shows("this one is 70x20."));
  ASSERT_TRUE(program.Shows("Keys do nothing until it is large enough; Ctrl-C quits."));
  program.Keys("i");  // Info & Help
  program.Keys("q");  // and Quit, were they acted on
  program.Resize(71, 20);
  ASSERT_TRUE(program.Shows("this one is 71x20."));
  program.Resize(80, 25);
  ASSERT_TRUE(program.Shows("Main Menu"));
  EXPECT_EQ(program.Screen(), menu);
  program.Keys("Down");
  EXPECT_TRUE(program.Shows("\u2550\u25BARetrieve File"));
}

// Enter Data with a company in memory asks whether to edit it. Leaving with
// Esc and nothing changed keeps the company: Save File writes the file back
// unchanged and quitting asks nothing. A change leaves it unsaved.
TEST(ProgramInTerminal, TheEditQuestionAndEscAfterIt) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    bool retrieved;
    const char* answer;
    const char* typed;
    const char* nameShown;  // in the first field once typed
    bool changed;
  };
  const Case cases[] = {
      {"no company: no question", false, "", "", "", false},
      {"n: empty fields", true, "n", "", "", false},
      {"y: the company's texts", true, "y", "", "Example Corporation", false},
      {"y, then a change", true, "y", "X", "Example CorporationX", true},
      {"n, then a name", true, "n", "Acme", "Acme", true},
  };
  const std::string fixture =
      ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    WriteWhole(dir.File("exc.qmk"), fixture);
    ProgramPane program(dir.path());
    ASSERT_TRUE(program.ToMainMenu());
    if (c.retrieved) {
      ASSERT_TRUE(program.FileCommand("r", "company.qmk", "exc.qmk"));
      ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
      ASSERT_TRUE(program.BackToMenu());
    }
    program.Keys("e");
    if (c.retrieved) {
      ASSERT_TRUE(program.Shows("Edit the current company? (y/n)"));
      program.Type(c.answer);
    }
    ASSERT_TRUE(program.Shows("Input Screen One"));
    EXPECT_EQ(program.Screen().find("Edit the current company?"), std::string::npos);
    program.Type(c.typed);
    ASSERT_TRUE(program.Shows(FieldRow("Name of Company", c.nameShown) + "  "));
    if (std::string(c.nameShown).empty()) {
      EXPECT_EQ(program.Screen().find("Example Corporation"), std::string::npos);
    }
    program.Keys("Escape");
    ASSERT_TRUE(program.Shows("Input Screen Two"));
    program.Keys("Escape");
    ASSERT_TRUE(program.Leaves("Input Screen Two"));

    if (c.retrieved && !c.changed) {
      ASSERT_TRUE(program.FileCommand("s", "exc.qmk"));
      ASSERT_TRUE(program.Shows("exc.qmk already exists."));
      program.Type("y");
      ASSERT_TRUE(program.Shows("The company was saved to exc.qmk"));
      ASSERT_TRUE(program.BackToMenu());
      EXPECT_EQ(ReadWhole(dir.File("exc.qmk")), fixture);
    }
    program.Keys("q");
    if (c.changed) {
      ASSERT_TRUE(program.Shows("The company has not been saved. Quit anyway? (y/n)"));
      program.Type("y");
    }
    EXPECT_EQ(program.Exit(), 0) << program.Screen();
  }
}

// One company file as the only argument: the program opens with its report,
// without the splash and the title, every figure the command line leaves not
// available "n/a"; a file that cannot be read is told, then the menu.
TEST(ProgramInTerminal, OpensTheCompanyFileItIsGiven) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  WriteWhole(dir.File("GLE-2023.qmk"),
             ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/imported_bank.qmk"));
  ProgramPane program(dir.path(), "sh -c 'exec \"$0\" GLE-2023.qmk'");
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  EXPECT_TRUE(program.Shows(" Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale SA  "));
  // No price, no current assets, no inventory, no interest expense.
  for (const char* line :
       {"Current Price                 n/a      Price to Earnings              n/a",
        "Dividend Yield               n/a       Price to Dividend             n/a",
        "Current Ratio                n/a       Return On Equity              3.57",
        "Quick Ratio                  n/a       Avg Collection Period         n/a",
        "Market Value                  n/a      Reinvestment Rate             1.63",
        "Inventory Turnover           n/a       Times Interest Earned         n/a"}) {
    EXPECT_TRUE(program.Shows(line));
  }
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("s");
  EXPECT_TRUE(program.Shows("File name: GLE-2023.qmk"));
  program.Keys("Escape");
  ASSERT_TRUE(program.Leaves("File name:"));
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);

  // A file named like a command opens by a path; one that cannot be read
  // is told, and the main menu follows.
  WriteWhole(dir.File("report"),
             ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/software_company.qmk"));
  ProgramPane named(dir.path(), "sh -c 'exec \"$0\" ./report'");
  ASSERT_TRUE(named.Shows("Softworks Inc"));
  // No inventory is a value: the quick ratio is the current ratio.
  EXPECT_TRUE(named.Shows("Quick Ratio                  2.00      Avg Collection Period"));
  EXPECT_TRUE(named.Shows("Inventory Turnover           n/a "));
  ASSERT_TRUE(named.BackToMenu());
  named.Keys("q");
  EXPECT_EQ(named.Exit(), 0);

  ProgramPane missing(dir.path(), "sh -c 'exec \"$0\" missing.qmk'");
  ASSERT_TRUE(missing.Shows("Could not retrieve missing.qmk"));
  ASSERT_TRUE(missing.BackToMenu());
  missing.Keys("q");
  EXPECT_EQ(missing.Exit(), 0);
}

// Esc at the edit question goes back to the menu, not to an empty form.
TEST(ProgramInTerminal, EscAtTheEditQuestionGoesBackToTheMenu) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  WriteWhole(dir.File("exc.qmk"),
             ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk"));
  ProgramPane program(dir.path(), "sh -c 'exec \"$0\" exc.qmk'");
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Edit the current company? (y/n)"));
  program.Keys("Escape");
  ASSERT_TRUE(program.Leaves("Edit the current company?"));
  EXPECT_TRUE(program.Shows("Main Menu"));
  EXPECT_EQ(program.Screen().find("Input Screen One"), std::string::npos);
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
}

}  // namespace
}  // namespace quillmark::testing
