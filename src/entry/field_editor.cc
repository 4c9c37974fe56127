/*
 * Edits one field of a screen in a loop that repaints the field, reads a key and applies it, until
 * a key or the cursor's position ends the edit. EditField holds the text as code points in an
 * Editor, so cursor positions count characters, not bytes, and turns it back into a string for
 * painting and for the result. The caller learns where to go next from the globals CurrentField,
 * ScreenDone and EntryCancelled, which the key handlers set.
 */
#include "entry/field_editor.h"

#include <algorithm>
#include <cstdint>

#include "base/cp437.h"
#include "base/utf8.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "winkit/field_look.h"
#include "winkit/palette.h"

namespace quillmark::entry {

// Moved by the keys without a range check: Up from field 1 or Page Up leaves 0, so the caller must
// interpret numbers outside its fields.
int CurrentField = 1;
bool ScreenDone = false;
// EditField clears ScreenDone on entry but not this flag, which stays set after Esc until
// ResetNavigation.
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

// The characters of a field's text: a UTF-8 field's code points, or one
// per byte.
std::u32string Characters(const std::string& text, bool utf8) {
  // Text that does not decode is taken byte by byte instead. Text() then encodes those characters
  // as UTF-8, so a lone byte E9 comes back as C3 A9.
  if (utf8) {
    if (auto characters = base::DecodeUtf8(text)) return std::move(*characters);
  }
  std::u32string characters;
  // The cast keeps a byte of 80 hex or more from being sign-extended into a huge code point where
  // char is signed.
  for (const char c : text) characters += static_cast<unsigned char>(c);
  return characters;
}

std::string Text(const std::u32string& characters, bool utf8) {
  if (utf8) return base::EncodeUtf8(characters);
  std::string text;
  for (const char32_t c : characters) text += static_cast<char>(c);
  return text;
}

// The state of one EditField call.
struct Editor {
  int pageDownBase;
  int width;
  const FieldRules& rules;
  std::u32string text;
  int position = 0;
  bool overwrite = false;  // every call begins in insert mode
  bool done = false;

  int length() const { return static_cast<int>(text.size()); }

  // The typing rule: the character goes at the cursor, or directly after the
  // last character when the cursor stands in the blanks beyond the text.
  void Type(char32_t ch) {
    const int p = position;
    const bool replaces = overwrite && p < length();
    // A full figure field refuses an insertion, while other fields accept it and lose their last
    // character when EditField cuts the text to the width. Overwriting does not lengthen the text,
    // so it passes even when full.
    if (rules.figure && !replaces && length() >= width) {
      platform::WriteText("\a");  // the console sounds the bell
      return;
    }
    position = p + 1;
    if (replaces) text.erase(static_cast<std::size_t>(p), 1);
    // With "ab" and the cursor at 5, the character lands at index 2, but the cursor still moves on
    // to 6.
    text.insert(static_cast<std::size_t>(std::min(p, length())), 1, ch);
  }

  void PlainKey(std::uint8_t key) {
    if (key >= 32 && key <= 126) {
      Type(key);
    } else if (rules.utf8 && key >= 0x80) {
      Type(base::Cp437ToUnicode(key));
    } else if (key == kBackspace) {
      if (position > 0) {
        // In the blanks beyond the text there is nothing to erase, so only the cursor moves back.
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
        // May reach width, one past the last cell, which EditField takes as leaving the field.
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

std::string EditField(int pageDownBase, const winkit::FieldPlace& field, const std::string& text,
                      std::optional<int> cursor, const FieldRules& rules) {
  const int width = field.width;
  Editor editor{pageDownBase, width, rules, Characters(text, rules.utf8)};
  ScreenDone = false;
  platform::SetForeground(field.foreground);
  platform::SetBackground(field.background);
  // A full field starts with the cursor on its last cell: with width 10 and ten characters that is
  // 9. At 10 the loop would end before reading a key.
  editor.position = std::min(cursor.value_or(editor.length()), width - 1);
  do {
    // Hidden while the field is rewritten, so it never runs across the field.
    HideCursor();
    // Must come before painting and before rules.shown, so that both get text that fits: inserting
    // x before "abcde" in a field of width 5 leaves "xabcd".
    if (editor.length() > width) editor.text.resize(static_cast<std::size_t>(width));
    const std::string edited = Text(editor.text, rules.utf8);
    PaintField(field, base::ScreenText(edited));
    if (rules.shown) rules.shown(edited);
    if (editor.position < width) {
      platform::MoveCursor(field.column + editor.position, field.row);
      NormalCursor();
      const std::uint8_t key = platform::GetKey();
      // A zero byte announces an extended key, whose scan code is the next byte read.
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
  platform::SetForeground(winkit::kLightGrey);
  platform::SetBackground(winkit::kBlack);
  return Text(editor.text, rules.utf8);
}

}  // namespace quillmark::entry
