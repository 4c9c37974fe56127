// The terminal renderer: the bytes that turn a terminal from the frame it
// last showed into the next one.
//
// It keeps the last frame sent (the front page) and what the terminal is in
// now: where its cursor stands, which attributes and character set it has
// on, whether its cursor is shown. A frame compares the new page with the
// front cell by cell and sends only the runs of changed cells: the cursor
// moves only when it is not already there, by the shortest way the terminal
// has (nothing, the glyphs of unchanged cells it passes over, a carriage
// return, cursor-forward, home or an absolute move); attributes are sent only
// when they differ from the terminal's current ones in what the cell shows
// (a blank does not show its foreground), and are left on after the frame, as
// nothing else writes to the terminal. On a terminal that erases in the
// current background, a long run of blanks is erased rather than written.
// Then the cursor is put on its cell, and its visibility and shape are sent
// only when they change. A frame without changes is empty. A terminal
// smaller than the screen shows a message naming the size needed instead,
// and saying that keys do nothing meanwhile (the backend's promise) but
// Ctrl-C, which quits. Around a screen centred in a larger terminal the
// margin is black, as the rest of a PC's screen would be (on a monochrome
// display, the terminal's own background, as the screen's black shows).
//
// Everything here is pure: the terminal's control strings come in
// TerminalControls, the bytes go out in a string the caller writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "terminal/terminal_colors.h"

namespace quillmark::terminal {

// A terminal's control strings, without padding; an empty string is a
// control the terminal lacks.
struct TerminalControls {
  std::string clearScreen;  // clears the screen and puts the cursor home
  std::string home;         // the cursor to the top-left cell
  std::string carriageReturn;
  std::string resetAttributes;             // every attribute off
  std::string originalColors;              // the terminal's own colours back
  std::array<std::string, 16> foreground;  // by terminal colour; 8-15 may be empty
  std::array<std::string, 8> background;
  std::string bold, blink, underline, reverse;
  std::string enterLineDrawing, exitLineDrawing;
  std::string lineDrawingMap;  // pairs of a VT100 line-drawing letter and the terminal's
  std::string hideCursor, showCursor;
  std::string cursorShape;  // sent when the cursor is shown; may be empty
  std::string autoMarginsOff, autoMarginsOn;
  // Erasing fills with the current background (bce); and the erasures.
  bool erasesInBackground = false;
  std::string clearToEndOfLine;
  // Writing the bottom-right cell scrolls the screen (auto margins without
  // the deferred wrap of a VT100).
  bool lastCellScrolls = false;
  // The cursor to a cell (0-based); `count` columns to the right; `count`
  // cells from the cursor erased, the cursor staying.
  // REQUIRES: all three are set; moveForward and eraseCharacters may return "".
  std::function<std::string(int row, int column)> moveTo;
  std::function<std::string(int count)> moveForward;
  std::function<std::string(int count)> eraseCharacters;
};

class TerminalRenderer {
 public:
  struct Cursor {
    int row = 0, column = 0;  // on the screen, 0-based
    bool visible = true;
  };

  // REQUIRES: the terminal has just been cleared, its cursor is home and its
  // attributes are off; it has `rows` and `columns`. `unicode`: the terminal
  // shows UTF-8; else line drawing uses its line-drawing set.
  TerminalRenderer(TerminalControls controls, DisplayKind display, bool unicode, int rows,
                   int columns);

  // The terminal now has this size; the next frame draws it anew.
  void Resize(int rows, int columns);
  // Nothing on the terminal can be trusted (another program may have used
  // it): the next frame clears it and draws everything.
  void Invalidate();

  // Appends to `out` what shows `page` (the 80x25 cells, character then
  // attribute) centred in the terminal, with `cursor`.
  // REQUIRES: cursor is on the screen.
  void Frame(platform::ConstPageView page, const Cursor& cursor, std::string& out);

  // Appends to `out` what turns every attribute off, puts the terminal's own
  // colours and character set back and shows the cursor, for leaving the
  // terminal to others.
  void Reset(std::string& out);

 private:
  // The bytes of a glyph (UTF-8 takes at most four) and the character set
  // they are in.
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
    bool lineDrawing = false;
    bool blank = false;
    std::string_view text() const { return {bytes.data(), size}; }
  };
  enum class Charset { kNormal, kLineDrawing, kUnknown };
  static constexpr int kUnknown = -1;

  void BuildGlyphs(bool unicode);
  void BuildAttributes(DisplayKind display);
  void ClearScreen(std::string& out);
  // Clears the terminal for a whole frame, the margin around the screen (if
  // the terminal is larger) in black.
  void ClearToMargin(std::string& out);
  // Writes the margin's blanks from `from` up to `to` (0-based) in `row`.
  void PaintMargin(int row, int from, int to, std::string& out);
  void DrawMessage(std::string& out);
  // Moves the terminal's cursor to a cell of the terminal (0-based).
  void MoveTo(int row, int column, std::string& out);
  // The glyphs of the shown cells from the cursor up to `column` of its row,
  // which move the cursor there, if they are fewer than `limit` bytes.
  std::optional<std::string> GlyphsOver(int column, std::size_t limit) const;
  // Whether writing `cell` now shows it as it is shown: the same attributes,
  // but for a blank the foreground.
  bool LooksSame(const std::uint8_t* cell) const;
  void SetAttributes(const std::uint8_t* cell, std::string& out);
  void SetCharset(bool lineDrawing, std::string& out);
  void AfterReset();
  // Draws one cell of the screen (0-based).
  void DrawCell(int row, int column, const std::uint8_t* cell, std::string& out);
  // Erases the changed blank at `row` and `column` of `page` and the like
  // blanks after it in its row, where that is shorter than writing them;
  // returns the number of cells erased, 0 if none.
  int EraseBlanks(platform::ConstPageView page, int row, int column, std::string& out);
  void ShowCursor(const Cursor& cursor, std::string& out);
  const Glyph& GlyphOf(const std::uint8_t* cell) const;
  // A cell that shows only its background: a blank glyph, neither
  // underlined nor reversed.
  bool Blank(const std::uint8_t* cell) const;

  TerminalControls controls_;
  std::array<Glyph, 256> glyphs_;
  // Each attribute's look (never hidden: a hidden cell shows a blank), and
  // its attribute string, which starts from every attribute off: all 256 in
  // one text, the one of attribute a from attributeStart_[a] to
  // attributeStart_[a + 1].
  std::array<CellStyle, 256> looks_;
  std::array<bool, 256> hidden_{};
  std::string attributeText_;
  std::array<std::uint32_t, 257> attributeStart_{};
  std::string_view AttributeString(std::uint8_t attribute) const;
  bool usesLineDrawing_ = false;

  int rows_, columns_;
  int top_ = 0, left_ = 0;  // where the screen starts on the terminal

  // What the terminal shows and is in now. Cells go into the front page as
  // they are drawn, so during a frame it holds what the terminal shows.
  std::array<std::uint8_t, platform::kPageBytes> front_{};
  platform::PageView Front() { return platform::PageView(front_.data()); }
  platform::ConstPageView Front() const { return platform::ConstPageView(front_.data()); }
  bool frontShown_ = false;
  bool messageShown_ = false;
  bool cleared_ = true;       // blank, cursor home, attributes off
  int row_ = 0, column_ = 0;  // the terminal's cursor; kUnknown after a wrap
  // The attributes on; every attribute off is CellStyle{}.
  std::optional<CellStyle> attributes_ = CellStyle{};
  Charset charset_ = Charset::kNormal;
  std::optional<bool> cursorVisible_;
};

}  // namespace quillmark::terminal
