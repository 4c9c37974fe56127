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

// Writes `text` whole, then width - length blanks, in foreground on background.
void PaintField(int column, int row, int width, int foreground, int background,
                std::string_view text);

}  // namespace quillmark::winkit
