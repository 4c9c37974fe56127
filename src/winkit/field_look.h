// The look of a field being edited, shared by every editor of a line: the
// cursor shapes it shows and the painter that writes its text.
//
// Positions are window-relative console columns and rows; the colours are
// the console's, which the painter leaves set.
#pragma once

#include <string_view>

namespace quillmark::winkit {

// True when bits 4 and 5 of the BIOS equipment word are both set.
bool IsMonochrome();
// Underline cursor: lines 12-13 on a monochrome display, 6-7 otherwise.
void NormalCursor();
// Cursor shape start line 32 (hidden), end line 0.
void HideCursor();

// A field of a line: its first cell (a window-relative console column and
// row), its width in cells, and the console colours it is written in.
struct FieldPlace {
  int column;
  int row;
  int width;
  int foreground;
  int background;
};

// Writes `text` whole at the field's first cell, then width - length
// blanks, in the field's colours.
void PaintField(const FieldPlace& field, std::string_view text);

}  // namespace quillmark::winkit
