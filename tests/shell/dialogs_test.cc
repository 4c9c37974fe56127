#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/program.h"
#include "shell_run.h"
#include "support/headless_run.h"
#include "support/scratch_files.h"

namespace quillmark::shell {
namespace {

using platform::scan::kDown;
using platform::scan::kEnd;
using platform::scan::kPgDn;
using platform::scan::kUp;
using ::quillmark::testing::KeyStep;
using ::quillmark::testing::MatchesGoldenScreen;
using ::quillmark::testing::ReadWhole;
using ::quillmark::testing::ScratchDirectory;
using ::quillmark::testing::WriteWhole;
using testing::Recorder;

const std::string kExample = ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk");

// The list of `folder` opened over the main screen with `keys`.
struct ListRun {
  // The keys are queued before the program runs, so the script must hold what the list needs to
  // close. The page is copied after the main screen is drawn, so the later comparison covers what
  // the list itself did.
  ListRun(const std::string& folder, const std::vector<KeyStep>& keys) {
    ResetProgram();
    ::quillmark::testing::TypeScript(backend, keys);
    testing::RunOn(backend, [&] {
      testing::StartUp();
      DrawMainScreen();
      const std::vector<std::uint8_t> before =
          testing::PageBytes(platform::TheMachine().VisiblePage());
      chosen = ChooseCompanyFile(folder);
      screenKept = testing::PageBytes(platform::TheMachine().VisiblePage()) == before;
    });
  }
  // Needs at least one recorded wait, since back() of an empty vector is undefined. The last wait
  // comes before the last key takes effect, so it shows the list still open.
  const platform::Machine& LastWait() const { return backend.waits().back().machine; }

  Recorder backend;
  std::optional<std::string> chosen;
  // Starts false, so a run that ends before the list returns fails the check.
  bool screenKept = false;
};

// A folder of company files, one of them not a company file, one with a
// name too long for its column, and a file that is not listed.
class CompanyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"zed.qmk", "abc.qmk", "a-name-much-too-long-for-its-column.qmk"}) {
      WriteWhole(dir_.File(name), kExample);
    }
    // Listing goes by the file name: bad.qmk is listed despite its contents, while notes.txt is
    // left out though it holds a valid company.
    WriteWhole(dir_.File("bad.qmk"), "{\"Format\": \"something else\"}\n");
    WriteWhole(dir_.File("notes.txt"), kExample);
  }
  ScratchDirectory dir_;
};

TEST_F(CompanyFolder, TheListAsTheUserSeesIt) {
  // Down moves to abc.qmk, the second name in order. The golden screen is the wait before Esc,
  // with that row highlighted.
  ListRun run(dir_.path(), {kDown, "\x1b"});
  EXPECT_TRUE(MatchesGoldenScreen(run.LastWait(), "company_files"));
  EXPECT_EQ(run.chosen, std::nullopt);
  EXPECT_TRUE(run.screenKept);
}

TEST_F(CompanyFolder, EnterGivesTheHighlightedName) {
  struct Case {
    std::vector<KeyStep> keys;
    std::optional<std::string> chosen;
  };
  // The names stand as a-name..., abc, bad, zed. Two Downs from the top reach bad.qmk; Down after
  // End stays on zed.qmk, so the list does not wrap; PgDn reaches zed.qmk and Up then gives
  // bad.qmk. Up at the top stays there, and x and Tab are ignored before Enter.
  const Case cases[] = {
      {{"\r"}, "a-name-much-too-long-for-its-column.qmk"},
      {{kDown, kDown, "\r"}, "bad.qmk"},
      {{kEnd, kDown, "\r"}, "zed.qmk"},
      {{kPgDn, kUp, "\r"}, "bad.qmk"},
      {{kUp, "x\t\r"}, "a-name-much-too-long-for-its-column.qmk"},
      {{kDown, "\x1b"}, std::nullopt},
  };
  for (const Case& c : cases) {
    ListRun run(dir_.path(), c.keys);
    EXPECT_EQ(run.chosen, c.chosen) << c.keys.size();
    EXPECT_TRUE(run.screenKept);
  }
}

