/*
 * Turns an 80x25 page of character and attribute bytes into terminal output, appended to the
 * caller's string. The constructor builds tables of the bytes for each character code and each
 * attribute; Frame then compares the page with a front copy of what is shown and sends changed
 * cells through EraseBlanks or DrawCell. MoveTo, SetAttributes and SetCharset sit below these and
 * keep a model of the terminal's cursor, attributes and character set, leaving out whatever the
 * model says is already in force. The model is updated as text is appended, so that text must
 * reach the terminal complete and in order. Invalidate forgets both model and picture; Resize
 * forgets only the picture.
 */
#include "terminal/terminal_renderer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "base/cp437.h"

namespace quillmark::terminal {

using base::AsciiFallback;
using base::Cp437ToUnicode;
using base::LineDrawing;
using base::LineGlyph;
using base::Utf8;
using platform::kPageBytes;
using platform::kScreenColumns;
using platform::kScreenRows;
namespace {

// The letter of each line-drawing glyph in the VT100's line-drawing set,
// which a terminal's line-drawing map translates to its own.
char Vt100Letter(LineGlyph glyph) {
  switch (glyph) {
    case LineGlyph::kHorizontal: return 'q';
    case LineGlyph::kVertical: return 'x';
    case LineGlyph::kTopLeft: return 'l';
    case LineGlyph::kTopRight: return 'k';
    case LineGlyph::kBottomLeft: return 'm';
    case LineGlyph::kBottomRight: return 'j';
    case LineGlyph::kTeeRight: return 't';
    case LineGlyph::kTeeLeft: return 'u';
    case LineGlyph::kTeeDown: return 'w';
    case LineGlyph::kTeeUp: return 'v';
    case LineGlyph::kCross: return 'n';
    case LineGlyph::kShade: return 'a';
    case LineGlyph::kBlock: return '0';
  }
  // Reached only by a value without a case above, which is then drawn as the cross.
  return 'n';
}

// A cell is two bytes, the character and then its attribute, so a row of 80 cells is 160 bytes.
constexpr int kRowBytes = kScreenColumns * 2;
// The margin around a centred screen shows what the rest of a PC's screen
// would: blanks in black.
constexpr std::uint8_t kMarginCell[2] = {' ', 0x00};

// The terminal counts rows and columns from 0; so does the renderer for the
// screen's cells.
const std::uint8_t* CellAt(platform::ConstPageView page, int row, int column) {
  // Cell counts rows and columns from 1, so the top-left cell, (0, 0) here, is Cell(1, 1).
  return page.Cell(row + 1, column + 1);
}
std::uint8_t* CellAt(platform::PageView page, int row, int column) {
  return page.Cell(row + 1, column + 1);
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalControls controls, DisplayKind display, bool unicode,
                                   int rows, int columns)
    : controls_(std::move(controls)), rows_(rows), columns_(columns) {
  BuildGlyphs(unicode);
  BuildAttributes(display);
  Resize(rows, columns);
  // Must follow Resize, which clears the flag. With it set, the first Frame on a terminal of
  // exactly 80x25 sends no clear; a larger one is cleared anyway, for its margin.
  cleared_ = true;  // as the terminal was handed over
}

void TerminalRenderer::BuildGlyphs(bool unicode) {
  const bool lineDrawingSet =
      !controls_.enterLineDrawing.empty() && !controls_.exitLineDrawing.empty();
  const std::string& map = controls_.lineDrawingMap;
  const auto set = [](Glyph& glyph, std::string_view bytes) {
    glyph.size = static_cast<std::uint8_t>(std::min(bytes.size(), glyph.bytes.size()));
    std::copy_n(bytes.begin(), glyph.size, glyph.bytes.begin());
    // Marks a lone space, which EraseBlanks may replace by an erase sequence.
    glyph.blank = bytes == " ";
  };
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    Glyph& glyph = glyphs_[code];
    const char32_t unicodeForm = Cp437ToUnicode(byte);
    // A glyph the locale does not know as one column wide would shift the row.
    if (unicode && wcwidth(static_cast<wchar_t>(unicodeForm)) == 1) {
      set(glyph, Utf8(unicodeForm));
      continue;
    }
    if (const std::optional<LineGlyph> line = LineDrawing(byte); line && lineDrawingSet) {
      const char letter = Vt100Letter(*line);
      // The map is a list of pairs, a VT100 letter and the terminal's own byte for it. In "q-x|"
      // the letter x is found at index 2 and its byte is the '|' at 3. A last letter without a
      // partner does not match.
      std::size_t at = 0;
      while (at + 1 < map.size() && map[at] != letter) at += 2;
      if (at + 1 < map.size()) {
        set(glyph, std::string_view(&map[at + 1], 1));
        // The mapped byte may be a space, yet in the line-drawing set it stands for a visible
        // glyph, so it must not count as blank.
        glyph.blank = false;
        glyph.lineDrawing = true;
        usesLineDrawing_ = true;
        continue;
      }
    }
    const char fallback = AsciiFallback(byte);
    set(glyph, std::string_view(&fallback, 1));
  }
}

// Joins the strings of all 256 attributes in one buffer and notes where each begins, so switching
// attributes while drawing is a lookup.
void TerminalRenderer::BuildAttributes(DisplayKind display) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    CellStyle style = StyleOf(static_cast<std::uint8_t>(attribute), display);
    // Hiding is kept apart from the look because the terminal is never told of it: GlyphOf puts a
    // space in place of the character. Left in the style, it would make equal looks compare as
    // different.
    hidden_[attribute] = style.hidden;
    style.hidden = false;
    looks_[attribute] = style;
    // From every attribute off, so that nothing of the ones before stays.
    attributeStart_[attribute] = static_cast<std::uint32_t>(attributeText_.size());
    std::string& text = attributeText_;
    text += controls_.resetAttributes;
    if (style.bold) text += controls_.bold;
    if (style.blink) text += controls_.blink;
    if (style.underline) text += controls_.underline;
    if (style.reverse) text += controls_.reverse;
    if (style.foreground != CellStyle::kNoColor) text += controls_.foreground[style.foreground];
    if (style.background != CellStyle::kNoColor) text += controls_.background[style.background];
  }
  // One entry past the last attribute, so that AttributeString finds the end of attribute 255 like
  // that of the others.
  attributeStart_[256] = static_cast<std::uint32_t>(attributeText_.size());
}

