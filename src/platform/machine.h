// The emulated PC that the program runs on.
//
// The program above the platform is written as a PC text-mode program: it
// writes characters and attributes into text screen memory, reads the BIOS
// data area, calls the video BIOS (interrupt 10h) and reads keys as character
// and scan-code pairs. Machine is exactly that PC, in memory:
//   - two screen-memory pages of 25 x 80 cells, each cell the character byte
//     (code page 437) then the attribute byte: colour at segment B800h,
//     monochrome at B000h;
//   - the BIOS data area bytes for the video mode (0049h) and the column
//     count (004Ah), and the equipment word (0010h);
//   - a video BIOS answering services 00h, 01h, 02h, 03h, 0Fh, 12h (BL=10h,
//     BL=32h) and 1Ch/00h as the chosen adapter model answers them; services
//     an adapter lacks leave the registers unchanged;
//   - the BIOS cursor (position and shape);
//   - the keyboard buffer of key presses, and a pending break request.
//
// There is one machine per run, reached through TheMachine(). What it shows
// on a real terminal, and where keys come from, is a Backend's business.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "base/cp437.h"

namespace quillmark::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kPageBytes = kScreenRows * kScreenColumns * 2;  // 4000

// A view of one screen page: 25 rows of 80 cells, each the character byte
// (code page 437) then the attribute byte, row after row. Rows and columns
// count from 1, row first. The cells of a row follow those of the row above,
// so a column past 80 names a cell of a later row, as it does in screen
// memory. A view is a pointer: it is cheap to copy and does not own the page.
template <typename Byte>  // std::uint8_t, or const std::uint8_t for reading
class BasicPageView {
 public:
  constexpr explicit BasicPageView(Byte* bytes) : bytes_(bytes) {}
  // A writable view is also a view for reading.
  constexpr operator BasicPageView<const std::uint8_t>() const {
    return BasicPageView<const std::uint8_t>(bytes_);
  }

  // Whether the cell lies on the page (the columns running on into later rows).
  static constexpr bool Contains(int row, int column) {
    const long index = Index(row, column);
    return index >= 0 && index < long{kScreenRows} * kScreenColumns;
  }
  // The cell's character byte; its attribute byte is the next one.
  // REQUIRES: Contains(row, column).
  constexpr Byte* Cell(int row, int column) const { return bytes_ + 2 * Index(row, column); }
  // The 80 glyphs of a row as UTF-8, trailing blanks kept (code 00h shows as
  // a blank). REQUIRES: 1 <= row <= 25.
  std::string RowText(int row) const {
    std::string codes;
    for (int column = 1; column <= kScreenColumns; ++column) {
      codes.push_back(static_cast<char>(*Cell(row, column)));
    }
    return base::Cp437ToUtf8(codes);
  }
  // The page's kPageBytes bytes.
  constexpr Byte* bytes() const { return bytes_; }

 private:
  static constexpr long Index(int row, int column) {
    return (row - 1L) * kScreenColumns + (column - 1L);
  }
  Byte* bytes_;
};
using PageView = BasicPageView<std::uint8_t>;
using ConstPageView = BasicPageView<const std::uint8_t>;

inline constexpr std::uint16_t kColorSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;

// Offsets in the BIOS data area (segment 0040h).
inline constexpr std::uint16_t kBiosEquipmentWord = 0x10;  // 2 bytes, little endian
inline constexpr std::uint16_t kBiosVideoMode = 0x49;
inline constexpr std::uint16_t kBiosColumns = 0x4A;

enum class AdapterModel {
  kMda,  // monochrome display adapter, mode 7 only
  kCga,
  kEgaColor,  // EGA driving a colour display
  kEgaMono,   // EGA driving a monochrome display
  kMcga,
  kVga,
};

