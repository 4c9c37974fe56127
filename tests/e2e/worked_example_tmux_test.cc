// The worked example typed into the real program key by key, in a terminal:
// the report reads exactly as it should, and the main menu comes back as it
// was.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = std::string(QUILLMARK_BUILD_DIR) + "/quillmark";

// The report window's 23 rows, inside the frame.
const std::vector<std::string> kWorkedExampleReport = {
    "                    Quillmark Version 2.0 Report",
    "",
    " Example Corporation         Ticker EXC          Data Date 12/31/89",
    "",
    "",
    "",
    "Current Price                50.00     Price to Earnings             20.00",
    "Current Dividend             2.00      Price to Sales                2.50",
    "Dividend Yield               4.00      Price to Dividend             25.00",
    "Earnings Yield               5.00      Price to Book Value           2.00",
    "Earnings per Share           2.50      Dividend Payout Ratio         80.00",
    "Book Value Per Share         25.00     Sales Per Share               20.00",
    "",
    "",
    "Profit Margin                12.50     Return On Investments         6.25",
    "Current Ratio                2.00      Return On Equity              10.00",
    "Quick Ratio                  1.33      Avg Collection Period         64.80",
    "Fixed Asset Turnover         1.11      Total Asset Turnover          0.50",
    "Market Value               500.00      Reinvestment Rate             2.00",
    "Inventory Turnover           4.00      Times Interest Earned         5.00",
    "Debt To Total Assets         25.00     Debt To Equity                40.00",
    "",
    " Press Any Key To Return To Main menu",
};

class Program {
 public:
  explicit Program(const std::string& directory)
      : pane_("cd " + ShellQuote(directory) + " && exec " + ShellQuote(kProgram)) {}

  void Key(const std::string& key) { pane_.SendKeys(key); }
  // Each character its own keystroke, as a user types.
  void Type(const std::string& text) {
    for (char c : text) pane_.SendKeys(ShellQuote(std::string(1, c)), true);
  }
  ::testing::AssertionResult Shows(const std::string& text) {
    if (pane_.WaitFor(text, 10s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" on\n" << pane_.CaptureText();
  }
  std::string Screen() const { return pane_.CaptureText(); }

 private:
  TmuxSession pane_;
};

TEST(WorkedExampleInTerminal, TypedKeyByKeyGivesTheReportThenTheMenuAsItWas) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  Program program(dir.path());
  ASSERT_TRUE(program.Shows("monitor in video mode"));
  program.Key("Space");
  ASSERT_TRUE(program.Shows("VERSION 2.0"));
  program.Key("Space");
  ASSERT_TRUE(program.Shows("Welcome to Quillmark"));
  program.Key("Space");
  ASSERT_TRUE(program.Shows("Main Menu"));
  const std::string menu = program.Screen();

  program.Key("e");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  for (const char* text : {"Example Corporation", "EXC", "12/31/89", "50", "2", "10", "200", "25",
                           "400", "150"}) {
    program.Type(text);
    program.Key("Enter");
  }
  ASSERT_TRUE(program.Shows("Is Everything OK ?"));
  program.Type("y");
  ASSERT_TRUE(program.Shows("Input Screen Two"));
  for (const char* text : {"75", "250", "180", "36", "50", "100", "40", "8"}) {
    program.Type(text);
    program.Key("Enter");
  }
  program.Key("C-DC");  // the preferred stock field starts with "1"
  program.Type("0");
  program.Key("Enter");
  ASSERT_TRUE(program.Shows("Is Everything OK ?"));
  program.Type("y");
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  EXPECT_EQ(FramedWindowRows(program.Screen()), kWorkedExampleReport);

  program.Key("Space");
  ASSERT_TRUE(program.Shows("Main Menu"));
  EXPECT_EQ(program.Screen(), menu);
}

}  // namespace
}  // namespace quillmark::testing