// The view points into attributeText_ and holds only as long as that buffer is unchanged.
std::string_view TerminalRenderer::AttributeString(std::uint8_t attribute) const {
  return std::string_view(attributeText_)
      .substr(attributeStart_[attribute],
              attributeStart_[attribute + 1] - attributeStart_[attribute]);
}

// Centres the screen: 30 rows by 100 columns give top 2 and left 10, the odd spare row falling
// below. A smaller terminal gets 0, and Frame shows the message instead. Cursor position and
// attributes may keep their old values here, since with cleared_ false the next Frame starts with
// ClearScreen, which sets both.
void TerminalRenderer::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  top_ = std::max(0, (rows - kScreenRows) / 2);
  left_ = std::max(0, (columns - kScreenColumns) / 2);
  frontShown_ = false;
  messageShown_ = false;
  cleared_ = false;
}

// For when the terminal may no longer be as the model says. The next Frame then clears and sends
// everything, and each unknown value makes its first use send the full sequence.
void TerminalRenderer::Invalidate() {
  frontShown_ = false;
  messageShown_ = false;
  cleared_ = false;
  row_ = column_ = kUnknown;
  attributes_.reset();
  // If no glyph uses the line-drawing set, this renderer never enters it, so the normal set can be
  // taken as given.
  charset_ = usesLineDrawing_ ? Charset::kUnknown : Charset::kNormal;
  cursorVisible_.reset();
}

