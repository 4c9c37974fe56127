// The worked example typed into the real program key by key, in a terminal:
// the report reads exactly as it should, and the main menu comes back as it
// was.
#include <gtest/gtest.h>

#include "support/program_pane.h"
#include "support/scratch_files.h"
#include "support/worked_example.h"

namespace quillmark::testing {
namespace {

TEST(WorkedExampleInTerminal, TypedKeyByKeyGivesTheReportThenTheMenuAsItWas) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  const std::string menu = program.Screen();

  ASSERT_TRUE(program.EnterWorkedExample(/*keyByKey=*/true));
  EXPECT_EQ(FramedWindowRows(program.Screen()), kWorkedExampleReport);

  ASSERT_TRUE(program.BackToMenu());
  EXPECT_EQ(program.Screen(), menu);
}

}  // namespace
}  // namespace quillmark::testing
