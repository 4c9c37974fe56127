#include "entry/input_screens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "analysis/record_texts.h"
#include "base/real.h"
#include "entry/entry_keys.h"
#include "entry/field_editor.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/headless_run.h"
#include "winkit/frames.h"
#include "winkit/window_stack.h"

namespace quillmark::entry {
namespace {

using base::Real;
using platform::Machine;
using testing::CellAttr;
using testing::CellsHaveAttr;
using testing::CellText;
using testing::KeyScript;
namespace scan = platform::scan;

constexpr std::string_view kScreenOneTitle = "Quillmark Version 2.0 Input Screen One";
constexpr std::string_view kScreenTwoTitle = "Quillmark Version 2.0 Input Screen Two";
constexpr std::string_view kReportTitle = "Quillmark Version 2.0 Report";
constexpr std::string_view kPrompt = "Is Everything OK ? (y/n) ";

// n presses of Enter.
std::string Enters(int n) { return std::string(static_cast<std::size_t>(n), '\r'); }

// The Enter Data window's interior starts at screen row 2, column 2, so a
// window row or column is a 0-based screen row or column.
std::string WindowRow(const Machine& machine, int row) { return CellText(machine, row + 1, 2, 78); }

bool ScreenIsBlank(const Machine& machine) {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    if (CellText(machine, row, 1, 80) != std::string(80, ' ')) return false;
    if (!CellsHaveAttr(machine, row, 1, 80, 0x07)) return false;
  }
  return true;
}

// One headless run of the data-entry code on a fresh machine and window kit.
class DataRun {
 public:
  // Runs `program` (the Enter Data command unless told otherwise) with the
  // keys of `script`; returns the exit code.
  int Run(
      const KeyScript& script,
      const std::function<void()>& program = [] { EnterDataCommand(EntryStart::kBlank); }) {
    platform::ResetMachine(platform::AdapterModel::kVga, 3);
    testing::TypeScript(keys_, script);
    return platform::RunWithBackend(keys_, [&] {
      platform::StartConsole();
      winkit::InitBackdrop();
      winkit::InitWindowKit();
      program();
    });
  }

  // The screen of the last key wait.
  const Machine& LastWait() const { return keys_.waits().back(); }

