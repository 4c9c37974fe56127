#include "winkit/bar_menu.h"

#include <string_view>

#include "platform/console.h"
#include "platform/machine.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace quillmark::winkit {

bool MenuArrowExit = false;
int MenuDirection = 0;
bool MenuChosen = false;

void ResetBarMenu() {
  MenuArrowExit = false;
  MenuDirection = 0;
  MenuChosen = false;
}

namespace {

constexpr int kAvailabilitySlot = 16;
constexpr char kUnavailableMark = '0';
constexpr std::string_view kMarker = "\xCD\x10";  // ═►
constexpr std::string_view kNoMarker = "  ";
using platform::key::kEnter;
using platform::key::kEsc;

enum BarStyle { kBarAcross = 1, kBarOverText = 2, kMarkerLeft = 3 };

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One run of a menu record in the top window.
class Menu {
 public:
  explicit Menu(MenuRecord& record) : record_(record), window_(TopWindow()) {}

  std::string_view Text(int k) const { return ShortString(record_.ItemText[k - 1]); }
  int Row(int k) const { return window_.Top + k; }
  int TextColumn(int k) const {
    return window_.Left + window_.Width / 2 - static_cast<int>(Text(k).size()) / 2;
  }
  // Item k's row inside the frame.
  Rect InteriorRow(int k) const {
    return {.top = Row(k), .left = window_.Left + 1, .height = 1, .width = window_.Width - 2};
  }

  // Position k of the availability string; a position past its end is no mark.
  bool Available(int k) const {
    const std::string& marks = record_.ItemText[kAvailabilitySlot - 1];
    return k > static_cast<int>(marks.size()) || marks[k - 1] != kUnavailableMark;
  }

  // The first available item met going from `k` in `step` (+1 or -1),
  // wrapping round; `k` itself when no other item is available.
  int NextAvailable(int k, int step) const {
    const int count = record_.ItemCount;
    for (int i = 0; i < count; ++i) {
      k = (k - 1 + step + count) % count + 1;
      if (Available(k)) return k;
    }
    return k;
  }

  void WriteItems() const {
    const std::uint8_t attr = platform::TextAttr();
    for (int k = 1; k <= record_.ItemCount; ++k) {
      WriteDirect(Row(k), TextColumn(k), Text(k), attr);
      WriteHotLetter(k);
      if (!Available(k)) {
        PaintCells(InteriorRow(k), record_.DimAttr);
      }
    }
  }

  void DrawBar() const {
    const int k = record_.CurrentItem;
    switch (record_.BarStyle) {
      case kBarAcross: PaintCells(InteriorRow(k), record_.BarAttr); break;
      case kBarOverText:
        // The text with one cell on each side.
        PaintCells({.top = Row(k),
                    .left = TextColumn(k) - 1,
                    .height = 1,
                    .width = static_cast<int>(Text(k).size()) + 2},
                   record_.BarAttr);
        break;
      case kMarkerLeft: WriteDirect(Row(k), TextColumn(k) - 2, kMarker, record_.BarAttr); break;
      default: break;  // a style without a bar
    }
  }

  void ClearBar() const {
    const int k = record_.CurrentItem;
    const std::uint8_t attr = platform::TextAttr();
    if (record_.BarStyle == kMarkerLeft) {
      WriteDirect(Row(k), TextColumn(k) - 2, kNoMarker, attr);
      return;
    }
    PaintCells(InteriorRow(k), attr);
    WriteHotLetter(k);
  }

  // Moves the bar for a cursor key; false for any other scan code.
  bool MoveBar(std::uint8_t scanCode) {
    int& k = record_.CurrentItem;
    switch (scanCode) {
      case platform::scan::kUp:
        ClearBar();
        k = NextAvailable(k, -1);
        return true;
      case platform::scan::kDown:
        ClearBar();
        k = NextAvailable(k, +1);
        return true;
      case platform::scan::kHome:
        ClearBar();
        k = NextAvailable(record_.ItemCount, +1);
        return true;
      case platform::scan::kEnd:
        ClearBar();
        k = NextAvailable(1, -1);
        return true;
      default: return false;
    }
  }

  // Gives every available item whose first letter matches the bar in turn,
  // so the last of them is chosen; true when one matched.
  bool ChooseByLetter(char key) {
    bool matched = false;
    for (int k = 1; k <= record_.ItemCount; ++k) {
      const std::string_view text = Text(k);
      if (text.empty() || UpperCase(text[0]) != UpperCase(key) || !Available(k)) continue;
      ClearBar();
      record_.CurrentItem = k;
      record_.LastItem = k;
      record_.BarItem = k;
      DrawBar();
      matched = true;
    }
    return matched;
  }

  void Run() {
    MenuChosen = true;
    WriteItems();
    int& current = record_.CurrentItem;
    if (current == 0) current = record_.LastItem != 0 ? record_.LastItem : 1;
    if (!Available(current)) current = NextAvailable(current, +1);

    for (;;) {
      DrawBar();
      record_.BarItem = current;
      const std::uint8_t key = platform::GetKey();
      if (key == 0) {
        const std::uint8_t scanCode = platform::GetKey();
        if (MoveBar(scanCode)) continue;
        if (MenuArrowExit &&
            (scanCode == platform::scan::kLeft || scanCode == platform::scan::kRight)) {
          MenuDirection = scanCode == platform::scan::kLeft ? -1 : +1;
          record_.LastItem = current;
          current = 0;
          return;
        }
        continue;
      }
      if (record_.HotLetters && ChooseByLetter(static_cast<char>(key))) return;
      if (key == kEnter) return;
      if (key == kEsc) {
        current = 0;
        MenuChosen = false;
        return;
      }
    }
  }

 private:
  void WriteHotLetter(int k) const {
    if (record_.HotLetters && !Text(k).empty()) {
      WriteDirect(Row(k), TextColumn(k), Text(k).substr(0, 1), record_.HotAttr);
    }
  }

  MenuRecord& record_;
  const WindowDescriptor& window_;
};

}  // namespace

void BarMenu(MenuRecord& menu) { Menu(menu).Run(); }

}  // namespace quillmark::winkit