void TerminalRenderer::AfterReset() {
  // The reset usually includes leaving the line-drawing set; where it does
  // not, the set in use is not known.
  const std::string& exit = controls_.exitLineDrawing;
  if (!usesLineDrawing_ ||
      (!exit.empty() && controls_.resetAttributes.find(exit) != std::string::npos)) {
    charset_ = Charset::kNormal;
  } else if (charset_ != Charset::kNormal) {
    // Unknown equals neither set, so the next SetCharset sends its switch whichever set is wanted.
    // A set already normal stays so, as a reset does not enter line drawing.
    charset_ = Charset::kUnknown;
  }
}

void TerminalRenderer::ClearScreen(std::string& out) {
  // Attributes off first: a terminal clears with its current background.
  out += controls_.resetAttributes;
  // Both colours are kNoColor now, meaning the terminal's own, which no PC colour number matches.
  attributes_ = CellStyle{};
  AfterReset();
  out += controls_.clearScreen;
  // The clear sequence also moves the cursor to the top-left corner.
  row_ = column_ = 0;
}

void TerminalRenderer::ClearToMargin(std::string& out) {
  if (rows_ == kScreenRows && columns_ == kScreenColumns) {
    // At exactly 80x25 there is no margin to paint, and a terminal still clear from its handover
    // needs nothing.
    if (!cleared_) ClearScreen(out);
    return;
  }
  // Written, not erased: terminals differ in what an erased cell keeps.
  ClearScreen(out);
  const int bottom = top_ + kScreenRows, right = left_ + kScreenColumns;
  for (int row = 0; row < rows_; ++row) {
    const bool screenRow = row >= top_ && row < bottom;
    // Writing the bottom-right cell could scroll: it keeps the cleared look.
    const int end = columns_ - (controls_.lastCellScrolls && row == rows_ - 1 ? 1 : 0);
    // Rows above and below the screen are painted across, screen rows only at their sides. At
    // 30x100, row 0 is painted from 0 to 99, row 2 from 0 to 9 and from 90 to 99. The screen's own
    // cells are left to Frame.
    if (!screenRow) {
      PaintMargin(row, 0, end, out);
      continue;
    }
    PaintMargin(row, 0, left_, out);
    PaintMargin(row, right, end, out);
  }
}

void TerminalRenderer::PaintMargin(int row, int from, int to, std::string& out) {
  // Empty when the screen touches that edge, or when the only cell left is the one that could
  // scroll.
  if (from >= to) return;
  MoveTo(row, from, out);
  SetAttributes(kMarginCell, out);
  SetCharset(false, out);
  out.append(static_cast<std::size_t>(to - from), ' ');
  column_ = to;
  // After a write in the last column terminals differ on where the cursor is, so the next move
  // must be absolute.
  if (column_ >= columns_) row_ = column_ = kUnknown;
}

void TerminalRenderer::DrawMessage(std::string& out) {
  ClearScreen(out);
  const std::string message = "This program needs a terminal of at least 80x25; this one is " +
                              std::to_string(columns_) + "x" + std::to_string(rows_) +
                              ". Keys do nothing until it is large enough; Ctrl-C quits.";
  // Word by word, so that the size stays readable in a narrow terminal.
  std::vector<std::string> lines(1);
  for (std::size_t start = 0; start < message.size();) {
    std::size_t end = message.find(' ', start);
    if (end == std::string::npos) end = message.size();
    const std::string word = message.substr(start, end - start);
    // The 1 is the space before the word. At 10 columns, "This" and "program" would need 4 + 1 + 7
    // = 12, so "program" starts a new line.
    if (!lines.back().empty() &&
        lines.back().size() + 1 + word.size() > static_cast<std::size_t>(columns_)) {
      lines.emplace_back();
    }
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    start = end + 1;
  }
  for (int row = 0; row < rows_ && row < static_cast<int>(lines.size()); ++row) {
    // A word wider than the terminal is cut; never into the last cell, so
    // that nothing scrolls.
    const int room = columns_ - (row == rows_ - 1 ? 1 : 0);
    std::string& line = lines[row];
    // Only ever shortens the line. In a terminal one column wide the last row has room for
    // nothing, and the empty line is then skipped.
    line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(room, 0))));
    if (line.empty()) continue;
    MoveTo(row, 0, out);
    out += line;
    column_ += static_cast<int>(line.size());
    if (column_ >= columns_) row_ = column_ = kUnknown;
  }
  // An empty cursorVisible_ is unequal to both true and false, so an unknown state sends the
  // sequence too.
  if (cursorVisible_ != false) out += controls_.hideCursor;
  cursorVisible_ = false;
  // Keeps Frame from sending the message again until Resize or Invalidate clears the flag.
  messageShown_ = true;
  frontShown_ = false;
  cleared_ = false;
}

