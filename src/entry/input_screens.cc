#include "entry/input_screens.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "analysis/company.h"
#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "base/blanks.h"
#include "base/utf8.h"
#include "entry/field_editor.h"
#include "entry/report_screen.h"
#include "platform/console.h"
#include "winkit/field_look.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace quillmark::entry {

std::array<std::string, kEntryTexts> EntryText;
static_assert(kEntryTexts == analysis::kRecordTexts, "the entry texts are the record's texts");

void ResetEntryTexts() { EntryText = {}; }

namespace {

// A field of an input screen; its label is the figure table's.
struct InputField {
  int row;
  int paintedWidth;
  int editedWidth;
  int paintedForeground;  // the colour a field shows in before it is edited
};

struct InputScreen {
  std::string_view title;
  int fieldColumn;
  int firstEntryText;  // index in EntryText of the screen's first field
  std::span<const InputField> fields;
};

constexpr int kLabelForeground = 15, kLabelBackground = 0;
constexpr int kFieldBackground = 1;
constexpr int kEditForeground = 14;
// PgDn in any field goes to field 4.
constexpr int kPageDownBase = 3;

constexpr int kPromptRow = 23;
constexpr std::string_view kPrompt = "Is Everything OK ? (y/n) ";
// A message in the prompt's place stops short of the window's last cell,
// whose writing would scroll the window.
constexpr std::size_t kMessageWidth = 77;

using analysis::kFirstFigureText;

std::string_view Label(int entryText) {
  return analysis::kRecordFields[static_cast<std::size_t>(entryText)].label;
}

constexpr std::array<InputField, 10> kScreenOneFields{{
    {3, 25, 20, 0},
    {5, 5, 5, 0},
    {7, 8, 8, 0},
    {9, 8, 8, 0},
    {11, 8, 8, 0},
    {13, 20, 20, 0},
    {15, 20, 20, 0},
    {17, 20, 20, 0},
    {19, 20, 20, 0},
    {21, 20, 20, 0},
}};

constexpr std::array<InputField, 9> kScreenTwoFields{{
    {3, 20, 20, 0},
    {5, 20, 20, 0},
    {7, 20, 20, 0},
    {9, 20, 20, 0},
    {11, 20, 20, 0},
    {13, 20, 20, 0},
    {15, 20, 20, 0},
    {17, 20, 20, 0},
    // Painted in the editing colour so that its initial "1" shows.
    {19, 20, 20, 14},
}};

constexpr InputScreen kScreenOne{"Quillmark Version 2.0 Input Screen One", 20, 0, kScreenOneFields};
constexpr InputScreen kScreenTwo{"Quillmark Version 2.0 Input Screen Two", 32, 10,
                                 kScreenTwoFields};

// The title in the current colours, then every label and field.
void PaintScreen(const InputScreen& screen) {
  platform::MoveCursor(15, 1);
  platform::WriteText(screen.title);
  for (std::size_t i = 0; i < screen.fields.size(); ++i) {
    const InputField& field = screen.fields[i];
    platform::MoveCursor(1, field.row);
    platform::SetForeground(kLabelForeground);
    platform::SetBackground(kLabelBackground);
    platform::WriteText(Label(screen.firstEntryText + static_cast<int>(i)));
    winkit::PaintField({.column = screen.fieldColumn,
                        .row = field.row,
                        .width = field.paintedWidth,
                        .foreground = field.paintedForeground,
                        .background = kFieldBackground},
                       base::ScreenText(EntryText[screen.firstEntryText + i]));
  }
}

// The first figure text of `screen` that is not a number: its field (1 for
// the screen's first) and what is wrong with it.
struct FieldFault {
  int field;
  analysis::NumberFault fault;
};
std::optional<FieldFault> FirstFieldFault(const InputScreen& screen) {
  for (std::size_t i = 0; i < screen.fields.size(); ++i) {
    const int entryText = screen.firstEntryText + static_cast<int>(i);
    if (entryText < kFirstFigureText) continue;
    if (const auto fault = analysis::FindNumberFault(EntryText[entryText])) {
      return FieldFault{static_cast<int>(i) + 1, *fault};
    }
  }
  return std::nullopt;
}

void WriteAtPrompt(std::string_view text) {
  platform::MoveCursor(1, kPromptRow);
  platform::WriteText(text);
}

void ClearPromptLine() { WriteAtPrompt(std::string(kMessageWidth, ' ')); }

// While the figure of `entryText` is edited, the prompt's line tells what its
// `text` reads as: "= 394,328,000,000", or why it is not a number, as the
// confirmation would refuse it; nothing for a blank. In light grey on black,
// the field's colours kept.
void ShowReading(int entryText, const std::string& text) {
  const std::uint8_t fieldAttr = platform::TextAttr();
  platform::SetForeground(winkit::kLightGrey);
  platform::SetBackground(winkit::kBlack);
  ClearPromptLine();
  if (const auto fault = analysis::FindNumberFault(text)) {
    WriteAtPrompt(analysis::NumberFaultMessage(Label(entryText), text, *fault, kMessageWidth));
  } else if (!base::TrimBlanks(text).empty()) {
    WriteAtPrompt("= " + analysis::NumberAsRead(text));
  }
  platform::SetTextAttr(fieldAttr);
}

// How the field of `entryText` is edited: the name is UTF-8, the figures
// refuse what does not fit and show what they read.
FieldRules RulesFor(int entryText) {
  FieldRules rules;
  if (entryText == 0) rules.utf8 = true;
  if (entryText < kFirstFigureText) return rules;
  rules.figure = true;
  rules.shown = [entryText](const std::string& text) { ShowReading(entryText, text); };
  return rules;
}

// Shows `fault` in the prompt's place until a key is pressed, then erases it.
void TellFault(const InputScreen& screen, const FieldFault& fault) {
  const std::string message = analysis::NumberFaultMessage(
      Label(screen.firstEntryText + fault.field - 1),
      EntryText[screen.firstEntryText + fault.field - 1], fault.fault, kMessageWidth);
  WriteAtPrompt(std::string(kPrompt.size(), ' '));
  WriteAtPrompt(message);
  platform::GetWholeKey();
  WriteAtPrompt(std::string(message.size(), ' '));
}

// Asks for confirmation. "Y" or "y" ends the screen when every figure text on
// it is a number; when one is not, the user is told so and goes back to that
// field, and the result is where its cursor starts: where the number's scan
// stopped. "N", "n" or Esc erases the prompt and goes back to the screen's
// first field; any other key, an extended key included, is read and the
// prompt keeps waiting.
std::optional<int> Confirm(const InputScreen& screen) {
  WriteAtPrompt(kPrompt);
  for (;;) {
    const std::uint8_t key = platform::GetWholeKey().character;
    if (key == 'Y' || key == 'y') {
      if (const auto fault = FirstFieldFault(screen)) {
        TellFault(screen, *fault);
        CurrentField = fault->field;
        return fault->fault.position - 1;
      }
      ScreenDone = true;
      return std::nullopt;
    }
    if (key == 'N' || key == 'n' || key == platform::key::kEsc) {
      WriteAtPrompt(std::string(kPrompt.size(), ' '));
      CurrentField = 1;
      return std::nullopt;
    }
  }
}

// Edits the screen's fields as the keys move CurrentField, until Esc or a
// confirmation ends the screen.
void RunFieldLoop(const InputScreen& screen) {
  const int fieldCount = static_cast<int>(screen.fields.size());
  CurrentField = 1;
  std::optional<int> cursor;  // where the next field edited starts, when not at its end
  do {
    if (CurrentField == 0) {
      CurrentField = 1;
    } else if (CurrentField >= 1 && CurrentField <= fieldCount) {
      const InputField& field = screen.fields[CurrentField - 1];
      const int entryText = screen.firstEntryText + CurrentField - 1;
      std::string& text = EntryText[entryText];
      text = EditField(kPageDownBase,
                       {.column = screen.fieldColumn,
                        .row = field.row,
                        .width = field.editedWidth,
                        .foreground = kEditForeground,
                        .background = kFieldBackground},
                       text, cursor, RulesFor(entryText));
      if (entryText >= kFirstFigureText) ClearPromptLine();
      cursor.reset();
    } else {
      cursor = Confirm(screen);
    }
  } while (!ScreenDone);
}

}  // namespace

