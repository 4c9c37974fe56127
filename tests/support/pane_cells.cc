/*
 * Turns captured pane rows into a grid of cells and compares cells by how they look. ParsePane
 * walks each row: an escape changes the running look through ApplySgr, and each glyph takes a copy
 * of the look in force.
 */
#include "support/pane_cells.h"

#include <cstdlib>

namespace quillmark::testing {
namespace {

// Codes apply from left to right, and ones not listed are passed over: "1;38;5;208" sets bold,
// then foreground 208.
void ApplySgr(const std::string& parameters, PaneCell& state) {
  std::vector<int> codes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = parameters.find(';', start);
    // An empty parameter reads as 0, so a bare ESC[m resets the look. For the last one `end` is
    // npos, and substr stops at the end of the text.
    codes.push_back(std::atoi(parameters.substr(start, end - start).c_str()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) {
      state = PaneCell{};
    } else if (code == 1) {
      state.bold = true;
    } else if (code == 4) {
      state.underline = true;
    } else if (code == 5) {
      state.blink = true;
    } else if (code == 7) {
      state.reverse = true;
    } else if (code == 22) {
      state.bold = false;
    } else if (code == 24) {
      state.underline = false;
    } else if (code == 25) {
      state.blink = false;
    } else if (code == 27) {
      state.reverse = false;
    } else if (code >= 30 && code <= 37) {
      state.foreground = code - 30;
    } else if (code >= 90 && code <= 97) {
      // Bright colours become 8 to 15, the numbers the 256-colour form uses: 94 and 38;5;12 both
      // give 12.
      state.foreground = code - 90 + 8;
    } else if (code == 39) {
      state.foreground = -1;
    } else if (code >= 40 && code <= 47) {
      state.background = code - 40;
    } else if (code >= 100 && code <= 107) {
      state.background = code - 100 + 8;
    } else if (code == 49) {
      state.background = -1;
    } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (code == 38 ? state.foreground : state.background) = codes[i + 2];
      // Steps over the 5 and the colour number, which would otherwise be read as codes themselves.
      i += 2;
    }
  }
}

}  // namespace

// The escapes of capture-pane -e carry on from row to row.
PaneScreen ParsePane(const std::vector<std::string>& rows, int columns) {
  PaneScreen screen;
  PaneCell state;
  for (const std::string& row : rows) {
    std::vector<PaneCell>& cells = screen.emplace_back();
    for (std::size_t i = 0; i < row.size();) {
      const auto byte = static_cast<unsigned char>(row[i]);
      if (byte == 0x1b && i + 1 < row.size() && row[i + 1] == '[') {
        const std::size_t end = row.find('m', i + 2);
        ApplySgr(row.substr(i + 2, end - i - 2), state);
        i = end + 1;
      } else if (byte < 0x20) {
        ++i;  // SO and SI around line-drawing characters
      } else {
        // The first byte of a UTF-8 sequence gives its length: E2h, which begins the box-drawing
        // characters, means 3.
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        PaneCell cell = state;
        cell.glyph = row.substr(i, length);
        cells.push_back(cell);
        i += length;
      }
    }
    while (static_cast<int>(cells.size()) < columns) cells.push_back(PaneCell{" "});
  }
  return screen;
}

bool LookSame(const PaneCell& a, const PaneCell& b) {
  if (a.glyph != b.glyph || a.background != b.background || a.underline != b.underline ||
      a.reverse != b.reverse) {
    return false;
  }
  return a.glyph == " " || (a.foreground == b.foreground && a.bold == b.bold && a.blink == b.blink);
}

}  // namespace quillmark::testing