// Rows redrawn as the list scrolls are whole: after End and Home the list
// looks as it first did, though other rows stood there between.
TEST(CompanyFiles, ScrollingBackShowsTheListAsItWas) {
  ScratchDirectory dir;
  WriteWhole(dir.File("abc.qmk"), kExample);
  // Numbers 10 to 39 make 30 files, 31 with abc.qmk, which is enough for End to scroll.
  for (int i = 10; i < 40; ++i) WriteWhole(dir.File("f" + std::to_string(i) + ".qmk"), "x");
  ListRun run(dir.path(), {kEnd, platform::scan::kHome, "\x1b"});
  const auto& waits = run.backend.waits();
  // One wait for each of the three keys: waits[0] is the list as opened, waits[1] follows End and
  // waits[2] follows Home.
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_NE(testing::PageBytes(waits[1].machine.VisiblePage()),
            testing::PageBytes(waits[0].machine.VisiblePage()));
  EXPECT_EQ(::quillmark::testing::ScreenTextRows(waits[2].machine),
            ::quillmark::testing::ScreenTextRows(waits[0].machine));
  EXPECT_EQ(testing::PageBytes(waits[2].machine.VisiblePage()),
            testing::PageBytes(waits[0].machine.VisiblePage()));
}

// Moving down past the last row shown scrolls the list by a row, the
// highlight on the last row.
TEST(CompanyFiles, MovingPastTheRowsShownKeepsTheHighlightInView) {
  ScratchDirectory dir;
  for (int i = 10; i < 40; ++i) WriteWhole(dir.File("f" + std::to_string(i) + ".qmk"), "x");
  constexpr int kRowsShown = 17, kFirstRow = 4;  // ScreenTextRows' 4 to 20, screen rows 5 to 21
  std::vector<KeyStep> keys(kRowsShown, KeyStep(kDown));
  keys.emplace_back("\x1b");
  ListRun run(dir.path(), keys);
  const auto& waits = run.backend.waits();
  ASSERT_EQ(waits.size(), keys.size());  // a wait for each key, the screen before it
  // Before the last key: f27 highlighted on the last row, f11 on the first.
  const platform::Machine& moved = waits[kRowsShown].machine;
  const std::vector<std::string> rows = ::quillmark::testing::ScreenTextRows(moved);
  EXPECT_NE(rows[kFirstRow].find("f11.qmk"), std::string::npos) << rows[kFirstRow];
  EXPECT_NE(rows[kFirstRow + kRowsShown - 1].find("f27.qmk"), std::string::npos)
      << rows[kFirstRow + kRowsShown - 1];
  constexpr std::uint8_t kHighlight = 0x70;
  EXPECT_EQ(moved.VisiblePage().Cell(kFirstRow + kRowsShown, 10)[1], kHighlight);
  EXPECT_NE(moved.VisiblePage().Cell(kFirstRow + 1, 10)[1], kHighlight);
}

TEST(CompanyFiles, AnEmptyFolderSaysSo) {
  ScratchDirectory dir;
  WriteWhole(dir.File("notes.txt"), kExample);
  // A single Enter must close the message, and with no row to choose it yields no name.
  ListRun run(dir.path(), {"\r"});
  EXPECT_TRUE(MatchesGoldenScreen(run.LastWait(), "company_files_empty"));
  EXPECT_EQ(run.chosen, std::nullopt);
}

TEST(CompanyFiles, AFolderThatCannotBeReadSaysWhy) {
  ScratchDirectory dir;
  // The folder is not created, so opening it fails with the system's reason.
  ListRun run(dir.File("missing"), {"\r"});
  EXPECT_EQ(run.chosen, std::nullopt);
  const std::vector<std::string> rows = ::quillmark::testing::ScreenTextRows(run.LastWait());
  EXPECT_NE(rows[21].find("The folder cannot be read: No such file or directory"),
            std::string::npos)
      << rows[21];
}