const TerminalRenderer::Glyph& TerminalRenderer::GlyphOf(const std::uint8_t* cell) const {
  return glyphs_[hidden_[cell[1]] ? ' ' : cell[0]];
}

// An underlined or reversed space is visible, so it does not count. Bold and blink are not looked
// at here; EraseBlanks rules them out itself.
bool TerminalRenderer::Blank(const std::uint8_t* cell) const {
  const CellStyle& look = looks_[cell[1]];
  return GlyphOf(cell).blank && !look.underline && !look.reverse;
}

// Tells whether the cell can be written as the terminal stands, with no attribute or set switch. A
// blank takes over the current foreground, since it would not show its own.
bool TerminalRenderer::LooksSame(const std::uint8_t* cell) const {
  if (!attributes_) return false;
  const Glyph& glyph = GlyphOf(cell);
  if ((glyph.lineDrawing ? Charset::kLineDrawing : Charset::kNormal) != charset_) return false;
  CellStyle wanted = looks_[cell[1]];
  if (Blank(cell)) wanted.foreground = attributes_->foreground;
  return wanted == *attributes_;
}

// Moves right by writing again what is already there, which for a few plain letters is shorter
// than a cursor sequence. It gives up where the front copy does not describe the terminal, where a
// cell needs other attributes or another set, and once the text is no shorter than `limit`.
std::optional<std::string> TerminalRenderer::GlyphsOver(int column, std::size_t limit) const {
  if (!frontShown_ || row_ < top_ || row_ >= top_ + kScreenRows || column_ < left_) {
    return std::nullopt;
  }
  std::string glyphs;
  for (int at = column_; at < column; ++at) {
    const std::uint8_t* cell = CellAt(Front(), row_ - top_, at - left_);
    if (!LooksSame(cell)) return std::nullopt;
    glyphs += GlyphOf(cell).text();
    if (glyphs.size() >= limit) return std::nullopt;
  }
  return glyphs;
}

// Collects the ways to reach the cell and sends the shortest; on a tie the earlier candidate
// stays, the absolute move being first. Relative moves are tried only within the same row and from
// a known column.
void TerminalRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  std::string best = controls_.moveTo(row, column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row == 0 && column == 0 && !controls_.home.empty()) consider(controls_.home);
  if (row == row_ && column_ != kUnknown) {
    if (!controls_.carriageReturn.empty()) {
      // moveForward gives an empty string when it has no sequence to offer; a bare carriage return
      // would then stop at column 0, so it counts only if that is the target.
      const std::string forward = column > 0 ? controls_.moveForward(column) : std::string();
      if (column == 0 || !forward.empty()) consider(controls_.carriageReturn + forward);
    }
    if (column > column_) {
      const std::string forward = controls_.moveForward(column - column_);
      if (!forward.empty()) consider(forward);
      // The limit is the best length so far, so any text returned is shorter and needs no further
      // comparison.
      if (std::optional<std::string> glyphs = GlyphsOver(column, best.size())) best = *glyphs;
    }
  }
  out += best;
  row_ = row;
  column_ = column;
}

