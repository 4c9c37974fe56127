// The file dialogs' name field: one line that holds a path longer than the
// field is wide, scrolled sideways so that the cursor is always in view.
//
// It edits as the input screens' fields do, but within its text only: the
// cursor stands on a character or just after the last one. Printable
// characters are typed at the cursor (insert mode; Ins toggles overwrite for
// the call), Backspace and Del delete, Left, Right, Home and End move,
// Ctrl+Del empties the field. Enter and Down accept, Esc cancels; every other
// key is ignored, and so is a character beyond kNameFieldMax. The field shows
// `width` characters of the text, from the first one in view, then blanks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quillmark::shell {

// As long as a path the user may type: a short string's most.
inline constexpr std::size_t kNameFieldMax = 255;

// Edits `text` in the field of `width` cells at (column, row), window-relative
// console positions, in foreground on background, starting with the cursor
// after its end; returns the edited text, or nothing after Esc. Leaves the
// colours light grey on black and the cursor hidden.
// REQUIRES: 1 <= width, the field lies on one row of the window, and text
// is at most kNameFieldMax characters.
std::optional<std::string> EditNameField(int column, int row, int width, int foreground,
                                         int background, std::string text);

}  // namespace quillmark::shell