// Every name of a folder is listed, sorted, however many there are: more
// than the 10000 once listed, the last of them after the others.
TEST(CompanyFiles, AFolderOfMoreThanTenThousandFilesListsThemAll) {
  ScratchDirectory dir;
  constexpr int kFiles = 10001;
  for (int i = 0; i < kFiles; ++i)
    WriteWhole(dir.File("n" + std::to_string(100000 + i) + ".qmk"), "");
  ListRun run(dir.path(), {kEnd, "\r"});
  EXPECT_EQ(run.chosen, "n" + std::to_string(100000 + kFiles - 1) + ".qmk");
  const std::vector<std::string> rows = ::quillmark::testing::ScreenTextRows(run.LastWait());
  EXPECT_NE(rows[21].find("File 10001 of 10001 "), std::string::npos) << rows[21];
  EXPECT_EQ(rows[21].find("holds more"), std::string::npos) << rows[21];
}

// Moving down past the last row in view scrolls the list by one, so that the
// highlight is always on a row shown.
TEST(CompanyFiles, MovingPastTheLastRowKeepsTheHighlightInView) {
  ScratchDirectory dir;
  for (int i = 10; i < 40; ++i) WriteWhole(dir.File("f" + std::to_string(i) + ".qmk"), kExample);
  std::vector<KeyStep> keys(18, kDown);  // 17 rows are in view
  keys.emplace_back("\x1b");
  ListRun run(dir.path(), keys);
  const std::vector<std::string> rows = ::quillmark::testing::ScreenTextRows(run.LastWait());
  EXPECT_NE(rows[4].find("f12.qmk"), std::string::npos) << rows[4];
  EXPECT_NE(rows[20].find("f28.qmk"), std::string::npos) << rows[20];
  EXPECT_NE(rows[21].find("File 19 of 30"), std::string::npos) << rows[21];
  // The highlight, black on light grey, is on the last row in view.
  const platform::Machine& machine = run.LastWait();
  EXPECT_EQ(machine.VisiblePage().Cell(21, 5)[1], 0x70);
  EXPECT_EQ(machine.VisiblePage().Cell(20, 5)[1], 0x1F);
}

// Typing a name's start highlights the first name that starts so, without
// regard to case; Backspace takes back a character; a character no name
// continues with is not taken; moving forgets what was typed.
TEST_F(CompanyFolder, TypingFindsTheFirstNameThatStartsSo) {
  WriteWhole(dir_.File("Zebra.qmk"), kExample);
  WriteWhole(dir_.File("zulu.qmk"), kExample);
  struct Case {
    std::vector<KeyStep> keys;
    std::optional<std::string> chosen;
    const char* status;  // the status line's start after the keys before the last
  };
  const Case cases[] = {
      {{"z", "\r"}, "Zebra.qmk", "File 1 of 6   Find: z"},
      {{"z", "u", "\r"}, "zulu.qmk", "File 6 of 6   Find: zu"},
      {{"ZE", "d", "\r"}, "zed.qmk", "File 5 of 6   Find: ZEd"},
      {{"zu", "\b", "\r"}, "Zebra.qmk", "File 1 of 6   Find: z"},
      {{"abq", "\r"}, "abc.qmk", "File 3 of 6   Find: ab"},
      {{"zu", kUp, "\r"}, "zed.qmk", "File 5 of 6 "},
      {{"b", "\b", "\b", "\r"}, "bad.qmk", "File 4 of 6 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ListRun run(dir_.path(), c.keys);
    EXPECT_EQ(run.chosen, c.chosen);
    const std::vector<std::string> rows = ::quillmark::testing::ScreenTextRows(run.LastWait());
    EXPECT_NE(rows[21].find(std::string("│ ") + c.status), std::string::npos) << rows[21];
  }
}

TEST(AskQuestion, OnlyYIsYesAndEscIsBack) {
  struct Case {
    KeyStep key;
    Answer answer;
  };
  for (const Case& c : {Case{"y", Answer::kYes}, Case{"Y", Answer::kYes}, Case{"n", Answer::kNo},
                        Case{"\x1b", Answer::kBack}, Case{kDown, Answer::kNo}}) {
    Recorder backend;
    ::quillmark::testing::TypeScript(backend, {c.key});
    Answer answer = Answer::kYes;
    testing::RunOn(backend, [&] {
      testing::StartUp();
      answer = AskQuestion("Edit the current company? (y/n)");
      EXPECT_FALSE(platform::KeyWaiting());
    });
    EXPECT_EQ(answer, c.answer);
  }
}

}  // namespace
}  // namespace quillmark::shell
