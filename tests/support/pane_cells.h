// PaneCell: a tmux pane read back cell by cell, with the attributes that
// capture-pane -e gives each cell, so that two screens can be compared as a
// user sees them.
#pragma once

#include <string>
#include <vector>

namespace quillmark::testing {

// One cell of the pane as capture-pane -e shows it.
struct PaneCell {
  std::string glyph;
  int foreground = -1, background = -1;  // -1: the terminal's default
  bool bold = false, blink = false, underline = false, reverse = false;
};

using PaneScreen = std::vector<std::vector<PaneCell>>;

// The pane's cells from its rows as capture-pane -p -e gives them. Rows are
// filled up with blanks to `columns`, as the pane leaves out the blanks at
// their ends.
PaneScreen ParsePane(const std::vector<std::string>& rows, int columns = 80);

// The two cells look the same: the same glyph and background and the same
// look, but for a blank, whose foreground, bold and blink do not show.
bool LookSame(const PaneCell& a, const PaneCell& b);

}  // namespace quillmark::testing
