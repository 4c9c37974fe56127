/*
 * Checks the choices made for output to a terminal, then the Pager itself with real shell
 * commands. The choices are plain functions given the surroundings as arguments, so their cases
 * need no terminal. The Pager tests replace the test program's own standard output: each takes a
 * copy of it first, writes through the pager, and compares the two once paging has ended.
 */
#include "cli/terminal_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quillmark::cli {
namespace {

TEST(ColourMode, ParsesTheThreeWords) {
  EXPECT_EQ(ParseColourMode("auto"), ColourMode::kAuto);
  EXPECT_EQ(ParseColourMode("always"), ColourMode::kAlways);
  EXPECT_EQ(ParseColourMode("never"), ColourMode::kNever);
  EXPECT_EQ(ParseColourMode("yes"), std::nullopt);
  EXPECT_EQ(ParseColourMode(""), std::nullopt);
}

struct ColourCase {
  const char* name;
  ColourMode mode;
  bool toTerminal;
  // This and term stand for environment settings, with null for one that is not set.
  const char* noColor;
  const char* term;
  bool colour;
};

class UseColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(UseColourTest, FollowsTheConventions) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(UseColour(c.mode, c.toTerminal, c.noColor, c.term), c.colour);
}

// Always and never decide alone, whatever the other settings say. Auto needs a terminal, a
// terminal type other than "dumb" and no noColor text; an empty noColor counts as not set.
INSTANTIATE_TEST_SUITE_P(
    Cases, UseColourTest,
    ::testing::Values(
        ColourCase{"AutoOnATerminal", ColourMode::kAuto, true, nullptr, "xterm", true},
        ColourCase{"AutoOnAPipe", ColourMode::kAuto, false, nullptr, "xterm", false},
        ColourCase{"NoColorSet", ColourMode::kAuto, true, "1", "xterm", false},
        ColourCase{"NoColorEmpty", ColourMode::kAuto, true, "", "xterm", true},
        ColourCase{"DumbTerminal", ColourMode::kAuto, true, nullptr, "dumb", false},
        ColourCase{"NoTerminalType", ColourMode::kAuto, true, nullptr, nullptr, false},
        ColourCase{"NeverOnATerminal", ColourMode::kNever, true, nullptr, "xterm", false},
        ColourCase{"AlwaysOnAPipe", ColourMode::kAlways, false, nullptr, "dumb", true},
        ColourCase{"AlwaysOverNoColor", ColourMode::kAlways, true, "1", "xterm", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PagerCase {
  const char* name;
  bool toTerminal;
  int lines;
  const char* pager;
  // Empty when the output is to be written without a pager.
  std::optional<std::string> command;
};

class PagerCommandTest : public ::testing::TestWithParam<PagerCase> {};

TEST_P(PagerCommandTest, PagesLikeGit) {
  const PagerCase& c = GetParam();
  // The screen has 25 lines: 25 still fit, and 26 need the pager.
  EXPECT_EQ(PagerCommand(c.toTerminal, c.lines, 25, c.pager), c.command);
}

// A null pager means the user chose none and gets the default, whereas an empty one or "cat" turns
// paging off.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagerCommandTest,
    ::testing::Values(PagerCase{"LongerThanTheScreen", true, 26, nullptr, "less -FRX"},
                      PagerCase{"FitsTheScreen", true, 25, nullptr, std::nullopt},
                      PagerCase{"NotATerminal", false, 1000, nullptr, std::nullopt},
                      PagerCase{"UsersPager", true, 26, "more -d", "more -d"},
                      PagerCase{"EmptyPager", true, 26, "", std::nullopt},
                      PagerCase{"Cat", true, 26, "cat", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened gives an empty text, which then fails the comparison in the test.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Once the pager is done, standard output is the program's own again: the
// file `ownOutput`, a copy taken before, is; the copy is closed.
void ExpectStandardOutputIs(int ownOutput) {
  struct stat own {
  }, now{};
  fstat(ownOutput, &own);
  fstat(STDOUT_FILENO, &now);
  // The two descriptors have different numbers even when they lead to the same file, so the files'
  // inodes are compared.
  EXPECT_EQ(own.st_ino, now.st_ino);
  close(ownOutput);
}

// Standard output goes to the pager while it lives, and is the program's
// own again after; the pager has read everything by then.
TEST(Pager, ReadsAllThatIsWrittenToStandardOutput) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "paged.txt";
  std::string text;
  // About 209 KB, more than a pipe usually holds, so the writes can finish only if the pager reads
  // along.
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  const int ownOutput = dup(STDOUT_FILENO);
  unsetenv("LESS");  // so the default is the one given
  {
    // Leaving this block must end the pager's input and wait for its shell. Otherwise cat would
    // not finish, and the file could be read before the echo has added its line.
    const Pager pager("cat > '" + path.string() + "'; echo \"$LESS\" >> '" + path.string() + "'");
    for (std::size_t done = 0; done < text.size();) {
      // A write may take only part of the text, so the loop goes on from what was accepted.
      const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<std::size_t>(n);
    }
  }
  EXPECT_EQ(Contents(path), text + "FRX\n");
  ExpectStandardOutputIs(ownOutput);
}

struct PagerEndCase {
  const char* name;
  std::optional<std::string> command;
  bool paging;  // started at once
  Pager::Result result;
  const char* failure;
};

class PagerEndTest : public ::testing::TestWithParam<PagerEndCase> {};

// A pager that cannot start shows nothing; one that quits early, before
// 200 KB are written, only makes the writes fail; a failing one says how.
TEST_P(PagerEndTest, EndsAsItsCommandDoes) {
  const PagerEndCase& c = GetParam();
  // Large enough to overfill a usual pipe, so that a pager that quits without reading is noticed
  // by the writer.
  const std::string text(200000, 'x');
  const int ownOutput = dup(STDOUT_FILENO);
  Pager pager(c.command);
  EXPECT_EQ(pager.Paging(), c.paging);
  // Without a pager the text would land in the test's own output.
  if (pager.Paging()) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
      if (n < 0) {
        // The error can be seen here only while SIGPIPE is ignored; by default the signal would
        // end the test program.
        EXPECT_EQ(errno, EPIPE);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  // Finish must give standard output back by itself: the check below runs before the Pager is
  // destroyed.
  const Pager::End end = pager.Finish();
  EXPECT_EQ(end.result, c.result);
  EXPECT_EQ(end.failure, c.failure);
  ExpectStandardOutputIs(ownOutput);
}

// A plain path that does not exist is found out before paging starts. A quoted one is left to the
// shell, which starts and then exits with 127 for not found or 126 for not executable; both count
// as not started, unlike the pager's own status 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagerEndTest,
    ::testing::Values(PagerEndCase{"None", std::nullopt, false, Pager::Result::kNotStarted, ""},
                      PagerEndCase{"NotFound", "/nonexistent/pager -R", false,
                                   Pager::Result::kNotStarted, ""},
                      PagerEndCase{"NotFoundByTheShell", "'/nonexistent/pager'", true,
                                   Pager::Result::kNotStarted, ""},
                      PagerEndCase{"NotExecutableByTheShell", "'/dev/null'", true,
                                   Pager::Result::kNotStarted, ""},
                      PagerEndCase{"ReadsAll", "cat >/dev/null", true, Pager::Result::kShown, ""},
                      PagerEndCase{"QuitsEarly", "true", true, Pager::Result::kShown, ""},
                      PagerEndCase{"Fails", "cat >/dev/null; exit 3", true, Pager::Result::kFailed,
                                   "exited with status 3"},
                      PagerEndCase{"Killed", "kill -9 $$", true, Pager::Result::kFailed,
                                   "ended by signal 9 (Killed)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::cli
