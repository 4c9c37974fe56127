#include "entry/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "entry/entry_keys.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/headless_run.h"

namespace quillmark::entry {
namespace {

using platform::AdapterModel;
using testing::CellAttr;
using testing::CellsHaveAttr;
using testing::CellText;
using testing::KeyScript;
namespace scan = platform::scan;

// The console narrowed as the Enter Data window narrows it: screen columns 2
// to 79, rows 2 to 24. A field at window column 20, row 3 lies on screen row
// 4 from screen column 21.
constexpr int kColumn = 20, kRow = 3;

// A field of `width` cells at the tests' place, yellow on blue.
winkit::FieldPlace Field(int width) {
  return {.column = kColumn, .row = kRow, .width = width, .foreground = 14, .background = 1};
}
constexpr int kScreenRow = kRow + 1, kScreenColumn = kColumn + 1;
constexpr int kStartField = 5, kPageDownBase = 3;
constexpr std::uint8_t kEditAttr = 0x1E;  // yellow on blue

// Called inside the run and before EditField, whose column and row count from the window's corner.
void StartDataWindow() {
  platform::StartConsole();
  platform::SetWindow(2, 2, 79, 24);
}

struct EditCase {
  const char* name;
  std::string start;
  int width;
  KeyScript keys;
  // Never longer than width: the check pads it with width - size() blanks, an unsigned difference
  // that would wrap.
  std::string text;  // returned, and shown in the field
  // Equals width when the cursor has left the last cell, as 8 in a field of 8.
  int position;      // cursor cells right of the field's first cell at return
  // Stays 5 after Esc, and when the call ends by leaving the last cell.
  int currentField;  // from kStartField
  bool cancelled;    // Esc: ScreenDone and EntryCancelled
  bool cursorShown;  // false when the call ended by leaving the last cell
};

// Each script must end the call itself, or the keys run out and the run fails. Two traces: in the
// full "abcdefgh", Home and Right put the cursor on cell 1, X goes in there, h drops off the end
// and the cursor stands on 2. In "ab" the cursor starts on 2 and two Rights take it to 4; X still
// joins the text as "abX", but the cursor moves on to 5, away from the text's end.
const EditCase kEditCases[] = {
    {"empty text starts on the first cell", "", 8, {"\r"}, "", 0, 6, false, true},
    {"typing appends at the end", "abc", 8, {"d\r"}, "abcd", 4, 6, false, true},
    {"insert mode by default", "abcd", 8, {scan::kHome, "X\r"}, "Xabcd", 1, 6, false, true},
    {"Ins selects overwrite",
     "abcd",
     8,
     {scan::kHome, scan::kIns, "XY\r"},
     "XYcd",
     2,
     6,
     false,
     true},
    {"Ins twice is insert again",
     "abcd",
     8,
     {scan::kHome, scan::kIns, scan::kIns, "X\r"},
     "Xabcd",
     1,
     6,
     false,
     true},
    {"full field, last cell, insert", "abcdefgh", 8, {"X"}, "abcdefgX", 8, 5, false, false},
    {"full field, last cell, overwrite",
     "abcdefgh",
     8,
     {scan::kIns, "X"},
     "abcdefgX",
     8,
     5,
     false,
     false},
    {"insert in a full field loses the last character",
     "abcdefgh",
     8,
     {scan::kHome, scan::kRight, "X\r"},
     "aXbcdefg",
     2,
     6,
     false,
     true},
    {"typed in the blanks goes after the text",
     "ab",
     8,
     {scan::kRight, scan::kRight, "X\r"},
     "abX",
     5,
     6,
     false,
     true},
    {"overwrite in the blanks appends too",
     "ab",
     8,
     {scan::kIns, scan::kRight, "X\r"},
     "abX",
     4,
     6,
     false,
     true},
    {"Backspace in the blanks only moves",
     "ab",
     8,
     {scan::kRight, scan::kRight, "\b\b\r"},
     "ab",
     2,
     6,
     false,
     true},
    {"Backspace from the end deletes",
     "ab",
     8,
     {scan::kRight, scan::kRight, "\b\b\b\r"},
     "a",
     1,
     6,
     false,
     true},
    {"Backspace inside the text", "abc", 8, {scan::kLeft, "\b\r"}, "ac", 1, 6, false, true},
    {"Backspace on the first cell", "ab", 8, {scan::kHome, "\b\r"}, "ab", 0, 6, false, true},
    {"Del at the end does nothing", "ab", 8, {scan::kDel, "\r"}, "ab", 2, 6, false, true},
    {"Del beyond the end does nothing",
     "ab",
     8,
     {scan::kRight, scan::kDel, "\r"},
     "ab",
     3,
     6,
     false,
     true},
    {"Del under the cursor", "abc", 8, {scan::kHome, scan::kDel, "\r"}, "bc", 0, 6, false, true},
    {"Left stops at the first cell",
     "ab",
     8,
     {scan::kHome, scan::kLeft, "X\r"},
     "Xab",
     1,
     6,
     false,
     true},
    {"Left then type", "abc", 8, {scan::kLeft, "X\r"}, "abXc", 3, 6, false, true},
    {"Right on the last cell ends the call", "ab", 3, {scan::kRight}, "ab", 3, 5, false, false},
    {"End on a full text ends the call",
     "abcdefgh",
     8,
     {scan::kHome, scan::kEnd},
     "abcdefgh",
     8,
     5,
     false,
     false},
    {"End on a short text", "abc", 8, {scan::kHome, scan::kEnd, "\r"}, "abc", 3, 6, false, true},
    {"Home", "abc", 8, {scan::kHome, "\r"}, "abc", 0, 6, false, true},
    {"Ctrl+Del empties the field", "abc", 8, {scan::kCtrlDel, "x\r"}, "x", 1, 6, false, true},
    {"a longer text is cut and starts on the last cell",
     "abcdefghij",
     8,
     {"\r"},
     "abcdefgh",
     7,
     6,
     false,
     true},
    {"one-cell field", "", 1, {"A"}, "A", 1, 5, false, false},
    {"Down", "ab", 8, {scan::kDown}, "ab", 2, 6, false, true},
    {"Up", "ab", 8, {scan::kUp}, "ab", 2, 4, false, true},
    {"PgUp", "ab", 8, {scan::kPgUp}, "ab", 2, 0, false, true},
    {"PgDn goes to the field after the base", "ab", 8, {scan::kPgDn}, "ab", 2, 4, false, true},
    {"Esc keeps what was typed", "ab", 8, {"c\x1b"}, "abc", 3, 5, true, true},
    {"control characters, 127 to 255 and other extended keys are ignored",
     "ab",
     8,
     {"\t\x01\x07\x0a\x1f\x7f\x80\xc8\xff", scan::kF1, scan::kF10, std::uint8_t{1},
      std::uint8_t{115}, std::uint8_t{255}, "\r"},
     "ab",
     2,
     6,
     false,
     true},
};

TEST(EditField, KeyTable) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    quillmark::testing::HeadlessRun run;
    testing::TypeScript(run.keys(), c.keys);
    std::string result;
    int cursorX = 0;
    std::uint8_t attrAfter = 0;
    const int exitCode = run.Run([&] {
      StartDataWindow();
      CurrentField = kStartField;
      ScreenDone = true;  // the call clears it
      EntryCancelled = false;
      result = EditField(kPageDownBase, Field(c.width), c.start);
      cursorX = platform::CursorX();
      attrAfter = platform::TextAttr();
    });
    ASSERT_EQ(exitCode, 0) << "the keys did not end the call";
    EXPECT_TRUE(run.keys().ScriptEmpty());
    EXPECT_EQ(result, c.text);
    EXPECT_EQ(cursorX - kColumn, c.position);
    EXPECT_EQ(CurrentField, c.currentField);
    EXPECT_EQ(ScreenDone, c.cancelled);
    EXPECT_EQ(EntryCancelled, c.cancelled);
    EXPECT_EQ(run.machine().CursorVisible(), c.cursorShown);
    EXPECT_EQ(attrAfter, 0x07);
    // The field shows the text and blanks in its colours; the cell after it
    // is untouched.
    EXPECT_EQ(CellText(run.machine(), kScreenRow, kScreenColumn, c.width),
              c.text + std::string(c.width - c.text.size(), ' '));
    EXPECT_TRUE(CellsHaveAttr(run.machine(), kScreenRow, kScreenColumn, c.width, kEditAttr));
    EXPECT_EQ(CellAttr(run.machine(), kScreenRow, kScreenColumn + c.width), 0x07);
  }
}