// The general registers as interrupt 10h sees them.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;

  std::uint8_t ah() const { return ax >> 8; }
  std::uint8_t al() const { return ax & 0xFF; }
  std::uint8_t bh() const { return bx >> 8; }
  std::uint8_t bl() const { return bx & 0xFF; }
  std::uint8_t ch() const { return cx >> 8; }
  std::uint8_t cl() const { return cx & 0xFF; }
  std::uint8_t dh() const { return dx >> 8; }
  std::uint8_t dl() const { return dx & 0xFF; }
  void set_ah(std::uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
  void set_al(std::uint8_t v) { ax = (ax & 0xFF00) | v; }
  void set_bh(std::uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
  void set_bl(std::uint8_t v) { bx = (bx & 0xFF00) | v; }
  friend bool operator==(const Registers&, const Registers&) = default;
};

// One key as the PC keyboard BIOS gives it: an ordinary key has a non-zero
// character; an extended key has character 0 and its scan code.
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Characters of the ordinary keys that the program acts on by code.
namespace key {
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
}  // namespace key

// Scan codes of the extended keys the program uses.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlDel = 147;
}  // namespace scan

class Machine {
 public:
  // A machine as a PC is after its shell cleared the screen: both pages blank
  // in light grey on black (07h), the cursor at row 1, column 1 in the
  // adapter's underline shape, the keyboard empty. REQUIRES: mode 7 for the
  // MDA and the monochrome EGA, a colour mode (0 to 6) otherwise.
  explicit Machine(AdapterModel model = AdapterModel::kVga, std::uint8_t mode = 3);

  AdapterModel model() const { return model_; }

  // A screen page. REQUIRES: segment is kColorSegment or kMonoSegment.
  PageView Segment(std::uint16_t segment);
  ConstPageView Segment(std::uint16_t segment) const;
  // The page the display shows, as the video mode byte selects it:
  // monochrome in mode 7, colour otherwise.
  PageView VisiblePage();
  ConstPageView VisiblePage() const;

  std::uint8_t BiosByte(std::uint16_t offset) const { return biosData_[offset]; }
  void SetBiosByte(std::uint16_t offset, std::uint8_t value) { biosData_[offset] = value; }
  std::uint16_t EquipmentWord() const;

  // Interrupt 10h, as the adapter model's BIOS answers it:
  //   00h set mode AL (bit 7 keeps the screen): only mode 7 on the MDA and
  //       the monochrome EGA, only the colour modes 0 to 6 on the others
  //       (other requests change nothing); sets the mode byte, blanks the
  //       page the mode shows, homes the cursor in the underline shape. The
  //       column count stays 80: the emulated display has no other width;
  //   01h cursor shape := CX;  02h cursor position := DH row, DL column;
  //   03h DH, DL := cursor row, column; CX := shape;
  //   0Fh AL := mode, AH := columns, BH := page 0;
  //   12h BL=10h (EGA and VGA): BH := 0 colour / 1 monochrome display,
  //       BL := 3 (256 KB), CX := the adapter's switch settings;
  //   12h BL=32h (MCGA and VGA): AL := 12h;
  //   1Ch AL=00h (VGA): AL := 1Ch, BX := 64-byte blocks to save the states
  //       named in CX.
  // Every other call leaves the registers unchanged.
  void VideoBios(Registers& registers);

  // The BIOS cursor: 0-based screen row and column, and the shape (start scan
  // line in the high byte, end line in the low byte; bit 13 hides the cursor).
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  std::uint16_t cursorShape() const { return cursorShape_; }
  bool CursorVisible() const { return (cursorShape_ & 0x2000) == 0; }
  void SetCursorPosition(int row, int column);

  // Keys that have arrived and not yet been read, oldest first.
  std::deque<KeyPress>& keyboard() { return keyboard_; }
  const std::deque<KeyPress>& keyboard() const { return keyboard_; }
  // Set by a backend when the user pressed the break key (Ctrl-C).
  bool breakRequested = false;

 private:
  AdapterModel model_;
  std::array<std::uint8_t, kPageBytes> colorPage_{};
  std::array<std::uint8_t, kPageBytes> monoPage_{};
  std::array<std::uint8_t, 256> biosData_{};
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  std::uint16_t cursorShape_ = 0;
  std::deque<KeyPress> keyboard_;
};

// The machine of this run.
Machine& TheMachine();
// Replaces the machine of this run with a new one (start of a run, tests).
void ResetMachine(AdapterModel model, std::uint8_t mode);

}  // namespace quillmark::platform
