/*
 * Drives the Save, Retrieve and Print File commands with scripted keys on a headless screen, and
 * checks what the user sees, what lands on disk and what becomes of the company. A CommandRun
 * draws the main screen, runs one command and keeps the recorded key waits, from which the tests
 * read messages and offered names. The company is global and outlives a run, so a test can save in
 * one run and retrieve in the next. The fixture resets the program before each test and makes a
 * scratch directory the working directory, where the bare names in the scripts land.
 */
#include "shell/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "analysis/figure_table.h"
#include "analysis/record_texts.h"
#include "analysis/report_layout.h"
#include "platform/console.h"
#include "shell/program.h"
#include "shell_run.h"
#include "support/headless_backend.h"
#include "support/headless_run.h"
#include "support/scratch_files.h"

namespace quillmark::shell {
namespace {

using analysis::RecordTexts;
using platform::scan::kCtrlDel;
using platform::scan::kDown;
using platform::scan::kUp;
using ::quillmark::testing::MatchesGoldenScreen;
using ::quillmark::testing::ReadWhole;
using ::quillmark::testing::RunUnprivileged;
using ::quillmark::testing::ScratchDirectory;
using ::quillmark::testing::WriteWhole;
using testing::Recorder;
using testing::RunOn;
using testing::StartUp;

// The texts stand in a fixed order: name, ticker, date, then the figures. Tests below use index 0
// for the name and index 1 for the ticker.
const RecordTexts kWorkedExample = analysis::testing::WorkedExampleTexts();

// Texts with blanks around them, as far as a number takes them (before it),
// and a figure left blank.
const RecordTexts kBlankEdged = {"  Padded Inc.  ",
                                 " PAD ",
                                 " 1/2/90 ",
                                 "  50",
                                 "  ",
                                 " 10",
                                 "200",
                                 "  25",
                                 "400",
                                 "150",
                                 "75",
                                 "250",
                                 "180",
                                 "36",
                                 "50",
                                 "100",
                                 " 40",
                                 "8",
                                 "  1"};

// The report of the worked example as its screen shows it, row by row.
const char* const kWorkedExampleReport =
    "                    Quillmark Version 2.0 Report\n"
    "\n"
    " Example Corporation         Ticker EXC          Data Date 12/31/89\n"
    "\n"
    "\n"
    "\n"
    "Current Price                50.00     Price to Earnings             20.00\n"
    "Current Dividend             2.00      Price to Sales                2.50\n"
    "Dividend Yield               4.00      Price to Dividend             25.00\n"
    "Earnings Yield               5.00      Price to Book Value           2.00\n"
    "Earnings per Share           2.50      Dividend Payout Ratio         80.00\n"
    "Book Value Per Share         25.00     Sales Per Share               20.00\n"
    "\n"
    "\n"
    "Profit Margin                12.50     Return On Investments         6.25\n"
    "Current Ratio                2.00      Return On Equity              10.00\n"
    "Quick Ratio                  1.33      Avg Collection Period         64.80\n"
    "Fixed Asset Turnover         1.11      Total Asset Turnover          0.50\n"
    "Market Value               500.00      Reinvestment Rate             2.00\n"
    "Inventory Turnover           4.00      Times Interest Earned         5.00\n"
    "Debt To Total Assets         25.00     Debt To Equity                40.00\n"
    "\n"
    " Press Any Key To Return To Main menu\n";

using KeyStep = ::quillmark::testing::KeyStep;

// The keys that replace the offered name with `name` and accept it.
std::vector<KeyStep> Name(const std::string& name) { return {kCtrlDel, name + "\r"}; }

// Takes the first script by value, so the caller's keys stay as they were. Then(Name("a"), {" "})
// gives Ctrl-Del, "a" with Enter, and a blank that dismisses the message or report that follows.
std::vector<KeyStep> Then(std::vector<KeyStep> keys, const std::vector<KeyStep>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Gives the bytes as a vector of their own, so a page taken before a command can still be compared
// once the command has drawn over the screen.
std::vector<std::uint8_t> VisiblePage() {
  return quillmark::testing::PageBytes(platform::TheMachine().VisiblePage());
}

// One file command run over the main screen with a key script. A script
// that runs out while the command waits ends the run with the break key.
struct CommandRun {
  // The whole run takes place in the constructor, so a finished object only has to be asked for
  // its results. The company is not reset here: what a test typed or retrieved before is what the
  // command works on.
  CommandRun(void (*command)(), const std::vector<KeyStep>& keys) {
    ::quillmark::testing::TypeScript(backend, keys);
    exitCode = RunOn(backend, [&] {
      StartUp();
      DrawMainScreen();
      // The page, the cursor shape and the window depth are taken after the main screen is drawn
      // and right before the command, because that is the state the command has to put back.
      before = VisiblePage();
      const std::uint16_t shape = platform::TheMachine().cursorShape();
      const int depth = winkit::WindowDepth();
      command();
      // Reached only when the command comes back by itself. If the script runs out at a wait, the
      // break key ends the run inside command() and none of the results below are set.
      returned = true;
      screenKept = VisiblePage() == before;
      cursorKept = platform::TheMachine().cursorShape() == shape;
      stackKept = winkit::WindowDepth() == depth;
      // Asked last, when the command has taken all the keys it wants. A key still waiting means
      // the script was longer than the command needed, or that only half of an extended key was
      // read.
      keyLeft = platform::KeyWaiting();
    });
  }

  // The screen's rows at the last key wait, and whether one of them holds `text`.
  std::vector<std::string> LastRows() const {
    // A run without a single key wait gives no rows, since back() on an empty list of waits is
    // undefined.
    return backend.waits().empty()
               ? std::vector<std::string>{}
               : quillmark::testing::ScreenTextRows(backend.waits().back().machine);
  }
  // Looks at one row at a time, so a message broken over two rows is not found whole; a test must
  // ask for each part by itself.
  bool LastShows(const std::string& text) const {
    for (const std::string& row : LastRows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The command returned with the main screen, the window stack and the
  // cursor as it found them, and no key left half read.
  bool LeftAllAsFound() const {
    return returned && screenKept && cursorKept && stackKept && !keyLeft;
  }

  Recorder backend;
  int exitCode = -1;
  // The starting values, keyLeft's true among them, are those of a failed run, so a command that
  // never returned does not count as having left all as found.
  bool returned = false, screenKept = false, cursorKept = false, stackKept = false;
  bool keyLeft = true;
  std::vector<std::uint8_t> before;
};

// Used for failure messages: each row ends in a line break, so the screen can be read in the
// test's output.
std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// The report rows of a record, trimmed, as the report screen shows them
// inside its frame.
std::string ReportRowsOf(const platform::Machine& machine) {
  std::string text;
  const auto rows = quillmark::testing::ScreenTextRows(machine);
  // Screen rows count from 1 and the vector from 0, hence row - 1. Rows 2 to 24 make 23 lines, as
  // many as kWorkedExampleReport has.
  for (int row = 2; row <= 24; ++row) {
    // Columns 2 to 79 of the screen: the frame's inside. The frame's
    // vertical line is three bytes in UTF-8.
    std::string inside = rows[row - 1].substr(3, rows[row - 1].size() - 6);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps round to 0, so the whole
    // row is erased and an empty line remains. On other rows only the trailing blanks go.
    inside.erase(inside.find_last_not_of(' ') + 1);
    text += inside + "\n";
  }
  return text;
}

// The record in full, for comparing before and after a command.
struct RecordState {
  analysis::CompanyRecord record;
  RecordTexts texts;
  bool stored;

  // Copies the three globals, so the state taken before a command does not change when the command
  // changes the company.
  static RecordState Now() {
    return {analysis::Company, analysis::CompanyTexts, analysis::CompanyStored};
  }
  // Compares the texts as typed as well as the record made from them, so a change in blanks alone
  // counts as a difference. Whether the company is unsaved, and which file it belongs to, is not
  // part of the state; tests check those by themselves.
  friend bool operator==(const RecordState& a, const RecordState& b) {
    if (a.stored != b.stored || a.texts != b.texts) return false;
    if (a.record.CompanyName != b.record.CompanyName || a.record.Ticker != b.record.Ticker ||
        a.record.DataDate != b.record.DataDate) {
      return false;
    }
    // Goes through the figures by the member pointers of the field table, so a figure added to the
    // table is compared without a change here. A field of another kind has to be added to the
    // comparison above by hand.
    for (const auto& field : analysis::kFigureFields) {
      if (!(a.record.*field.member == b.record.*field.member)) return false;
    }
    return true;
  }
};

// Every test works in a scratch directory of its own, which is the working
// directory while it runs, so relative and offered names land there.
class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old directory must be remembered before the change, as TearDown has no other way back to
    // it.
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    ResetProgram();
  }
  // Runs before the fixture's members are destroyed, so the process has already left the scratch
  // directory when dir_ goes.
  void TearDown() override { std::filesystem::current_path(home_); }

  std::string Path(const std::string& name) const { return dir_.File(name); }

  ScratchDirectory dir_;
  std::filesystem::path home_;
};

TEST(DefaultFileName, IsTheTickerInLowerCaseMadeSafeForAFileName) {
  struct Case {
    const char* ticker;
    const char* name;
  };
  // Blanks at the ends are dropped, while a blank inside, a slash, a tilde or a byte outside ASCII
  // becomes an underscore: "A B" gives a_b.qmk and "~/" gives __.qmk. Letters, digits, dot, hyphen
  // and underscore stay. A ticker of nothing but blanks counts as empty.
  const Case cases[] = {
      {"EXC", "exc.qmk"},       {"exc", "exc.qmk"},     {" EX ", "ex.qmk"},  {"BRK.B", "brk.b.qmk"},
      {"A/B", "a_b.qmk"},       {"A B", "a_b.qmk"},     {"~/", "__.qmk"},    {"", "company.qmk"},
      {"     ", "company.qmk"}, {"Q-1_z", "q-1_z.qmk"}, {"\x84x", "_x.qmk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultFileName(c.ticker, ".qmk", "company.qmk"), c.name) << c.ticker;
  }
  EXPECT_EQ(DefaultFileName("EXC", "-report.txt", "report.txt"), "exc-report.txt");
  // The last argument is a whole file name and not a stem: with no ticker it is used as it stands,
  // and the ending is not added to it.
  EXPECT_EQ(DefaultFileName("", "-report.txt", "report.txt"), "report.txt");
}

TEST_F(FileCommandsTest, SaveThenRetrieveGivesTheSameRecordAndTheSameReport) {
  for (const RecordTexts& texts : {kWorkedExample, kBlankEdged}) {
    SCOPED_TRACE(texts[0]);
    // Each record gets a file of its own, so the second round meets no existing file and no
    // question whether to replace it.
    const std::string name = texts[1] == "EXC" ? "worked.qmk" : "blanks.qmk";
    analysis::CompanyTyped(texts);
    const RecordState saved = RecordState::Now();

    CommandRun save(SaveFileCommand, Then(Name(name), {" "}));
    ASSERT_TRUE(save.LeftAllAsFound()) << Joined(save.LastRows());
    EXPECT_TRUE(save.LastShows("The company was saved to " + name));
    // Saving must not tidy the record in memory: the blanks around kBlankEdged's texts are still
    // there afterwards.
    EXPECT_EQ(RecordState::Now(), saved);

    // Puts a different company in memory between the two commands; without it a retrieve that did
    // nothing would pass the comparison below.
    analysis::CompanyTyped(analysis::RecordTexts{"Other", "OTH", "", "1", "1"});
    CommandRun retrieve(RetrieveFileCommand, Then(Name(name), {" "}));
    ASSERT_TRUE(retrieve.LeftAllAsFound()) << Joined(retrieve.LastRows());
    EXPECT_EQ(RecordState::Now(), saved);

    // The report shown after retrieving is the report of the saved record:
    // each figure's value, or "n/a", stands on its row.
    const std::vector<std::string> rows =
        quillmark::testing::ScreenTextRows(retrieve.backend.waits().back().machine);
    for (const analysis::ReportFigure& place : analysis::kReportFigures) {
      // The expected value comes from the record as it was before saving, along with which of its
      // texts were blank, so a figure that rests on a blank one is expected as "n/a" and not as a
      // number.
      const analysis::FigureResult shown = analysis::ShownFigure(
          *place.figure, saved.record, analysis::BlankFigureTexts(saved.texts));
      const std::string value = shown.noValue ? std::string(analysis::kNotAvailableText)
                                              : analysis::FigureText(shown.value, place.width);
      // The value may stand anywhere on its row here; its exact place is checked for the worked
      // example in the next test.
      EXPECT_NE(rows[static_cast<std::size_t>(place.row)].find(value), std::string::npos)
          << place.figure->name;
    }
  }
}

TEST_F(FileCommandsTest, RetrievedWorkedExampleShowsItsReportScreen) {
  // The file is written directly and not by Save File, so a fault in saving cannot fail this test.
  WriteWhole(Path("exc.qmk"), analysis::CompanyFileText(kWorkedExample));
  CommandRun retrieve(RetrieveFileCommand, Then(Name("exc.qmk"), {" "}));
  ASSERT_TRUE(retrieve.LeftAllAsFound());
  const platform::Machine& shown = retrieve.backend.waits().back().machine;
  // Comparing the rows as text shows at once which line differs; the golden screen then covers the
  // screen as a whole.
  EXPECT_EQ(ReportRowsOf(shown), kWorkedExampleReport);
  EXPECT_TRUE(MatchesGoldenScreen(shown, "retrieved_report"));
}

// An imported bank: no price, no current assets, no inventory, no interest
// expense; every figure made from one of them, or divided by a zero, reads
// "n/a" in its place, and the name shows its accents in the PC's glyphs.
TEST_F(FileCommandsTest, RetrievedBankShowsNotAvailableFigures) {
  WriteWhole(Path("GLE-2023.qmk"),
             ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/imported_bank.qmk"));
  CommandRun retrieve(RetrieveFileCommand, Then(Name("GLE-2023.qmk"), {" "}));
  ASSERT_TRUE(retrieve.LeftAllAsFound());
  EXPECT_TRUE(MatchesGoldenScreen(retrieve.backend.waits().back().machine, "retrieved_bank"));
}

// Tab or Down opens the list of the folder named in the field (the working
// directory for a bare name); the name chosen there goes into the field,
// folder and all, and Enter takes it. Print File has no list: Down accepts.
TEST_F(FileCommandsTest, TheListPutsTheChosenNameInTheField) {
  std::filesystem::create_directory(Path("data"));
  WriteWhole(Path("data/abc.qmk"), "not a company");
  WriteWhole(Path("data/exc.qmk"), analysis::CompanyFileText(kWorkedExample));
  // The list is sorted, so this name comes third in data, after abc.qmk and exc.qmk. In the
  // scripts that type "data/" the first Down opens the list and each further one moves the
  // highlight: one more reaches exc.qmk, two more reach this name with its tab.
  WriteWhole(Path("data/x\ty.qmk"), analysis::CompanyFileText(kWorkedExample));
  WriteWhole(Path("exc.qmk"), analysis::CompanyFileText(kWorkedExample));
  struct Case {
    const char* name;
    void (*command)();
    std::vector<KeyStep> keys;
    const char* shows;
  };
  // In the first case Tab opens the list, the first Enter takes exc.qmk, the only company file
  // there, and the second accepts the field. In the Esc case the list closes without a choice, and
  // what is typed next replaces the offered name.
  const Case cases[] = {
      {"retrieve, Tab", RetrieveFileCommand, {"\t\r\r", " "}, "Press Any Key"},
      {"retrieve, a folder, Down",
       RetrieveFileCommand,
       {kCtrlDel, "data/", kDown, kDown, "\r\r", " "},
       "Press Any Key"},
      {"save, Esc in the list",
       SaveFileCommand,
       {kDown, "\x1b", "my.qmk\r", " "},
       "saved to my.qmk"},
      {"print, Down accepts", PrintFileCommand, {kDown, " "}, "printed to exc-report.txt"},
      {"a name the field cannot hold",
       RetrieveFileCommand,
       {kCtrlDel, "data/", kDown, kDown, kDown, "\r", " \r", " "},
       "Could not retrieve data/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the test and not for each case, so the program is reset here, and the
    // company typed again to have exc.qmk offered.
    ResetProgram();
    analysis::CompanyTyped(kWorkedExample);
    CommandRun run(c.command, c.keys);
    ASSERT_TRUE(run.LeftAllAsFound()) << Joined(run.LastRows());
    EXPECT_TRUE(run.LastShows(c.shows)) << Joined(run.LastRows());
    // The files that can be retrieved hold the same company as the one typed, so its texts must be
    // unchanged whichever command ran.
    EXPECT_EQ(analysis::CompanyTexts, kWorkedExample);
  }
}

TEST_F(FileCommandsTest, PrintWritesThePrintedReportDatedToday) {
  setenv("SOURCE_DATE_EPOCH", "1798070400", 1);  // 2026-12-24
  analysis::CompanyTyped(kWorkedExample);
  CommandRun print(PrintFileCommand, {"\r", " "});
  // Taken away before the first ASSERT, which could leave the test early and let the fixed date
  // reach later tests.
  unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_TRUE(print.LeftAllAsFound());
  EXPECT_TRUE(print.LastShows("The report was printed to exc-report.txt"));
  EXPECT_EQ(ReadWhole(Path("exc-report.txt")),
            ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/reports/worked_example.txt"));
}

TEST_F(FileCommandsTest, OffersNamesMadeFromTheTicker) {
  struct Case {
    void (*command)();
    const char* ticker;  // nullptr: no data entered
    const char* offered;
  };
  const Case cases[] = {
      {SaveFileCommand, "EXC", "exc.qmk"},         {RetrieveFileCommand, "EXC", "exc.qmk"},
      {PrintFileCommand, "EXC", "exc-report.txt"}, {SaveFileCommand, "", "company.qmk"},
      {PrintFileCommand, " ", "report.txt"},       {RetrieveFileCommand, nullptr, "company.qmk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered);
    ResetProgram();
    // Without a ticker pointer the program stays as reset, with no data entered; an empty or blank
    // ticker is a company that was typed without one. Both lead to the general names.
    if (c.ticker != nullptr) {
      RecordTexts texts = kWorkedExample;
      texts[1] = c.ticker;
      analysis::CompanyTyped(texts);
    }
    CommandRun run(c.command, {"\x1b"});
    ASSERT_TRUE(run.LeftAllAsFound());
    // Esc is the only key, so the last wait is the one at which the offered name stood untouched
    // in the field.
    EXPECT_TRUE(run.LastShows(std::string("File name: ") + c.offered)) << Joined(run.LastRows());
  }
}

TEST_F(FileCommandsTest, TheNameWindowAsTheUserSeesIt) {
  analysis::CompanyTyped(kWorkedExample);
  CommandRun save(SaveFileCommand, {"\x1b"});
  ASSERT_TRUE(save.LeftAllAsFound());
  EXPECT_TRUE(MatchesGoldenScreen(save.backend.waits().back().machine, "save_file_name"));
}

TEST_F(FileCommandsTest, AcceptingTheOfferedNameWritesThere) {
  analysis::CompanyTyped(kWorkedExample);
  CommandRun save(SaveFileCommand, {"\r", " "});
  ASSERT_TRUE(save.LeftAllAsFound());
  // The file is read back through the parser, so this checks the company it holds and not the
  // file's exact layout.
  EXPECT_EQ(analysis::ParseCompanyFile(ReadWhole(Path("exc.qmk"))).texts, kWorkedExample);
}

TEST_F(FileCommandsTest, OnlyEnterAcceptsTheNameAndEscCancels) {
  analysis::CompanyTyped(kWorkedExample);
  // Up and PgUp change nothing; a name longer than the field scrolls.
  CommandRun moved(SaveFileCommand,
                   {kCtrlDel, kUp, platform::scan::kPgUp, std::string(60, 'n'), "\r", " "});
  ASSERT_TRUE(moved.LeftAllAsFound());
  // The file has all 60 characters of the name and no extension: a typed name is used as it is.
  EXPECT_TRUE(std::filesystem::exists(Path(std::string(60, 'n'))));

  for (void (*command)() : {SaveFileCommand, PrintFileCommand, RetrieveFileCommand}) {
    const RecordState before = RecordState::Now();
    // The name is typed in full before Esc, so the run shows that a name in the field is dropped
    // and not used on the way out.
    CommandRun cancelled(command, {kCtrlDel, "other.qmk\x1b"});
    EXPECT_TRUE(cancelled.LeftAllAsFound());
    EXPECT_EQ(RecordState::Now(), before);
    EXPECT_FALSE(std::filesystem::exists(Path("other.qmk")));
  }
  // A name left blank asks nothing more.
  CommandRun blank(SaveFileCommand, Name("   "));
  EXPECT_TRUE(blank.LeftAllAsFound());
  // The one entry is the file with the 60-letter name saved above, so neither the cancelled
  // commands nor the blank name left anything behind. The empty braces make the end iterator.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

// A save that wrote the file, and a retrieve that read one, leave the
// company saved; a cancelled or failed one, and printing, change nothing.
TEST_F(FileCommandsTest, SavingOrRetrievingLeavesTheCompanySaved) {
  struct Case {
    const char* name;
    void (*command)();
    std::vector<KeyStep> keys;
    const char* shows;  // at the command's last wait
    bool unsavedAfter;
  };
  // The cases share one directory and their order matters: the last one retrieves saved.qmk, which
  // the save case before it wrote.
  const Case cases[] = {
      {"save cancelled", SaveFileCommand, {"\x1b"}, "File name:", true},
      {"save that fails", SaveFileCommand, Then(Name("no/such/dir.qmk"), {" "}), "Could not save",
       true},
      {"print", PrintFileCommand, Then(Name("report.txt"), {" "}), "printed to", true},
      {"save", SaveFileCommand, Then(Name("saved.qmk"), {" "}), "saved to", false},
      {"retrieve that fails", RetrieveFileCommand, Then(Name("missing.qmk"), {" "}),
       "Could not retrieve", true},
      {"retrieve", RetrieveFileCommand, Then(Name("saved.qmk"), {" "}), "Press Any Key", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, a saved company and its file among it, so that each case
    // starts from the same unsaved one.
    analysis::ResetCompany();
    analysis::CompanyTyped(kWorkedExample);  // typed, so unsaved
    CommandRun run(c.command, c.keys);
    ASSERT_TRUE(run.LeftAllAsFound()) << Joined(run.LastRows());
    EXPECT_TRUE(run.LastShows(c.shows)) << Joined(run.LastRows());
    EXPECT_EQ(analysis::CompanyUnsaved, c.unsavedAfter);
  }
}

TEST_F(FileCommandsTest, AnExistingFileIsReplacedOnlyAfterY) {
  analysis::CompanyTyped(kWorkedExample);
  WriteWhole(Path("exc.qmk"), "old");

  // The script ends at the question, so the break key ends the run there and the last wait shows
  // the question. The command does not return, which is why LeftAllAsFound is not asked.
  CommandRun asked(SaveFileCommand, {"\r"});
  EXPECT_TRUE(MatchesGoldenScreen(asked.backend.waits().back().machine, "replace_question"));

  // Any other answer, Esc too, goes back to the name field, holding the name.
  for (const char* answer : {"n", "\r", "Q", "\x1b"}) {
    // Enter accepts exc.qmk, the answer declines, and Esc leaves the name field. Had the answer
    // ended the command, Esc would be left over and LeftAllAsFound would fail.
    CommandRun declined(SaveFileCommand, {"\r", answer, "\x1b"});
    EXPECT_TRUE(declined.LeftAllAsFound()) << answer;
    EXPECT_TRUE(declined.LastShows("File name: exc.qmk")) << answer;
    EXPECT_EQ(ReadWhole(Path("exc.qmk")), "old") << answer;
  }
  // Down is an extended key: the question must take it whole, or its second half would reach the
  // name field as a key of its own.
  CommandRun declinedByKey(SaveFileCommand, {"\r", kDown, "\x1b"});
  EXPECT_TRUE(declinedByKey.LeftAllAsFound());
  EXPECT_EQ(ReadWhole(Path("exc.qmk")), "old");
  for (const char* answer : {"y", "Y"}) {
    // Written again for each answer, since the run before has already replaced the old contents.
    WriteWhole(Path("exc.qmk"), "old");
    CommandRun replaced(SaveFileCommand, {"\r", answer, " "});
    EXPECT_TRUE(replaced.LeftAllAsFound());
    EXPECT_EQ(ReadWhole(Path("exc.qmk")), analysis::CompanyFileText(kWorkedExample));
  }

  // From the name field again, another name is saved to, and offered next.
  analysis::CompanyTyped(kWorkedExample);
  WriteWhole(Path("exc.qmk"), "old");
  // After "n" the field holds exc.qmk again, and typing replaces it as it does when the window
  // first opens. No Ctrl-Del is needed.
  CommandRun elsewhere(SaveFileCommand, {"\r", "n", "other.qmk\r", " "});
  EXPECT_TRUE(elsewhere.LeftAllAsFound());
  EXPECT_EQ(ReadWhole(Path("other.qmk")), analysis::CompanyFileText(kWorkedExample));
  EXPECT_EQ(ReadWhole(Path("exc.qmk")), "old");
  CommandRun offered(SaveFileCommand, {"\x1b"});
  EXPECT_TRUE(offered.LastShows("File name: other.qmk"));
}

// Each command offers the company's own file; Print File its stem, the
// extension of its last part taken off, with "-report.txt".
TEST_F(FileCommandsTest, TheCompanysFileIsOffered) {
  struct Case {
    const char* file;  // "" for a company never saved
    const char* saved;
    const char* printed;
  };
  // Only the last extension goes, so x.y.qmk keeps "x.y". The dot in data.d belongs to a folder
  // and is left alone, and .qmk is a name that starts with a dot, not an extension, so it stays
  // whole.
  const Case cases[] = {
      {"AAPL-2023.qmk", "AAPL-2023.qmk", "AAPL-2023-report.txt"},
      {"data.d/acme", "data.d/acme", "data.d/acme-report.txt"},
      {"~/x.y.qmk", "~/x.y.qmk", "~/x.y-report.txt"},
      {".qmk", ".qmk", ".qmk-report.txt"},
      {"", "exc.qmk", "exc-report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    analysis::ResetCompany();
    // Sets the company and its file name without reading anything, so the files named in the cases
    // need not exist.
    analysis::CompanyRetrieved(kWorkedExample, c.file);
    for (void (*command)() : {RetrieveFileCommand, SaveFileCommand}) {
      CommandRun run(command, {"\x1b"});
      // The blank after the name marks its end in the field: "data.d/acme " is not found in
      // "data.d/acme-report.txt".
      EXPECT_TRUE(run.LastShows(std::string("File name: ") + c.saved + " "))
          << Joined(run.LastRows());
    }
    CommandRun print(PrintFileCommand, {"\x1b"});
    EXPECT_TRUE(print.LastShows(std::string("File name: ") + c.printed + " "))
        << Joined(print.LastRows());
  }
  // A company typed into empty fields has no file yet.
  analysis::CompanyRetrieved(kWorkedExample, "AAPL-2023.qmk");
  // Typed as a new company, it drops the file name of the one retrieved before, and the offer is
  // made from the ticker again.
  analysis::CompanyTyped(kWorkedExample, analysis::TypedCompany::kNew);
  CommandRun save(SaveFileCommand, {"\x1b"});
  EXPECT_TRUE(save.LastShows("File name: exc.qmk "));
}

TEST_F(FileCommandsTest, SaveAndPrintBeforeAnyDataSaySoAndDoNothing) {
  struct Case {
    void (*command)();
    const char* message;
  };
  const Case cases[] = {
      {SaveFileCommand, "There is nothing to save: no data was entered yet."},
      {PrintFileCommand, "There is nothing to print: no data was entered yet."},
  };
  for (const Case& c : cases) {
    CommandRun run(c.command, {kDown});  // an extended key, taken whole
    EXPECT_TRUE(run.LeftAllAsFound()) << c.message;
    EXPECT_TRUE(run.LastShows(c.message)) << Joined(run.LastRows());
    // One wait means that the message was all there was: no name was asked for before or after it.
    EXPECT_EQ(run.backend.waits().size(), 1u);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

// A figure left unchecked with Esc that is not a number: Save File writes
// no file that Retrieve File would refuse, and the company stays unsaved.
TEST_F(FileCommandsTest, SaveRefusesAFigureThatIsNotANumber) {
  // Typing a company stores the text as it is, commas included, so Save File is the one that has
  // to notice it.
  analysis::CompanyTyped(
      analysis::testing::WithFigures(kWorkedExample, {{"SharesOutstanding", "25,000,000"}}));
  CommandRun save(SaveFileCommand, {kDown});
  EXPECT_TRUE(save.LeftAllAsFound());
  EXPECT_TRUE(save.LastShows("Could not save the company: a figure is not a number"));
  // The input screen's message, broken at a blank to fit the window.
  EXPECT_TRUE(save.LastShows("Share Outstanding: \"25,000,000\" is not a number (no thousands"))
      << Joined(save.LastRows());
  // The frame's line right before the word shows that the rest of the message starts a row of its
  // own.
  EXPECT_TRUE(save.LastShows("│ separators)")) << Joined(save.LastRows());
  // The refusal comes before the name window, so the user is not asked for a name that could not
  // be used.
  EXPECT_EQ(save.backend.waits().size(), 1u);
  EXPECT_TRUE(analysis::CompanyUnsaved);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(FileCommandsTest, ABrokenFileIsNamedWithItsFaultAndChangesNothing) {
  const std::string good = analysis::CompanyFileText(kWorkedExample);
  // Changes the first place where `from` stands. It has to stand somewhere: otherwise find gives
  // npos and replace throws, so a change in the file's layout shows up here and does not pass
  // unnoticed.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string name;
    std::string contents;  // written unless the name is a directory or missing
    std::string fault;
  };
  // Most cases are the good file with a single thing changed, so the fault shown can only come
  // from that change. huge.qmk is still valid JSON after its 100000 added blanks, and only its
  // size is wrong. Bytes are counted from 1, so the NUL right after the good text stands at
  // good.size() + 1.
  const std::vector<Case> cases = {
      {"empty.qmk", "", "the file is empty"},
      {"text.qmk", "Example Corporation, EXC", "not valid JSON (error at byte 1)"},
      {"array.qmk", "[\"Example Corporation\"]", "not a Quillmark company file"},
      {"other.qmk", replaced("Quillmark company file", "Other file"),
       "not a Quillmark company file"},
      {"v2.qmk", replaced("\"Version\": 1", "\"Version\": 2"),
       "version 2 is not supported (this program reads version 1)"},
      {"missing.qmk", replaced("  \"Inventory\": \"50\",\n", ""), "field Inventory is missing"},
      {"extra.qmk", replaced("\"Version\": 1,", "\"Version\": 1, \"Colour\": \"red\","),
       "unknown field Colour"},
      {"long.qmk", replaced("\"StockPrice\": \"50\"", "\"StockPrice\": \"123456789\""),
       "field StockPrice is longer than 8 characters"},
      {"tab.qmk", replaced("Example Corporation", "Example\\tCorporation"),
       "field CompanyName has a non-printable character"},
      {"number.qmk", replaced("\"Dividend\": \"2\"", "\"Dividend\": 2"),
       "field Dividend is not a text"},
      {"huge.qmk", good + std::string(100000, ' '), "larger than 65536 bytes"},
      {"nul.qmk", good + std::string(1, '\0') + "garbage",
       "not valid JSON (a NUL byte at byte " + std::to_string(good.size() + 1) + ")"},
      {"nested.qmk", "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + ",\"b\":0}",
       "not a Quillmark company file (nested too deeply)"},
      {"folder.qmk", "", "is a directory"},
      {"absent.qmk", "", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "folder.qmk") {
      std::filesystem::create_directory(Path(c.name));
    } else if (c.name != "absent.qmk") {
      WriteWhole(Path(c.name), c.contents);
    }
    // The company in memory differs from the one in the files, so a retrieve that took over some
    // fields before it met the fault would show in the comparison below.
    analysis::CompanyTyped(kBlankEdged);
    const RecordState before = RecordState::Now();
    CommandRun retrieve(RetrieveFileCommand, Then(Name(c.name), {" "}));
    EXPECT_TRUE(retrieve.LeftAllAsFound());
    EXPECT_TRUE(retrieve.LastShows("Could not retrieve " + c.name)) << Joined(retrieve.LastRows());
    EXPECT_TRUE(retrieve.LastShows(c.fault)) << Joined(retrieve.LastRows());
    EXPECT_EQ(RecordState::Now(), before);
    // One golden screen is enough for the look of the message; the other cases differ in its
    // words.
    if (c.name == "v2.qmk") {
      EXPECT_TRUE(MatchesGoldenScreen(retrieve.backend.waits().back().machine, "retrieve_fault"));
    }
  }
}

TEST_F(FileCommandsTest, AnUnreadableFileGivesTheSystemsReason) {
  WriteWhole(Path("secret.qmk"), analysis::CompanyFileText(kWorkedExample));
  ::chmod(Path("secret.qmk").c_str(), 0);
  analysis::CompanyTyped(kBlankEdged);
  // File modes do not stop root from reading, so the command runs without privileges; otherwise
  // the test would fail when run as root.
  const std::string shown = RunUnprivileged([] {
    const RecordState before = RecordState::Now();
    CommandRun retrieve(RetrieveFileCommand, Then(Name("secret.qmk"), {" "}));
    // The result goes out as a string. This word holds neither of the texts looked for below, so a
    // changed record or an unfinished command fails both checks.
    if (!retrieve.LeftAllAsFound() || !(RecordState::Now() == before))
      return std::string("changed");
    return Joined(retrieve.LastRows());
  });
  EXPECT_NE(shown.find("Could not retrieve secret.qmk"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Permission denied"), std::string::npos) << shown;
}

TEST_F(FileCommandsTest, AFailedSaveSaysWhyAndLeavesTheOldFile) {
  std::filesystem::create_directory(Path("locked"));
  // The file is made writable by all while its folder is not, so a save that wrote straight into
  // the old file would succeed. The expected refusal shows that the commands do not do that.
  WriteWhole(Path("locked/exc.qmk"), "old");
  ::chmod(Path("locked/exc.qmk").c_str(), 0666);
  ::chmod(Path("locked").c_str(), 0555);
  analysis::CompanyTyped(kWorkedExample);
  for (auto command : {SaveFileCommand, PrintFileCommand}) {
    const std::string shown = RunUnprivileged([command] {
      // The file exists, so "y" answers the question whether to replace it, and the blank
      // dismisses the message about the failure.
      CommandRun save(command, Then(Name("locked/exc.qmk"), {"y", " "}));
      return save.LeftAllAsFound() ? Joined(save.LastRows()) : std::string("not returned");
    });
    EXPECT_NE(shown.find("Could not"), std::string::npos) << shown;
    EXPECT_NE(shown.find("locked/exc.qmk"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Permission denied"), std::string::npos) << shown;
    // Checked after each command, outside the unprivileged run: a failed write must not have
    // emptied or shortened the old file.
    EXPECT_EQ(ReadWhole(Path("locked/exc.qmk")), "old");
  }
}

TEST_F(FileCommandsTest, ALeadingTildeMeansTheHomeDirectory) {
  const char* saved = std::getenv("HOME");
  // Copied into a string, because the pointer from getenv need not stay valid once setenv changes
  // the variable.
  const std::string before = saved != nullptr ? saved : "";
  std::filesystem::create_directory(Path("home"));
  ::setenv("HOME", Path("home").c_str(), 1);
  analysis::CompanyTyped(kWorkedExample);
  CommandRun save(SaveFileCommand, Then(Name("~/exc.qmk"), {" "}));
  if (saved != nullptr) ::setenv("HOME", before.c_str(), 1);
  EXPECT_TRUE(save.LeftAllAsFound());
  // The message shows the name as it was typed, while the file itself goes to the expanded path.
  EXPECT_TRUE(save.LastShows("The company was saved to ~/exc.qmk"));
  EXPECT_TRUE(std::filesystem::exists(Path("home/exc.qmk")));

  // Alone it is the home directory too, which is no file to save to.
  ::setenv("HOME", Path("home").c_str(), 1);
  CommandRun saveToHome(SaveFileCommand, Then(Name("~"), {" "}));
  if (saved != nullptr) ::setenv("HOME", before.c_str(), 1);
  EXPECT_TRUE(saveToHome.LeftAllAsFound());
  EXPECT_TRUE(saveToHome.LastShows("Could not save ~")) << Joined(saveToHome.LastRows());
  EXPECT_TRUE(saveToHome.LastShows("is a directory")) << Joined(saveToHome.LastRows());
  // A tilde that was not expanded would have made a file of that name in the working directory.
  EXPECT_FALSE(std::filesystem::exists(Path("~")));
}

// A name is shown as the shell would need it typed.
TEST_F(FileCommandsTest, ANameWithBlanksOrQuotesIsShownQuoted) {
  analysis::CompanyTyped(kWorkedExample);
  CommandRun save(SaveFileCommand, Then(Name("my $file.qmk"), {" "}));
  EXPECT_TRUE(save.LastShows("The company was saved to 'my $file.qmk'")) << Joined(save.LastRows());
  // The quotes belong to the message alone; the file's name has none.
  EXPECT_TRUE(std::filesystem::exists(Path("my $file.qmk")));
  // An apostrophe cannot stand inside single quotes in the shell, so this name is shown in double
  // quotes. The file need not exist, as the message of a failed retrieve names it too.
  CommandRun retrieve(RetrieveFileCommand, Then(Name("it's gone.qmk"), {" "}));
  EXPECT_TRUE(retrieve.LastShows("Could not retrieve \"it's gone.qmk\""))
      << Joined(retrieve.LastRows());
}

}  // namespace
}  // namespace quillmark::shell