// Changes only the colours where that is enough, else sends the attribute's full string, which
// starts with a reset. Bold, blink, underline and reverse have no sequence of their own here to
// turn them off, so a difference in them takes the full string.
void TerminalRenderer::SetAttributes(const std::uint8_t* cell, std::string& out) {
  const CellStyle& wanted = looks_[cell[1]];
  if (attributes_) {
    CellStyle& now = *attributes_;
    const bool modesMatch = now.bold == wanted.bold && now.blink == wanted.blink &&
                            now.underline == wanted.underline && now.reverse == wanted.reverse;
    // A blank does not show its foreground.
    const bool foregroundMatches = Blank(cell) || now.foreground == wanted.foreground;
    // Colours change on their own, without a reset; a terminal's own colours
    // (after a reset) cannot be asked for so.
    if (modesMatch && (foregroundMatches || wanted.foreground != CellStyle::kNoColor) &&
        (now.background == wanted.background || wanted.background != CellStyle::kNoColor)) {
      // For a blank the old foreground stays in the model too, because the terminal still has it.
      if (!foregroundMatches) {
        out += controls_.foreground[wanted.foreground];
        now.foreground = wanted.foreground;
      }
      if (now.background != wanted.background) {
        out += controls_.background[wanted.background];
        now.background = wanted.background;
      }
      return;
    }
  }
  out += AttributeString(cell[1]);
  attributes_ = wanted;
  AfterReset();
}

void TerminalRenderer::SetCharset(bool lineDrawing, std::string& out) {
  const Charset wanted = lineDrawing ? Charset::kLineDrawing : Charset::kNormal;
  if (!usesLineDrawing_ || charset_ == wanted) return;
  out += lineDrawing ? controls_.enterLineDrawing : controls_.exitLineDrawing;
  charset_ = wanted;
}

// Tries to erase a run of blanks from `column` instead of writing spaces. Returns how many cells
// it dealt with, or 0 when the caller has to draw the cell itself.
int TerminalRenderer::EraseBlanks(platform::ConstPageView page, int row, int column,
                                  std::string& out) {
  const std::uint8_t* first = CellAt(page, row, column);
  const short background = looks_[first[1]].background;
  // Erased cells have the background and no other attribute.
  auto sameBlank = [&](int at) {
    const std::uint8_t* cell = CellAt(page, row, at);
    const CellStyle& look = looks_[cell[1]];
    return Blank(cell) && look.background == background && !look.bold && !look.blink;
  };
  // Without background erasing, an erased cell could show another colour than the blank it
  // replaces.
  if (!controls_.erasesInBackground || !sameBlank(column)) return 0;
  auto changed = [&](int at) {
    return !frontShown_ || std::memcmp(CellAt(page, row, at), CellAt(Front(), row, at), 2) != 0;
  };
  int run = 0;  // the changed blanks from `column`, a byte each when written
  while (column + run < kScreenColumns && changed(column + run) && sameBlank(column + run)) ++run;
  // Goes on over unchanged blanks too: erasing to the line's end covers them at no cost and leaves
  // them looking the same.
  int end = column + run;
  while (end < kScreenColumns && sameBlank(end)) ++end;
  std::string erase;
  int count = 0;
  // Erasing to the line's end would erase the right margin too: only where
  // there is none.
  if (end == kScreenColumns && left_ + kScreenColumns == columns_ &&
      controls_.clearToEndOfLine.size() < static_cast<std::size_t>(run)) {
    erase = controls_.clearToEndOfLine;
    count = kScreenColumns - column;
  } else {
    // Counts against the run one byte a space: for 10 blanks, a 5-byte erase and a 5-byte move
    // make 10, no gain, so 0 is returned and the spaces are written.
    erase = controls_.eraseCharacters(run);
    // The cursor stays: moving it over the erased cells costs too.
    const std::size_t cost = erase.size() + controls_.moveForward(run).size();
    if (erase.empty() || cost >= static_cast<std::size_t>(run)) return 0;
    count = run;
  }
  MoveTo(top_ + row, left_ + column, out);
  SetAttributes(first, out);
  out += erase;
  // The page's bytes are copied, not just assumed blank: cells that look alike can differ in
  // character or attribute, and Frame compares the bytes.
  std::memcpy(CellAt(Front(), row, column), first, static_cast<std::size_t>(count) * 2);
  return count;
}

