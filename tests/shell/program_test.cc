#include "shell/program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/company.h"
#include "entry/field_editor.h"
#include "entry/input_screens.h"
#include "shell_run.h"
#include "support/headless_backend.h"
#include "support/headless_run.h"

namespace quillmark::shell {
namespace {

using platform::scan::kDown;
using platform::scan::kEnd;
using platform::scan::kHome;
using platform::scan::kUp;
using testing::CellText;
using testing::MarkerRow;
using testing::PageBytes;
using testing::Recorder;
using testing::RunOn;
using testing::SkipSplash;
using testing::Wait;

using KeyStep = ::quillmark::testing::KeyStep;
using ::quillmark::testing::TypeScript;

const std::vector<std::string> kFarewell = {"Thanks For Using Quillmark Version 2.0"};

// The whole program, past the splash and the notice, then `keys` at the menu.
// A script that does not quit ends with the break key (exit code 130).
struct ProgramRun {
  explicit ProgramRun(const std::vector<KeyStep>& keys) {
    ResetProgram();
    SkipSplash(backend);
    backend.Type(" ");
    TypeScript(backend, keys);
    exitCode = RunOn(backend, RunProgram);
  }
  std::vector<Wait> MenuWaits() const { return backend.MenuWaits(); }
  Recorder backend;
  int exitCode = -1;
};

// The main screen with the marker on `item`, as a clean run walking the
// marker down shows it.
std::vector<std::uint8_t> MainScreenOn(int item) {
  ProgramRun run(std::vector<KeyStep>(static_cast<std::size_t>(item - 1), KeyStep{kDown}));
  const auto waits = run.MenuWaits();
  EXPECT_EQ(waits.back().menuItem, item);
  return PageBytes(waits.back().machine.VisiblePage());
}

std::vector<std::uint8_t> PageOf(const Wait& wait) { return PageBytes(wait.machine.VisiblePage()); }

TEST(MainScreen, FirstShownWithTheMarkerOnEnterData) {
  ProgramRun run({});
  const auto waits = run.MenuWaits();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(waits[0].machine, "main_screen"));
  EXPECT_EQ(MarkerRow(waits[0].machine), 10);
  EXPECT_EQ(CellText(waits[0].machine, 10, 32, 12), "Enter Data  ");
  EXPECT_FALSE(waits[0].machine.CursorVisible());
}

// Up and Down wrap around the six items; Home and End go to the first and
// the last; other keys leave the marker where it is.
struct MoveCase {
  const char* name;
  std::vector<KeyStep> keys;
  int markerRow;
};

class MenuMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MenuMoveTest, MarkerEndsOn) {
  ProgramRun run(GetParam().keys);
  const auto waits = run.MenuWaits();
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(MarkerRow(waits.back().machine), GetParam().markerRow);
  EXPECT_EQ(waits.back().menuItem, GetParam().markerRow - 9);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuMoveTest,
    ::testing::Values(MoveCase{"UpFromFirstWrapsToLast", {kUp}, 15}, MoveCase{"Down", {kDown}, 11},
                      MoveCase{"DownFromLastWrapsToFirst", {kEnd, kDown}, 10},
                      MoveCase{"SixDownsComeRound", {kDown, kDown, kDown, kDown, kDown, kDown}, 10},
                      MoveCase{"UpUp", {kUp, kUp}, 14}, MoveCase{"End", {kEnd}, 15},
                      MoveCase{"Home", {kDown, kDown, kDown, kHome}, 10},
                      MoveCase{"OtherKeysIgnored",
                               {kDown, "xz1 \t", platform::scan::kLeft, platform::scan::kRight,
                                platform::scan::kPgUp, platform::scan::kF1},
                               11}),
    [](const auto& info) { return std::string(info.param.name); });

// A hot letter, in either case, runs its command at once; the menu comes back
// on that command, the main screen as it was, cell for cell, and the cursor
// hidden, whatever the command left.
struct HotCase {
  const char* name;
  const char* letter;
  int item;
  std::vector<KeyStep> insideCommand;  // keys that leave the command
  const char* commandShows;            // on row 1 or 2 of the command's screen, or nullptr
};

class HotLetterTest : public ::testing::TestWithParam<HotCase> {};

