// The field editor: one line of text edited in place, and the field painter.
//
// EditField owns a field's text for one call and returns the edited text.
// Which field comes next, and whether the user pressed Esc, it reports through
// the navigation state shared with the input screens. Positions are
// window-relative console columns and rows.
#pragma once

#include <string>
#include <string_view>

namespace quillmark::entry {

// Navigation state shared with the input screens.
extern int CurrentField;      // the field to edit next, 1 = the screen's first
extern bool ScreenDone;       // ends a screen's field loop
extern bool EntryCancelled;   // set by Esc; never cleared here

// True when bits 4 and 5 of the BIOS equipment word are both set.
bool IsMonochrome();
// Underline cursor: lines 12-13 on a monochrome display, 6-7 otherwise.
void NormalCursor();
// Cursor shape start line 32 (hidden), end line 0.
void HideCursor();

// Writes `text` whole, then width - length blanks, in foreground on background.
void PaintField(int column, int row, int width, int foreground, int background,
                std::string_view text);

// Edits `text` in the field of `width` cells at (column, row); returns the
// edited text, at most width characters. PgDn sets CurrentField to
// pageDownBase + 1. Leaves the colours light grey on black.
std::string EditField(int pageDownBase, int column, int row, int width, int foreground,
                      int background, std::string text);

}  // namespace quillmark::entry
