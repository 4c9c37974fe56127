// The field editor: one line of text edited in place.
//
// EditField owns a field's text for one call and returns the edited text.
// Which field comes next, and whether the user pressed Esc, it reports through
// the navigation state shared with the input screens. Positions are
// window-relative console columns and rows; the field looks as
// winkit/field_look.h paints it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "winkit/field_look.h"

namespace quillmark::entry {

// Navigation state shared with the input screens: the module's state.
extern int CurrentField;     // the field to edit next, 1 = the screen's first
extern bool ScreenDone;      // ends a screen's field loop
extern bool EntryCancelled;  // set by Esc; never cleared here
// CurrentField 1, ScreenDone and EntryCancelled false: the state a new
// process has.
void ResetNavigation();

// What a field holds, beyond what every field takes.
struct FieldRules {
  // A figure: a character that does not fit, in a full field where it would
  // not replace one, changes nothing and sounds the bell. Other fields take
  // it as every field does: the text is cut to the width.
  bool figure = false;
  // UTF-8 (the company name): the characters of code page 437's upper half
  // are typed too, as their Unicode characters, and the width counts
  // characters. Each is shown as its code page 437 glyph, "?" where it has
  // none. Other fields take printable ASCII.
  bool utf8 = false;
  // Called with the text after every repaint, before the key wait.
  std::function<void(const std::string&)> shown;
};

// Edits `text` in `field`; returns the edited text, at most the field's
// width in characters. Enter, Esc, Up, Down, PgUp and PgDn
// end the call, and so does the cursor moving past the last cell; Esc keeps
// what was typed. Enter and Down add 1 to CurrentField, Up subtracts 1, PgUp
// sets 0 and PgDn pageDownBase + 1; Esc sets ScreenDone and EntryCancelled.
// Every call begins in insert mode; Ins toggles overwrite mode for the call.
// The cursor starts `cursor` cells from the left, by default at the end of
// the text, and never past the last cell.
// Leaves the colours light grey on black, and the cursor hidden when it left
// the field's last cell.
// REQUIRES: 1 <= field.width <= 80 and the field lies on one row of the window;
// cursor, when given, >= 0.
std::string EditField(int pageDownBase, const winkit::FieldPlace& field, const std::string& text,
                      std::optional<int> cursor = std::nullopt, const FieldRules& rules = {});

}  // namespace quillmark::entry
