/*
 * Edits one line of text in a loop: scroll, paint, place the cursor, read a key, change the state.
 * NameEditor holds that state for a single call, and its key handlers draw nothing; they change
 * the text and cursor or set `ending`, which stops the loop. The caller's text is moved in at the
 * start and moved back, with the suggestion flag, at the end.
 */
#include "shell/name_field.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/machine.h"
#include "winkit/field_look.h"
#include "winkit/palette.h"

namespace quillmark::shell {
namespace {

namespace scan = platform::scan;
using platform::key::kBackspace;
using platform::key::kEnter;
using platform::key::kEsc;
using platform::key::kTab;

// The state of one EditNameField call.
struct NameEditor {
  int width;
  bool offersList;
  std::string text;
  bool suggested;
  // Stays between 0 and text.size(); the upper end is the place just after the last character.
  std::size_t position = 0;  // characters left of the cursor
  std::size_t firstShown = 0;
  bool overwrite = false;
  std::optional<NameFieldEnd> ending = std::nullopt;

  // Overwriting does not lengthen the text, so it still works at kNameFieldMax, where an insertion
  // is dropped. At the end of the text overwrite mode has nothing to replace and appends.
  void Type(char ch) {
    if (overwrite && position < text.size()) {
      text[position++] = ch;
    } else if (text.size() < kNameFieldMax) {
      text.insert(position++, 1, ch);
    }
  }

  // Only typing and editing touch a suggestion; the keys that end the edit
  // and the ignored keys leave it as it is.
  void PlainKey(std::uint8_t key) {
    if (key >= 32 && key <= 126) {
      if (suggested) {
        text.clear();
        position = 0;
      }
      Type(static_cast<char>(key));
    } else if (key == kBackspace) {
      if (position > 0) text.erase(--position, 1);
    } else {
      if (key == kEnter) ending = NameFieldEnd::kAccepted;
      if (key == kEsc) ending = NameFieldEnd::kCancelled;
      if (key == kTab && offersList) ending = NameFieldEnd::kListAsked;
      return;
    }
    suggested = false;
  }

  // A key that finds nothing to do still counts as a touch: Right at the end of a suggestion moves
  // nothing, yet the next character typed is then added to the text instead of replacing it.
  void ExtendedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case scan::kHome: position = 0; break;
      case scan::kEnd: position = text.size(); break;
      case scan::kLeft:
        if (position > 0) --position;
        break;
      case scan::kRight:
        if (position < text.size()) ++position;
        break;
      case scan::kDel:
        if (position < text.size()) text.erase(position, 1);
        break;
      case scan::kCtrlDel:
        text.clear();
        position = 0;
        break;
      case scan::kIns: overwrite = !overwrite; break;
      case scan::kDown:
        ending = offersList ? NameFieldEnd::kListAsked : NameFieldEnd::kAccepted;
        return;
      default: return;
    }
    suggested = false;
  }

  // Scrolls as little as keeps the cursor's cell in the field.
  void KeepCursorInView() {
    const auto cells = static_cast<std::size_t>(width);
    if (position < firstShown) firstShown = position;
    if (position >= firstShown + cells) firstShown = position - cells + 1;
  }
};

}  // namespace

NameFieldEnd EditNameField(const winkit::FieldPlace& field, NameFieldText& name, bool offersList) {
  const int width = field.width;
  NameEditor editor{.width = width,
                    .offersList = offersList,
                    .text = std::move(name.text),
                    .suggested = name.suggested};
  editor.position = editor.text.size();
  while (!editor.ending) {
    editor.KeepCursorInView();
    winkit::HideCursor();
    // KeepCursorInView has to run first: it keeps firstShown at or below the cursor, hence within
    // the text, and substr throws for a start beyond the end.
    winkit::PaintField(field, std::string_view(editor.text).substr(editor.firstShown, width));
    platform::MoveCursor(field.column + static_cast<int>(editor.position - editor.firstShown),
                         field.row);
    winkit::NormalCursor();
    const std::uint8_t key = platform::GetKey();
    // A zero byte announces an extended key, whose scan code is the next byte read.
    if (key != 0) {
      editor.PlainKey(key);
    } else {
      editor.ExtendedKey(platform::GetKey());
    }
  }
  winkit::HideCursor();
  platform::SetForeground(winkit::kLightGrey);
  platform::SetBackground(winkit::kBlack);
  // The text goes back on every ending, Esc included, so what was typed is still there if the
  // caller opens the field again after showing the list.
  name = {std::move(editor.text), editor.suggested};
  return *editor.ending;
}

}  // namespace quillmark::shell