void TerminalRenderer::DrawCell(int row, int column, const std::uint8_t* cell, std::string& out) {
  // Stored before the early return below, so a last cell that cannot be drawn is not tried again
  // each frame.
  std::memcpy(CellAt(Front(), row, column), cell, 2);
  const int terminalRow = top_ + row, terminalColumn = left_ + column;
  const bool scrolls =
      controls_.lastCellScrolls && terminalRow == rows_ - 1 && terminalColumn == columns_ - 1;
  const bool marginsSwitch = !controls_.autoMarginsOff.empty() && !controls_.autoMarginsOn.empty();
  // Without a way to keep it from scrolling, that one cell stays blank.
  if (scrolls && !marginsSwitch) return;
  MoveTo(terminalRow, terminalColumn, out);
  SetAttributes(cell, out);
  const Glyph& glyph = GlyphOf(cell);
  // Comes after SetAttributes, whose reset may leave the line-drawing set.
  SetCharset(glyph.lineDrawing, out);
  if (scrolls) out += controls_.autoMarginsOff;
  out += glyph.text();
  if (scrolls) out += controls_.autoMarginsOn;
  // In the last column the cursor stays or wraps, as the terminal does it.
  if (terminalColumn == columns_ - 1) {
    row_ = column_ = kUnknown;
  } else {
    ++column_;
  }
}

void TerminalRenderer::ShowCursor(const Cursor& cursor, std::string& out) {
  if (cursor.visible) {
    MoveTo(top_ + cursor.row, left_ + cursor.column, out);
    // The shape is sent only when the cursor is turned on, not with each frame.
    if (cursorVisible_ != true) out += controls_.showCursor + controls_.cursorShape;
  } else if (cursorVisible_ != false) {
    // A hidden cursor may stay wherever the drawing left it.
    out += controls_.hideCursor;
  }
  cursorVisible_ = cursor.visible;
}

// Brings the terminal to `page`. Nothing is appended when neither the page nor the cursor changed,
// or while the size message is already up.
void TerminalRenderer::Frame(platform::ConstPageView page, const Cursor& cursor, std::string& out) {
  if (rows_ < kScreenRows || columns_ < kScreenColumns) {
    if (!messageShown_) DrawMessage(out);
    return;
  }
  if (!frontShown_) ClearToMargin(out);
  cleared_ = false;
  for (int row = 0; row < kScreenRows; ++row) {
    // Compares a whole row at once, so unchanged rows cost one comparison.
    if (frontShown_ && std::memcmp(CellAt(page, row, 0), CellAt(Front(), row, 0), kRowBytes) == 0) {
      continue;
    }
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::uint8_t* cell = CellAt(page, row, column);
      if (frontShown_ && std::memcmp(cell, CellAt(Front(), row, column), 2) == 0) continue;
      const int erased = Blank(cell) ? EraseBlanks(page, row, column, out) : 0;
      if (erased > 0) {
        // The loop adds one more: 80 cells erased from column 0 give 79, then 80, which ends the
        // row.
        column += erased - 1;
      } else {
        DrawCell(row, column, cell, out);
      }
    }
  }
  // Set only after the loop: during a full redraw the front copy is out of date for cells not yet
  // sent, and GlyphsOver and EraseBlanks would rely on it. Set before ShowCursor, whose move may
  // then run over the fresh cells.
  frontShown_ = true;
  ShowCursor(cursor, out);
}

// Puts back normal attributes, character set, colours and a visible cursor. The picture is still
// taken as shown, so a later Frame sends only differences unless Invalidate or Resize comes first.
void TerminalRenderer::Reset(std::string& out) {
  out += controls_.resetAttributes;
  attributes_ = CellStyle{};
  AfterReset();
  // Needed where the reset does not itself leave the line-drawing set; otherwise text printed
  // afterwards could come out as line glyphs.
  if (charset_ != Charset::kNormal) out += controls_.exitLineDrawing;
  charset_ = Charset::kNormal;
  out += controls_.originalColors;
  if (cursorVisible_ != true) out += controls_.showCursor;
  cursorVisible_ = true;
}

}  // namespace quillmark::terminal
