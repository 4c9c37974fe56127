/*
 * Drives the name field's editor with scripted keys on a machine with no real terminal and checks
 * both what it returns and what it drew. A helper runs one edit and gathers two views of it: the
 * text, ending and suggestion flag after the editor returns, and the cells and cursor as they
 * stood when the last key was awaited. The first table starts from ordinary text, so typed
 * characters join it; the second starts from a suggestion, which the first typed character
 * replaces.
 */
#include "shell/name_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/headless_run.h"

namespace quillmark::shell {
namespace {

namespace scan = platform::scan;
using quillmark::testing::KeyScript;

// A field of ten cells at column 5 of row 3.
constexpr int kColumn = 5;
constexpr int kRow = 3;
// The cursor needs a cell of its own after the text, so at the end of a long name nine characters
// show, not ten.
constexpr int kWidth = 10;

// The result of one scripted edit. `field`, `cursorCell` and `cursorShown` date from before the
// last key took effect; the other members are read once the editor has returned.
struct Seen {
  NameFieldEnd end;
  std::string result;
  std::string field;  // the field's cells at the last key read
  int cursorCell;     // the cursor's cell in the field then, from 0
  bool cursorShown;
  bool cursorHiddenAfter;
  bool suggestedAfter;
};

// Edits `start` with the keys of `script`.
Seen Edit(const NameFieldText& start, const KeyScript& script, bool offersList = false) {
  quillmark::testing::WaitRecorder backend;
  quillmark::testing::TypeScript(backend, script);
  // The machine is shared between runs, so it is reset before each edit to keep one case's screen
  // and cursor out of the next.
  platform::ResetMachine(platform::AdapterModel::kVga, 3);
  Seen seen;
  platform::RunWithBackend(backend, [&] {
    platform::StartConsole();
    // The editor changes the name in place, so it works on a copy and the caller's `start` stays
    // as given.
    NameFieldText name = start;
    seen.end = EditNameField(
        {.column = kColumn, .row = kRow, .width = kWidth, .foreground = 15, .background = 0}, name,
        offersList);
    seen.result = name.text;
    seen.suggestedAfter = name.suggested;
    seen.cursorHiddenAfter = !platform::TheMachine().CursorVisible();
  });
  // The last wait shows the screen with every key but the final one applied: for "de" and Esc
  // after "abc" it holds "abcde". A script must therefore have at least one key, or there is no
  // wait to read.
  const platform::Machine& last = backend.waits().back();
  seen.field = quillmark::testing::CellText(last, kRow, kColumn, kWidth);
  // The machine counts columns from 0 and `kColumn` counts from 1, so machine column 4 is cell 0
  // of the field.
  seen.cursorCell = last.cursorColumn() + 1 - kColumn;
  seen.cursorShown = last.CursorVisible() && last.cursorRow() + 1 == kRow;
  return seen;
}

TEST(NameField, EditsWithinItsTextAndScrollsToKeepTheCursorInView) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  struct Case {
    const char* what;
    std::string offered;
    KeyScript keys;
    std::optional<std::string> result;
    const char* field;
    int cursorCell;
  };
  // With 15 letters and the cursor after them, the view starts at the seventh, giving "ghijklmno"
  // and a blank. Nine Lefts bring the cursor to cell 0 without scrolling; the tenth scrolls by
  // one, to "fghijklmno". The last case types 326 characters and expects those beyond
  // `kNameFieldMax` to be dropped.
  const Case cases[] = {
      {"offered, accepted", "exc.qmk", {"\r"}, "exc.qmk", "exc.qmk   ", 7},
      {"typed past the width", "", {"abcdefghijklmno\r"}, "abcdefghijklmno", "ghijklmno ", 9},
      {"home", "abcdefghijklmno", {scan::kHome, "\r"}, "abcdefghijklmno", "abcdefghij", 0},
      {"home, then end",
       "abcdefghijklmno",
       {scan::kHome, scan::kEnd, "\r"},
       "abcdefghijklmno",
       "ghijklmno ",
       9},
      {"left scrolls back one at a time",
       "abcdefghijklmno",
       {scan::kLeft, scan::kLeft, scan::kLeft, scan::kLeft, scan::kLeft, scan::kLeft, scan::kLeft,
        scan::kLeft, scan::kLeft, scan::kLeft, "\r"},
       "abcdefghijklmno",
       "fghijklmno",
       0},
      {"right stops after the text",
       "ab",
       {scan::kHome, scan::kRight, scan::kRight, scan::kRight, "\r"},
       "ab",
       "ab        ",
       2},
      {"typed in the middle",
       "abcdef",
       {scan::kHome, scan::kRight, "XY\r"},
       "aXYbcdef",
       "aXYbcdef  ",
       3},
      {"overwrite",
       "abcdef",
       {scan::kHome, scan::kIns, "XY", scan::kEnd, "Z\r"},
       "XYcdefZ",
       "XYcdefZ   ",
       7},
      {"backspace and del",
       "abcdef",
       {scan::kLeft, scan::kLeft, "\b", scan::kDel, "\r"},
       "abcf",
       "abcf      ",
       3},
      {"backspace at the start", "ab", {scan::kHome, "\b\r"}, "ab", "ab        ", 0},
      {"ctrl+del empties", "abcdefghijklmno", {scan::kCtrlDel, "x\r"}, "x", "x         ", 1},
      {"down accepts", "abc", {scan::kDown}, "abc", "abc       ", 3},
      {"other keys change nothing",
       "abc",
       {scan::kUp, scan::kPgUp, scan::kPgDn, scan::kF1, "\t\x01\r"},
       "abc",
       "abc       ",
       3},
      {"esc cancels", "abc", {"de\x1b"}, std::nullopt, "abcde     ", 5},
      {"the most a path has",
       "",
       {alphabet + std::string(300, 'p') + "\r"},
       alphabet + std::string(kNameFieldMax - alphabet.size(), 'p'),
       "ppppppppp ",
       9},
  };
  for (const Case& c : cases) {
    // The false flag marks the text as not suggested, so typing adds to it.
    const Seen seen = Edit({c.offered, false}, c.keys);
    // A cancelled edit compares as no value, so the text left behind by Esc is not checked.
    const auto result =
        seen.end == NameFieldEnd::kCancelled ? std::nullopt : std::optional(seen.result);
    EXPECT_EQ(seen.end == NameFieldEnd::kListAsked, false) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(seen.field, c.field) << c.what;
    EXPECT_EQ(seen.cursorCell, c.cursorCell) << c.what;
    EXPECT_TRUE(seen.cursorShown) << c.what;
    EXPECT_TRUE(seen.cursorHiddenAfter) << c.what;
  }
}

// A suggestion is replaced by the first character typed, kept for editing
// after an editing key, and left untouched by the list keys and by ignored
// keys.
TEST(NameField, TypingReplacesAnUntouchedSuggestion) {
  struct Case {
    const char* what;
    KeyScript keys;
    bool offersList;
    NameFieldEnd end;
    std::string result;
    bool suggestedAfter;
  };
  // Backspace edits the suggestion, removing its "k" before "x" is added: "exc.qmx". F1 and Ctrl+A
  // leave it untouched, so the "x" after them still replaces all of it. Tab and Down depend on
  // `offersList`: without a list, Tab is ignored and Down accepts.
  const Case cases[] = {
      {"typed over", {"acme\r"}, false, NameFieldEnd::kAccepted, "acme", false},
      {"accepted untouched", {"\r"}, false, NameFieldEnd::kAccepted, "exc.qmk", true},
      {"left, then typed", {scan::kLeft, "x\r"}, false, NameFieldEnd::kAccepted, "exc.qmxk", false},
      {"home, then typed", {scan::kHome, "x\r"}, false, NameFieldEnd::kAccepted, "xexc.qmk", false},
      {"end, then typed", {scan::kEnd, "x\r"}, false, NameFieldEnd::kAccepted, "exc.qmkx", false},
      {"backspace, then typed", {"\bx\r"}, false, NameFieldEnd::kAccepted, "exc.qmx", false},
      {"ignored keys keep it whole",
       {scan::kF1, "\x01x\r"},
       false,
       NameFieldEnd::kAccepted,
       "x",
       false},
      {"tab asks for the list", {"\t"}, true, NameFieldEnd::kListAsked, "exc.qmk", true},
      {"down asks for the list", {scan::kDown}, true, NameFieldEnd::kListAsked, "exc.qmk", true},
      {"tab without a list", {"\tx\r"}, false, NameFieldEnd::kAccepted, "x", false},
      {"down without a list accepts",
       {scan::kDown},
       false,
       NameFieldEnd::kAccepted,
       "exc.qmk",
       true},
  };
  for (const Case& c : cases) {
    // Every case starts from the same untouched suggestion, so differences in the outcome come
    // from the keys and from whether a list is offered.
    const Seen seen = Edit({"exc.qmk", true}, c.keys, c.offersList);
    EXPECT_EQ(seen.end, c.end) << c.what;
    EXPECT_EQ(seen.result, c.result) << c.what;
    EXPECT_EQ(seen.suggestedAfter, c.suggestedAfter) << c.what;
  }
}

}  // namespace
}  // namespace quillmark::shell
