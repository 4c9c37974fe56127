// `quillmark history` on a terminal, as a user meets it: fitted to the
// terminal's width, coloured, and paged through less when longer than the
// screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_pane.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

const std::string kCompanies = std::string(QUILLMARK_TEST_DATA) + "/companies/history/";

TEST(HistoryInTerminal, SevenYearsAtEightyColumnsPagedThroughLess) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession pane("cd " + ShellQuote(kCompanies) + " && env -u PAGER -u LESS LC_ALL=C.UTF-8 " +
                       ShellQuote(BuiltProgram()) + " history *.qmk",
                   80, 25);
  ASSERT_TRUE(pane.WaitFor("Anvil Tools Inc")) << pane.CaptureText();
  const std::vector<std::string> rows = pane.Capture();
  EXPECT_EQ(rows.back(), ":");
  EXPECT_NE(rows[1].find("2016   2017   2018   2019   2020   2021   2022 5y CAGR"),
            std::string::npos)
      << rows[1];
  EXPECT_NE(pane.Capture(/*escapes=*/true)[0].find("\x1b[1m"), std::string::npos);  // bold title
  pane.SendKeys("G");
  // Bolt Fasteners' sales change, near the end.
  ASSERT_TRUE(pane.WaitFor("+4.9K%")) << pane.CaptureText();
  pane.SendKeys("q");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.CaptureText();
}

}  // namespace
}  // namespace quillmark::testing