void EnterDataCommand(EntryStart start) {
  winkit::OpenWindow(winkit::kWholeScreen, {.fillAttr = winkit::kWhiteOnBlack,
                                            .borderAttr = winkit::kWhiteOnBlack,
                                            .borderStyle = winkit::kSingleBorder});
  RunInputScreens(start);
  winkit::CloseWindow();
}

void RunInputScreens(EntryStart start) {
  platform::ClearWindow();
  if (start == EntryStart::kCompany) {
    EntryText = analysis::CompanyTexts;
  } else {
    EntryText.fill("");
    EntryText.back() = std::string("1");  // the preferred stock obligation starts at 1
  }
  const analysis::RecordTexts opened = EntryText;
  PaintScreen(kScreenOne);
  RunFieldLoop(kScreenOne);

  // Esc on screen one ends only that screen.
  ScreenDone = false;
  platform::ClearWindow();
  EntryCancelled = false;
  PaintScreen(kScreenTwo);
  RunFieldLoop(kScreenTwo);

  if (EntryCancelled && EntryText == opened) return;
  analysis::CompanyTyped(EntryText, start == EntryStart::kCompany ? analysis::TypedCompany::kEdited
                                                                  : analysis::TypedCompany::kNew);
  if (!EntryCancelled) {
    ShowReport(analysis::Company, analysis::BlankFigureTexts(analysis::CompanyTexts));
  }
}

}  // namespace quillmark::entry
