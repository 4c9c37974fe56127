/*
 * Edits a single field in a loop: repaint the text, place the cursor, read one key, let Editor
 * apply it, and repeat until Editor is done or the cursor has passed the last cell. The text,
 * cursor and overwrite mode belong to one call, while CurrentField, ScreenDone and EntryCancelled
 * outlive it, so the caller reads them after the return to choose what to edit next.
 */
#include "entry/field_editor.h"

#include <algorithm>
#include <cstdint>

#include "platform/console.h"
#include "platform/machine.h"
#include "winkit/field_look.h"

namespace quillmark::entry {

int CurrentField = 1;
bool ScreenDone = false;
bool EntryCancelled = false;

void ResetNavigation() {
  CurrentField = 1;
  ScreenDone = false;
  EntryCancelled = false;
}

namespace {

namespace scan = platform::scan;
using winkit::HideCursor;
using winkit::NormalCursor;
using winkit::PaintField;

using platform::key::kBackspace;
using platform::key::kEnter;
using platform::key::kEsc;

// The state of one EditField call.
struct Editor {
  int pageDownBase;
  int width;
  std::string text;
  // Counts cells from 0 at the field's left edge; it may lie beyond the text, and reaching width
  // ends the call.
  int position = 0;
  bool overwrite = false;  // every call begins in insert mode
  bool done = false;

  int length() const { return static_cast<int>(text.size()); }

  // The typing rule: the character goes at the cursor, or directly after the
  // last character when the cursor stands in the blanks beyond the text.
  void Type(char ch) {
    const int p = position;
    position = p + 1;
    if (overwrite && p < length()) text.erase(static_cast<std::size_t>(p), 1);
    // With "abc" and position 6, an x gives "abcx" while the cursor moves on to 7, not back to the
    // text's end.
    text.insert(static_cast<std::size_t>(std::min(p, length())), 1, ch);
  }

  void PlainKey(std::uint8_t key) {
    if (key >= 32 && key <= 126) {
      Type(static_cast<char>(key));
    } else if (key == kBackspace) {
      if (position > 0) {
        // Beyond the text only the cursor moves: with "abc", position 5 goes to 4 and nothing is
        // erased.
        if (position <= length()) text.erase(static_cast<std::size_t>(position - 1), 1);
        --position;
      }
    } else if (key == kEnter) {
      ++CurrentField;
      done = true;
    } else if (key == kEsc) {
      done = true;
      ScreenDone = true;
      EntryCancelled = true;
    }
  }

  void ExtendedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case scan::kHome: position = 0; break;
      case scan::kUp:
        --CurrentField;
        done = true;
        break;
      case scan::kPgUp:
        CurrentField = 0;
        done = true;
        break;
      case scan::kLeft:
        if (position > 0) --position;
        break;
      case scan::kRight:
        // May step to width, which ends the call with CurrentField unchanged.
        if (position < width) ++position;
        break;
      case scan::kEnd: position = length(); break;
      case scan::kDown:
        ++CurrentField;
        done = true;
        break;
      case scan::kPgDn:
        CurrentField = pageDownBase + 1;
        done = true;
        break;
      case scan::kIns: overwrite = !overwrite; break;
      case scan::kDel:
        if (position < length()) text.erase(static_cast<std::size_t>(position), 1);
        break;
      case scan::kCtrlDel:
        text.clear();
        position = 0;
        break;
      default: break;
    }
  }
};

}  // namespace

std::string EditField(int pageDownBase, int column, int row, int width, int foreground,
                      int background, std::string text, std::optional<int> cursor) {
  Editor editor{pageDownBase, width, std::move(text)};
  ScreenDone = false;
  platform::SetForeground(foreground);
  platform::SetBackground(background);
  // Stopping at width - 1 matters for a full field: at width the loop would end before reading a
  // key.
  editor.position = std::min(cursor.value_or(editor.length()), width - 1);
  do {
    // Hidden while the field is rewritten, so it never runs across the field.
    HideCursor();
    // Typing into a full field in insert mode makes the text one character too long; its last
    // character is dropped here, before the call can end.
    if (editor.length() > width) editor.text.resize(static_cast<std::size_t>(width));
    PaintField(column, row, width, foreground, background, editor.text);
    if (editor.position < width) {
      platform::MoveCursor(column + editor.position, row);
      NormalCursor();
      const std::uint8_t key = platform::GetKey();
      if (key != 0) {
        editor.PlainKey(key);
      } else {
        editor.ExtendedKey(platform::GetKey());
      }
    } else {
      // Past the last cell: the cursor stays hidden from the repaint.
      editor.done = true;
    }
  } while (!editor.done);
  platform::SetForeground(7);
  platform::SetBackground(0);
  // A member is not moved from implicitly; a plain return would copy the text.
  return std::move(editor.text);
}

}  // namespace quillmark::entry