// Where the cursor starts when the caller says: at that cell, in the blanks
// after the text too, but never past the last cell.
TEST(EditField, StartsWithTheCursorWhereTold) {
  struct Case {
    std::string start;
    int width;
    int cursor;
    KeyScript keys;
    std::string text;
    int position;
  };
  const Case cases[] = {
      {"25,000,000", 20, 2, {scan::kDel, "\r"}, "25000,000", 2},
      {"ab", 8, 5, {"\r"}, "ab", 5},
      {"abc", 3, 7, {"\r"}, "abc", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    quillmark::testing::HeadlessRun run;
    testing::TypeScript(run.keys(), c.keys);
    std::string result;
    int cursorX = 0;
    ASSERT_EQ(run.Run([&] {
      StartDataWindow();
      result = EditField(kPageDownBase, Field(c.width), c.start, c.cursor);
      cursorX = platform::CursorX();
    }),
              0);
    EXPECT_EQ(result, c.text);
    EXPECT_EQ(cursorX - kColumn, c.position);
  }
}

TEST(EditField, NeverClearsEntryCancelled) {
  quillmark::testing::HeadlessRun run;
  run.keys().Type("x\r");
  run.Run([] {
    StartDataWindow();
    EntryCancelled = true;
    EditField(kPageDownBase, Field(8), "");
  });
  EXPECT_TRUE(EntryCancelled);
  EXPECT_FALSE(ScreenDone);
}

// Every key is followed by a repaint, and the cursor waits on its cell in the
// underline shape.
TEST(EditField, EachKeyWaitShowsTheFieldAndTheCursorCell) {
  testing::WaitRecorder backend;
  platform::ResetMachine(AdapterModel::kVga, 3);
  testing::TypeScript(backend, {"abc", scan::kLeft, "\b"});
  const int exitCode = platform::RunWithBackend(backend, [] {
    StartDataWindow();
    EditField(kPageDownBase, Field(8), "");
  });
  EXPECT_EQ(exitCode, platform::kExitBreak);  // the script ran out in the field
  struct Wait {
    std::string field;
    int position;
  };
  const Wait expected[] = {{"        ", 0}, {"a       ", 1}, {"ab      ", 2},
                           {"abc     ", 3}, {"abc     ", 2}, {"ac      ", 1}};
  ASSERT_EQ(backend.waits().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const platform::Machine& wait = backend.waits()[i];
    EXPECT_EQ(CellText(wait, kScreenRow, kScreenColumn, 8), expected[i].field);
    EXPECT_EQ(wait.cursorRow() + 1, kScreenRow);
    EXPECT_EQ(wait.cursorColumn() + 1, kScreenColumn + expected[i].position);
    EXPECT_EQ(wait.cursorShape(), 0x0607);
  }
}

// A figure field refuses a character that does not fit with the bell, and
// changes nothing; a text field cuts the text to its width as before.
TEST(EditField, AFigureFieldRefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    bool figure;
    std::string start;
    KeyScript keys;
    std::string text;
    long beeps;
  };
  const Case cases[] = {
      // The field reopens on its last cell once it is full, as the screens
      // open it again; the ninth digit then does not fit.
      {"figure, the digit past the end", true, "12345678", {"9\r"}, "12345678", 1},
      {"figure, inserted in a full field", true, "12345678", {scan::kHome, "0\r"}, "12345678", 1},
      {"figure, overwriting still fits", true, "12345678", {scan::kIns, "9"}, "12345679", 0},
      {"figure, room left", true, "1234567", {"8"}, "12345678", 0},
      {"text, cut to the width", false, "12345678", {"9\r"}, "12345679", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmark::testing::HeadlessRun run;
    testing::TypeScript(run.keys(), c.keys);
    std::string result;
    FieldRules rules;
    rules.figure = c.figure;
    ASSERT_EQ(run.Run([&] {
      StartDataWindow();
      result = EditField(kPageDownBase, Field(8), c.start, std::nullopt, rules);
    }),
              0);
    EXPECT_EQ(result, c.text);
    EXPECT_EQ(run.backend().beeps(), c.beeps);
  }
}

// A UTF-8 field takes code page 437's upper half as Unicode characters,
// counts characters against its width and shows each as its glyph, or "?".
TEST(EditField, AUtf8FieldTakesAndShowsCharacters) {
  quillmark::testing::HeadlessRun run;
  // 0x82 is e with acute, 0x94 o with diaeresis in code page 437.
  testing::TypeScript(run.keys(), {"\x82"
                                   "\x94"
                                   "\r"});
  std::string result;
  FieldRules rules;
  rules.utf8 = true;
  ASSERT_EQ(run.Run([&] {
    StartDataWindow();
    result = EditField(kPageDownBase, Field(8),
                       "Z\xC5\x81\xE2\x82\xAC"
                       "12",
                       std::nullopt, rules);
  }),
            0);
  // L with stroke has no glyph in code page 437; the euro sign neither.
  EXPECT_EQ(result,
            "Z\xC5\x81\xE2\x82\xAC"
            "12\xC3\xA9\xC3\xB6");
  EXPECT_EQ(CellText(run.machine(), kScreenRow, kScreenColumn, 8), "Z??12\x82\x94 ");
}

TEST(EditField, AUtf8FieldCutsWholeCharactersAndAnAsciiFieldTakesNone) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    quillmark::testing::HeadlessRun run;
    testing::TypeScript(run.keys(), {scan::kHome,
                                     "\x82"
                                     "\r"});
    std::string result;
    FieldRules rules;
    rules.utf8 = utf8;
    ASSERT_EQ(run.Run([&] {
      StartDataWindow();
      result = EditField(kPageDownBase, Field(3),
                         utf8 ? "\xC3\xA9"
                                "ab"
                              : "eab",
                         std::nullopt, rules);
    }),
              0);
    EXPECT_EQ(result, utf8 ? "\xC3\xA9\xC3\xA9"
                             "a"
                           : "eab");
  }
}

TEST(EditField, TellsTheTextAfterEveryRepaint) {
  quillmark::testing::HeadlessRun run;
  testing::TypeScript(run.keys(), {"12", "\b", "\r"});
  std::vector<std::string> shown;
  FieldRules rules;
  rules.shown = [&shown](const std::string& text) { shown.push_back(text); };
  ASSERT_EQ(run.Run([&] {
    StartDataWindow();
    EditField(kPageDownBase, Field(8), "", std::nullopt, rules);
  }),
            0);
  EXPECT_EQ(shown, (std::vector<std::string>{"", "1", "12", "1"}));
}

}  // namespace
}  // namespace quillmark::entry
