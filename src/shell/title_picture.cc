// The title picture, drawn as text art and turned into screen cells when the
// program is compiled.
//
// In rows 2 to 8 and 10 to 15 the art's markers stand for the block
// characters, in blue on black:
//   '#' full block (DBh)   '^' upper half (DFh)   'v' lower half (DCh)
//   '[' left half (DDh)
// Every other row holds plain text, in red on black, the blanks between its
// words too. Other blanks are blanks in light grey on black.
#include <string_view>

#include "shell/splash.h"
#include "winkit/palette.h"

namespace quillmark::shell {
namespace {

using platform::kPageBytes;
using platform::kScreenColumns;
using platform::kScreenRows;

constexpr std::array<std::string_view, kScreenRows> kTitleArt = {
    "                                                                                ",
    "     v#########v      ##        ##    ^^##^^    ##             ##               ",
    "    ##^       ^##     ##        ##      ##      ##             ##               ",
    "    ##         ##     ##        ##      ##      ##             ##               ",
    "    ##         ##     ##        ##      ##      ##             ##               ",
    "    ##     #v  ##     ##        ##      ##      ##             ##               ",
    "    ^#v     ^#v#^     ^#v      v#^      ##      ##             ##               ",
    "     ^#########v#v     ^########^     vv##vv    ###########    ###########      ",
    "                                                                                ",
    "   ##v          v##         v######v         ##########v       ##       v#^     ",
    "   ###v        v###       v#^      ^#v       ##        ^##     ##     v#^       ",
    "   ##^#v      v#^##      ##          ##      ##        v##     ##   v#^         ",
    "   ## ^#v    v#^ ##      ##############      ##########^       ##v##[           ",
    "   ##  ^#v  v#^  ##      ##          ##      ##     ^#v        ##   ^#v         ",
    "   ##    ^##^    ##      ##          ##      ##       ^##v     ##     ^##v      ",
    "                                                                                ",
    "                                                                                ",
    "                            VERSION 2.0                                         ",
    "                                                                                ",
    "              A Program For Fundamental Analysis Of Stocks                      ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

constexpr std::uint8_t kBlankAttr = winkit::kGreyOnBlack;
constexpr std::uint8_t kLetteringAttr = winkit::ColorAttr(winkit::kBlue, winkit::kBlack);
constexpr std::uint8_t kTextAttr = winkit::ColorAttr(winkit::kRed, winkit::kBlack);

constexpr bool IsLetteringRow(int row) {
  return (row >= 2 && row <= 8) || (row >= 10 && row <= 15);
}

// Compilation stops at a throw here: a row of the wrong width or an unknown
// marker is a fault in the art, not something to be drawn.
consteval std::uint8_t BlockFor(char marker) {
  switch (marker) {
    case '#': return 0xDB;
    case '^': return 0xDF;
    case 'v': return 0xDC;
    case '[': return 0xDD;
    default: throw "unknown marker in the title art";
  }
}

consteval std::array<std::uint8_t, kPageBytes> BuildTitlePicture() {
  std::array<std::uint8_t, kPageBytes> cells{};
  const platform::PageView page(cells.data());
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string_view line = kTitleArt[row - 1];
    if (line.size() != kScreenColumns) throw "a row of the title art is not 80 columns wide";
    // The columns of a text row's text, from its first character to its last.
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    for (int col = 1; col <= kScreenColumns; ++col) {
      const char c = line[col - 1];
      std::uint8_t* cell = page.Cell(row, col);
      if (c == ' ') {
        const auto index = static_cast<std::size_t>(col - 1);
        const bool inText = !IsLetteringRow(row) && first != std::string_view::npos &&
                            index > first && index < last;
        cell[0] = ' ';
        cell[1] = inText ? kTextAttr : kBlankAttr;
      } else if (IsLetteringRow(row)) {
        cell[0] = BlockFor(c);
        cell[1] = kLetteringAttr;
      } else {
        cell[0] = static_cast<std::uint8_t>(c);
        cell[1] = kTextAttr;
      }
    }
  }
  return cells;
}

}  // namespace

const std::array<std::uint8_t, kPageBytes> TitlePicture = BuildTitlePicture();

}  // namespace quillmark::shell