 private:
  testing::WaitRecorder keys_;
};

// Where the cursor waits after a script: which screen, and the window cell.
struct NavigationCase {
  const char* name;
  KeyScript keys;
  std::string_view title;
  int row;
  int column;
  // The prompt's line while a field is edited: blank, or what its figure reads.
  std::string_view reading = "";
};

const NavigationCase kNavigation[] = {
    {"the first field", {}, kScreenOneTitle, 3, 20},
    {"Enter goes to the next field", {"\r"}, kScreenOneTitle, 5, 20},
    {"Down goes to the next field", {scan::kDown, scan::kDown}, kScreenOneTitle, 7, 20},
    {"Up goes to the previous field", {"\r\r", scan::kUp}, kScreenOneTitle, 5, 20},
    {"Up in field 1 stays there", {scan::kUp}, kScreenOneTitle, 3, 20},
    {"after Up in field 1, Enter goes to field 2", {scan::kUp, "\r"}, kScreenOneTitle, 5, 20},
    {"PgUp goes to field 1", {Enters(4), scan::kPgUp}, kScreenOneTitle, 3, 20},
    {"PgDn from field 1 goes to field 4", {scan::kPgDn}, kScreenOneTitle, 9, 20},
    {"PgDn from field 8 goes to field 4", {Enters(7), scan::kPgDn}, kScreenOneTitle, 9, 20},
    {"a character on the last cell reopens the field on that cell",
     {"\rABCDE"},
     kScreenOneTitle,
     5,
     24},
    {"after reopening, Enter goes on", {"\rABCDE\r"}, kScreenOneTitle, 7, 20},
    {"End on a full field reopens it",
     {"\r\r12/31/89", scan::kHome, scan::kEnd},
     kScreenOneTitle,
     7,
     27},
    {"Right on the last cell reopens the field",
     {"\r\r", "1/1/90", scan::kRight, scan::kRight},
     kScreenOneTitle,
     7,
     26},
    {"Enter in the last field asks", {Enters(10)}, kScreenOneTitle, 23, 26},
    {"Down in the last field asks", {Enters(9), scan::kDown}, kScreenOneTitle, 23, 26},
    {"other keys leave the prompt waiting",
     {Enters(10), "x\r ", scan::kDown, std::uint8_t{'Y'}, std::uint8_t{'n'}},
     kScreenOneTitle,
     23,
     26},
    {"n goes back to field 1", {Enters(10), "n"}, kScreenOneTitle, 3, 20},
    {"N goes back to field 1", {Enters(10), "N"}, kScreenOneTitle, 3, 20},
    {"Esc goes back to field 1", {Enters(10), "\x1b"}, kScreenOneTitle, 3, 20},
    {"y ends screen one", {Enters(10), "y"}, kScreenTwoTitle, 3, 32},
    {"Y ends screen one", {Enters(10), "Y"}, kScreenTwoTitle, 3, 32},
    {"Esc ends screen one without asking", {"\r\r\x1b"}, kScreenTwoTitle, 3, 32},
    {"PgDn on screen two goes to field 4", {"\x1b", scan::kPgDn}, kScreenTwoTitle, 9, 32},
    {"Up in field 1 of screen two stays there", {"\x1b", scan::kUp}, kScreenTwoTitle, 3, 32},
    {"Enter in the last field of screen two asks", {"\x1b", Enters(9)}, kScreenTwoTitle, 23, 26},
    {"n on screen two goes back to its field 1", {"\x1b", Enters(9), "n"}, kScreenTwoTitle, 3, 32},
    {"after Esc on screen one the report follows", {"\x1b", Enters(9), "y"}, kReportTitle, -1, -1},
    {"y with a figure that is not a number goes back to it, on the comma",
     {Enters(5), "25,000,000", Enters(5), "y", " "},
     kScreenOneTitle,
     13,
     22,
     "Share Outstanding: \"25,000,000\" is not a number (no thousands separators)"},
    {"the same on screen two, on the blank",
     {"\x1b", Enters(6), "1 ", Enters(3), "y", scan::kDown},
     kScreenTwoTitle,
     15,
     33,
     "Income Before Interest & Taxes: \"1 \": a blank after the number"},
    {"y with every figure a number ends the screen",
     {Enters(5), "25000000", Enters(5), "y"},
     kScreenTwoTitle,
     3,
     32},
    {"name, ticker and date are not figures",
     {"Acme, Inc.\rA B\r1/1/90\r", Enters(7), "y"},
     kScreenTwoTitle,
     3,
     32},
};

TEST(InputScreens, Navigation) {
  for (const NavigationCase& c : kNavigation) {
    SCOPED_TRACE(c.name);
    DataRun run;
    ASSERT_EQ(run.Run(c.keys), platform::kExitBreak);
    const Machine& wait = run.LastWait();
    EXPECT_NE(WindowRow(wait, 1).find(c.title), std::string::npos) << WindowRow(wait, 1);
    if (c.row < 0) continue;  // the report's own wait
    EXPECT_EQ(wait.cursorRow(), c.row);
    EXPECT_EQ(wait.cursorColumn(), c.column);
    EXPECT_TRUE(wait.CursorVisible());
    const bool asking = c.row == 23;
    const std::string_view line = asking ? kPrompt : c.reading;
    EXPECT_EQ(WindowRow(wait, 23), std::string(line) + std::string(78 - line.size(), ' '));
  }
}

TEST(InputScreens, ScreenOneAsItOpens) {
  DataRun run;
  ASSERT_EQ(run.Run({}), platform::kExitBreak);
  EXPECT_TRUE(quillmark::testing::MatchesGoldenScreen(run.LastWait(), "input_screen_one"));
}

TEST(InputScreens, ScreenTwoAsItOpens) {
  DataRun run;
  ASSERT_EQ(run.Run({"Acme\r", Enters(9), "y"}), platform::kExitBreak);
  EXPECT_TRUE(quillmark::testing::MatchesGoldenScreen(run.LastWait(), "input_screen_two"));
}

// While a figure is edited the prompt's line shows what it reads.
TEST(InputScreens, AFigureBeingEditedShowsWhatItReads) {
  DataRun run;
  ASSERT_EQ(run.Run({Enters(5), "394328000000"}), platform::kExitBreak);
  EXPECT_TRUE(quillmark::testing::MatchesGoldenScreen(run.LastWait(), "figure_reading"));
}

TEST(InputScreens, AFigureThatIsNotANumberIsNamedInThePromptsPlace) {
  DataRun run;
  ASSERT_EQ(run.Run({Enters(5), "25,000,000", Enters(5), "y"}), platform::kExitBreak);
  EXPECT_TRUE(quillmark::testing::MatchesGoldenScreen(run.LastWait(), "not_a_number_message"));
}

TEST(InputScreens, TheFirstFigureThatIsNotANumberIsNamed) {
  struct Case {
    KeyScript keys;
    std::string message;
  };
  const Case cases[] = {
      {{Enters(3), "12a", Enters(3), "1,0", Enters(4), "y"},
       "Stock Price: \"12a\" is not a number (a character that is not part of a number)"},
      {{"\x1b", Enters(6), "1 ", Enters(3), "y"},
       "Income Before Interest & Taxes: \"1 \": a blank after the number"},
      {{"\x1b", "2E38", Enters(9), "y"},
       "Current Liabilities: \"2E38\" is not a number (out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    DataRun run;
    ASSERT_EQ(run.Run(c.keys), platform::kExitBreak);
    EXPECT_EQ(WindowRow(run.LastWait(), 23), c.message + std::string(78 - c.message.size(), ' '));
  }
}

// The company after a run that began with it in memory, or with none: Esc
// with nothing changed keeps it as it was, a change makes it unsaved.
TEST(InputScreens, EscLosesNothingAndAChangeIsUnsaved) {
  const analysis::RecordTexts saved = analysis::testing::WorkedExampleTexts();
  analysis::RecordTexts renamed = saved;
  renamed[0] += "X";
  analysis::RecordTexts acme{};
  acme[0] = "Acme";
  acme.back() = "1";
  struct Case {
    const char* name;
    bool companyBefore;
    EntryStart start;
    KeyScript keys;
    bool storedAfter;
    analysis::RecordTexts textsAfter;
    bool unsavedAfter;
  };
  const Case cases[] = {
      {"no company, nothing typed", false, EntryStart::kBlank, {"\x1b\x1b"}, false, {}, false},
      {"no company, a name typed", false, EntryStart::kBlank, {"Acme\x1b\x1b"}, true, acme, true},
      {"edited, nothing changed", true, EntryStart::kCompany, {"\x1b\x1b"}, true, saved, false},
      {"blank, nothing changed", true, EntryStart::kBlank, {"\x1b\x1b"}, true, saved, false},
      {"edited, the name changed", true, EntryStart::kCompany, {"X\x1b\x1b"}, true, renamed, true},
      {"edited, both screens confirmed unchanged",
       true,
       EntryStart::kCompany,
       {Enters(10), "y", Enters(9), "y"},
       true,
       saved,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    analysis::ResetCompany();
    if (c.companyBefore) analysis::CompanyRetrieved(saved, "saved.qmk");
    DataRun run;
    run.Run(c.keys, [&] { EnterDataCommand(c.start); });
    EXPECT_EQ(analysis::CompanyStored, c.storedAfter);
    EXPECT_EQ(analysis::CompanyTexts, c.textsAfter);
    EXPECT_EQ(analysis::CompanyUnsaved, c.unsavedAfter);
  }
}

// "y" to the edit question opens the fields with the company's texts.
TEST(InputScreens, EditingShowsTheCompanysTexts) {
  analysis::CompanyRetrieved(analysis::testing::WorkedExampleTexts(), "example.qmk");
  DataRun run;
  ASSERT_EQ(run.Run({}, [] { EnterDataCommand(EntryStart::kCompany); }), platform::kExitBreak);
  EXPECT_EQ(WindowRow(run.LastWait(), 3).substr(0, 45),
            "Name of Company    Example Corporation       ");
  EXPECT_EQ(WindowRow(run.LastWait(), 9).substr(0, 22), "Stock Price        50 ");
}

TEST(InputScreens, NameBoxTakesTwentyCharacters) {
  DataRun run;
  ASSERT_EQ(run.Run({"ABCDEFGHIJKLMNOPQRSTUVWXY"}), platform::kExitBreak);
  // The twentieth cell takes every character after the twentieth.
  EXPECT_EQ(EntryText[0], "ABCDEFGHIJKLMNOPQRSY");
  const Machine& wait = run.LastWait();
  EXPECT_EQ(CellText(wait, 4, 21, 25), "ABCDEFGHIJKLMNOPQRSY     ");
  EXPECT_TRUE(CellsHaveAttr(wait, 4, 21, 20, 0x1E));
  EXPECT_TRUE(CellsHaveAttr(wait, 4, 41, 5, 0x10));  // the box's last five cells
  EXPECT_EQ(wait.cursorColumn(), 20 + 19);
}

TEST(InputScreens, EveryRunStartsAfresh) {
  // First run: the preferred stock obligation made "15", screen two confirmed,
  // the report dismissed. Second run: Esc on screen one, then screen two waits.
  const KeyScript script = {"Old name\x1b", scan::kPgDn, scan::kDown, scan::kDown, scan::kDown,
                            scan::kDown,    scan::kDown, "5\ry ",     "\x1b"};
  DataRun run;
  ASSERT_EQ(run.Run(script,
                    [] {
                      EnterDataCommand(EntryStart::kBlank);
                      EnterDataCommand(EntryStart::kBlank);
                    }),
            platform::kExitBreak);
  EXPECT_EQ(analysis::Company.CompanyName, "Old name");
  EXPECT_EQ(analysis::Company.PreferredStockObligation, Real::FromInteger(15));
  for (int i = 0; i < kEntryTexts - 1; ++i) EXPECT_EQ(EntryText[i], "") << "entry text " << i + 1;
  EXPECT_EQ(EntryText[kEntryTexts - 1], "1");
  const Machine& wait = run.LastWait();
  EXPECT_EQ(CellText(wait, 20, 33, 20), "1" + std::string(19, ' '));
  EXPECT_TRUE(CellsHaveAttr(wait, 20, 33, 20, 0x1E));
}

// What reaches the record, given the keys typed.
struct TransferCase {
  const char* name;
  KeyScript keys;
  bool reportShown;
  std::string company, ticker, date;
  std::vector<long> figures;  // StockPrice to PreferredStockObligation
};

const TransferCase kTransfers[] = {
    {"nothing typed",
     {Enters(10), "y", Enters(9), "y"},
     true,
     "",
     "",
     "",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    // Esc ends a screen unchecked, so a text that is not a number still
    // reaches the record as 0.
    {"the failure rules, each screen left with Esc",
     {"Acme Corp\rAC\r1/1/90\r  25\r25 \r1,000\r-5\r12x\r+7\r\x1b", "1.5e2\r\r4", scan::kHome, "-",
      "\x1b"},
     false,
     "Acme Corp",
     "AC",
     "1/1/90",
     {25, 0, 0, -5, 0, 7, 0, 150, 0, -4, 0, 0, 0, 0, 0, 1}},
    {"a figure refused at the prompt, then corrected",
     {Enters(5), "25,000,000", Enters(2), "50000000", Enters(3), "y", " ", scan::kCtrlDel,
      "25000000", Enters(5), "y", Enters(9), "y"},
     true,
     "",
     "",
     "",
     {0, 0, 25000000, 0, 50000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
};

TEST(InputScreens, TransferIntoTheRecord) {
  for (const TransferCase& c : kTransfers) {
    SCOPED_TRACE(c.name);
    DataRun run;
    analysis::ResetCompany();
    // A report waits for a key; without one the command runs to its end.
    EXPECT_EQ(run.Run(c.keys), c.reportShown ? platform::kExitBreak : 0);
    EXPECT_EQ(WindowRow(run.LastWait(), 1).find(kReportTitle) != std::string::npos, c.reportShown);
    EXPECT_EQ(analysis::Company.CompanyName, c.company);
    EXPECT_EQ(analysis::Company.Ticker, c.ticker);
    EXPECT_EQ(analysis::Company.DataDate, c.date);
    for (int i = 0; i < analysis::kFigureCount; ++i) {
      const analysis::FigureField& field = analysis::kFigureFields[i];
      EXPECT_EQ(analysis::Company.*field.member, Real::FromInteger(c.figures[i])) << field.name;
    }
  }
}

TEST(InputScreens, EscOnScreenTwoClosesTheWindowWithoutReport) {
  DataRun run;
  ASSERT_EQ(run.Run({"\x1b\x1b"}), 0);
  EXPECT_EQ(winkit::WindowDepth(), 0);
  EXPECT_TRUE(ScreenIsBlank(platform::TheMachine()));
}

// The worked example, typed key by key, gives the report.
TEST(InputScreens, WorkedExample) {
  const KeyScript script = {// Screen one, confirmed.
                            "Example Corporation\r", "EXC\r", "12/31/89\r", "50\r", "2\r", "10\r",
                            "200\r", "25\r", "400\r", "150\r", "y",
                            // Screen two; the preferred stock obligation's "1" emptied first.
                            "75\r", "250\r", "180\r", "36\r", "50\r", "100\r", "40\r", "8\r",
                            scan::kCtrlDel, "0\r", "y",
                            // Any key dismisses the report.
                            " "};
  DataRun run;
  ASSERT_EQ(run.Run(script), 0);
  // The report test's golden screen holds the same page drawn in the same
  // window area; the frame around it is this command's own.
  std::ifstream golden(std::string(QUILLMARK_TEST_DATA) + "/screens/report_worked_example.txt");
  ASSERT_TRUE(golden);
  std::vector<std::string> lines;
  for (std::string line; std::getline(golden, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u * platform::kScreenRows + 1);
  const Machine& report = run.LastWait();
  for (int row = 1; row <= 23; ++row) {
    const int screenRow = row + 1;
    const std::string& text = lines[screenRow - 1];
    const std::string& attrs = lines[platform::kScreenRows + screenRow];
    EXPECT_EQ(WindowRow(report, row), text.substr(1, 78)) << "row " << row;
    for (int column = 2; column <= 79; ++column) {
      EXPECT_EQ(CellAttr(report, screenRow, column),
                std::stoi(attrs.substr(static_cast<std::size_t>(column - 1) * 2, 2), nullptr, 16))
          << "row " << row << ", screen column " << column;
    }
  }
  // The key dismissed the report and the window gave the screen back.
  EXPECT_EQ(winkit::WindowDepth(), 0);
  EXPECT_TRUE(ScreenIsBlank(platform::TheMachine()));
}

}  // namespace
}  // namespace quillmark::entry
