// The file dialogs' name field: one line that holds a path longer than the
// field is wide, scrolled sideways so that the cursor is always in view.
//
// It edits as the input screens' fields do, but within its text only: the
// cursor stands on a character or just after the last one. Printable
// characters are typed at the cursor (insert mode; Ins toggles overwrite for
// the call), Backspace and Del delete, Left, Right, Home and End move,
// Ctrl+Del empties the field. A suggested text stays whole until the user
// touches it: the first printable character typed into it replaces it, while
// any editing key first keeps it for editing. Enter accepts, Esc cancels;
// Tab and Down ask for the list of files where the field offers one, and
// otherwise Down accepts. Every other key is ignored, and so is a character
// beyond kNameFieldMax. The field shows `width` characters of the text, from
// the first one in view, then blanks.
#pragma once

#include <cstddef>
#include <string>

#include "winkit/field_look.h"

namespace quillmark::shell {

// As long as a path the user may type: a short string's most.
inline constexpr std::size_t kNameFieldMax = 255;

// The text in the field, and whether it is a suggestion not touched yet.
struct NameFieldText {
  std::string text;
  bool suggested = false;
};

enum class NameFieldEnd { kAccepted, kCancelled, kListAsked };

// Edits `name` in `field`, starting with the cursor
// after its end, until a key ends the edit; says which. Tab and Down ask for
// the list when `offersList`. Leaves the colours light grey on black and the
// cursor hidden.
// REQUIRES: 1 <= field.width, the field lies on one row of the window, and
// the text is at most kNameFieldMax characters.
NameFieldEnd EditNameField(const winkit::FieldPlace& field, NameFieldText& name, bool offersList);

}  // namespace quillmark::shell