TEST_P(HotLetterTest, RunsItsCommandAndComesBack) {
  const HotCase& c = GetParam();
  std::vector<KeyStep> keys = {c.letter};
  keys.insert(keys.end(), c.insideCommand.begin(), c.insideCommand.end());
  ProgramRun run(keys);
  const auto& waits = run.backend.waits();
  // The waits: the notice, the menu, the command's own, the menu again.
  ASSERT_GE(waits.size(), 3u);
  const std::size_t firstMenu = 1;
  ASSERT_TRUE(waits[firstMenu].AtMainMenu());
  // The command's own key wait, in a window of its own.
  ASSERT_GT(waits.size(), firstMenu + 2);
  EXPECT_GE(waits[firstMenu + 1].windowDepth, 2);
  if (c.commandShows != nullptr) {
    const std::string row1 = quillmark::testing::ScreenTextRows(waits[firstMenu + 1].machine)[0] +
                             quillmark::testing::ScreenTextRows(waits[firstMenu + 1].machine)[1];
    EXPECT_NE(row1.find(c.commandShows), std::string::npos) << row1;
  }
  const Wait& back = waits.back();
  ASSERT_TRUE(back.AtMainMenu());
  EXPECT_EQ(back.menuItem, c.item);
  EXPECT_EQ(PageOf(back), MainScreenOn(c.item));
  EXPECT_FALSE(back.machine.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Letters, HotLetterTest,
    ::testing::Values(
        HotCase{"E", "E", 1, {"\x1b\x1b"}, "Input Screen One"},
        HotCase{"e", "e", 1, {"\x1b\x1b"}, "Input Screen One"},
        HotCase{"R", "R", 2, {"\x1b"}, nullptr}, HotCase{"r", "r", 2, {"\x1b"}, nullptr},
        HotCase{"S", "S", 3, {"\x1b"}, nullptr}, HotCase{"s", "s", 3, {"\x1b"}, nullptr},
        HotCase{"P", "P", 4, {"\x1b"}, nullptr}, HotCase{"p", "p", 4, {"\x1b"}, nullptr},
        HotCase{"I", "I", 5, {" "}, "Quillmark V2.0 Help Screen"},
        HotCase{"i", "i", 5, {" "}, "Quillmark V2.0 Help Screen"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way out of the menu ends the same: the menu window closed, the
// screen cleared, the farewell line left on the terminal, exit code 0.
struct QuitCase {
  const char* name;
  std::vector<KeyStep> keys;
};

class QuitTest : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitTest, FarewellAndExitCodeZero) {
  ProgramRun run(GetParam().keys);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.backend.linesLeft(), kFarewell);
  EXPECT_TRUE(run.backend.ScriptEmpty());
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(platform::TheMachine(), "farewell_screen"));
  EXPECT_TRUE(platform::TheMachine().CursorVisible());
  EXPECT_EQ(platform::TheMachine().cursorRow(), 1);
  EXPECT_EQ(platform::TheMachine().cursorColumn(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitTest,
    ::testing::Values(QuitCase{"Esc", {"\x1b"}}, QuitCase{"EnterOnQuit", {kEnd, "\r"}},
                      QuitCase{"Q", {"Q"}}, QuitCase{"q", {"q"}},
                      QuitCase{"EscAfterCommands", {"i ", "s\x1b", kDown, "\x1b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys that change the company record and leave it unsaved.
const std::vector<KeyStep> kUnsavedEntry = {"eAcme\x1b\x1b"};

std::vector<KeyStep> AfterUnsavedEntry(const std::vector<KeyStep>& keys) {
  std::vector<KeyStep> all = kUnsavedEntry;
  all.insert(all.end(), keys.begin(), keys.end());
  return all;
}

TEST(QuitUnsaved, AsksInAWindowOverTheMenu) {
  ProgramRun run(AfterUnsavedEntry({"q"}));
  const Wait& question = run.backend.waits().back();
  EXPECT_EQ(question.windowDepth, 2);
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(question.machine, "quit_question"));
}

// With a company in memory, Enter Data asks first, in a window like the
// quit question's.
TEST(EditQuestion, AsksInAWindowOverTheMenu) {
  ProgramRun run(AfterUnsavedEntry({"e"}));
  const Wait& question = run.backend.waits().back();
  EXPECT_EQ(question.windowDepth, 2);
  EXPECT_TRUE(::quillmark::testing::MatchesGoldenScreen(question.machine, "edit_question"));
}

// "y" or "Y" quits as ever, whichever way the user asked to quit.
TEST(QuitUnsaved, YesQuitsWithTheFarewell) {
  for (const std::vector<KeyStep>& keys : std::vector<std::vector<KeyStep>>{
           {"q", "y"}, {"Q", "Y"}, {"\x1b", "y"}, {kEnd, "\r", "Y"}}) {
    ProgramRun run(AfterUnsavedEntry(keys));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.backend.linesLeft(), kFarewell);
    EXPECT_TRUE(run.backend.ScriptEmpty());
  }
}

// Any other answer, an extended key taken whole, goes back to the menu with
// the marker where it stood and the main screen as it was.
TEST(QuitUnsaved, AnyOtherKeyGoesBackToTheMenu) {
  struct Case {
    const char* name;
    std::vector<KeyStep> keys;
    int item;
  };
  const Case cases[] = {
      {"q, then n", {"q", "n"}, 6},
      {"Quit To DOS, then Esc", {kUp, "\r", "\x1b"}, 6},
      {"Esc on Save File, then N", {kDown, kDown, "\x1b", "N"}, 3},
      {"Esc, then an extended key", {"\x1b", kDown}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(AfterUnsavedEntry(c.keys));
    EXPECT_EQ(run.exitCode, platform::kExitBreak);
    const Wait& back = run.backend.waits().back();
    ASSERT_TRUE(back.AtMainMenu());
    EXPECT_EQ(back.menuItem, c.item);
    EXPECT_EQ(PageOf(back), MainScreenOn(c.item));
  }
}

// An extended key on the opening notice: the notice takes the 0, the menu
// reads the scan code as an ordinary character, a hot letter or not.
// An extended key on the opening notice is taken whole: the menu then waits
// as it first does, whatever letter the scan code would be (81 is "Q", 80
// "P", 73 "I").
struct NoticeKeyCase {
  const char* name;
  std::uint8_t scanCode;
};

class NoticeExtendedKeyTest : public ::testing::TestWithParam<NoticeKeyCase> {};

TEST_P(NoticeExtendedKeyTest, LeavesNothingForTheMenu) {
  Recorder backend;
  SkipSplash(backend);
  backend.TypeExtended(GetParam().scanCode);
  RunOn(backend, RunProgram);
  const auto menu = backend.MenuWaits();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].menuItem, 1);
  EXPECT_EQ(backend.waits().size(), 2u);  // the notice, then the menu
}

INSTANTIATE_TEST_SUITE_P(Keys, NoticeExtendedKeyTest,
                         ::testing::Values(NoticeKeyCase{"PgUp", platform::scan::kPgUp},
                                           NoticeKeyCase{"PgDn", platform::scan::kPgDn},
                                           NoticeKeyCase{"Down", platform::scan::kDown},
                                           NoticeKeyCase{"Up", platform::scan::kUp},
                                           NoticeKeyCase{"F1", platform::scan::kF1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run broken off in the middle of Enter Data leaves state in every module;
// ResetProgram gives each back its start.
TEST(ResetProgram, GivesEveryModuleTheStateOfANewProcess) {
  ProgramRun run({"\rAcme\r"});
  ASSERT_EQ(run.exitCode, platform::kExitBreak);
  ASSERT_EQ(winkit::WindowDepth(), 2);  // the menu and the data window
  ASSERT_EQ(entry::EntryText[0], "Acme");
  ASSERT_EQ(entry::CurrentField, 2);
  ASSERT_EQ(winkit::LastVideoMode(), 3);  // read by the splash
  analysis::CompanyTyped(entry::EntryText);
  ASSERT_TRUE(analysis::CompanyUnsaved);
  entry::ScreenDone = entry::EntryCancelled = true;
  winkit::MenuArrowExit = winkit::MenuChosen = true;
  winkit::MenuDirection = 1;
  winkit::OpeningDelay = 3;
  QuitRequested = true;

  ResetProgram();
  EXPECT_TRUE(MainMenu.ItemText[0].empty());
  EXPECT_EQ(std::tie(MainMenu.ItemCount, MainMenu.CurrentItem, MainMenu.LastItem),
            std::make_tuple(0, 0, 0));
  EXPECT_FALSE(QuitRequested);
  EXPECT_FALSE(analysis::CompanyStored);
  EXPECT_FALSE(analysis::CompanyUnsaved);
  EXPECT_EQ(analysis::Company.CompanyName, "");
  EXPECT_EQ(analysis::CompanyTexts, analysis::RecordTexts{});
  EXPECT_EQ(entry::EntryText, decltype(entry::EntryText){});
  EXPECT_EQ(std::tie(entry::CurrentField, entry::ScreenDone, entry::EntryCancelled),
            std::make_tuple(1, false, false));
  EXPECT_EQ(winkit::WindowDepth(), 0);
  EXPECT_EQ(winkit::SavedAreaBytes(1), 0);
  EXPECT_EQ(winkit::SavedAreaBytes(2), 0);
  const winkit::WindowDescriptor& screen = winkit::TopWindow();
  EXPECT_EQ(std::tie(screen.Top, screen.Left, screen.Height, screen.Width, screen.WindowAttr),
            std::make_tuple(1, 1, 25, 80, std::uint8_t{0x07}));
  EXPECT_EQ(winkit::OpeningDelay, 500);
  EXPECT_EQ(std::tie(winkit::MenuArrowExit, winkit::MenuDirection, winkit::MenuChosen),
            std::make_tuple(false, 0, false));
  EXPECT_EQ(winkit::LastVideoMode(), 0);
}

// One company file as the only argument is the full-screen program's; a
// command name is the command, and a file named like one is opened by a path.
TEST(ProgramTest, OneCompanyFileIsOpenedRatherThanRun) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> file;
  } cases[] = {
      {{"acme.qmk"}, "acme.qmk"},
      {{"./report"}, "./report"},
      {{"data/AAPL-2023.qmk"}, "data/AAPL-2023.qmk"},
      {{"report"}, std::nullopt},
      {{"help"}, std::nullopt},
      {{"acme"}, std::nullopt},
      {{"-x.qmk"}, std::nullopt},
      {{"--help"}, std::nullopt},
      {{"a.qmk", "b.qmk"}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("quillmark")};
    for (const std::string& argument : c.arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    EXPECT_EQ(CompanyFileToOpen(static_cast<int>(argv.size()), argv.data()), c.file)
        << c.arguments.front();
  }
}

}  // namespace
}  // namespace quillmark::shell
