// The bar menu: a vertical menu in the top window, run from the keyboard.
//
// The caller opens a window, fills a MenuRecord and calls BarMenu, which
// writes the items one per row, marks the current one (a bar across the
// window, a bar over the text, or a marker left of it), moves it with Up,
// Down, Home and End over the available items, and returns when an item is
// chosen with Enter or its first letter, or the menu is left with Esc (or
// Left/Right while MenuArrowExit is set). The result is in the record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "winkit/palette.h"

namespace quillmark::winkit {

struct MenuRecord {
  // Slot k (1-based: ItemText[k - 1]) holds item k; slot 16 is also the
  // availability string: a '0' at position k makes item k unavailable.
  std::array<std::string, 16> ItemText;
  int ItemCount = 0;
  int LastItem = 0;
  int CurrentItem = 0;
  std::uint8_t BarAttr = 0;
  std::uint8_t HotAttr = 0;
  std::uint8_t DimAttr = 0;
  int BarStyle = kBarAcross;  // kBarAcross, kBarOverText or kBarMarker (palette.h)
  bool HotLetters = false;
  // Out: the item the bar stands on when the menu ends, whichever way it
  // ends (after Esc CurrentItem is 0, and this says where the bar was).
  int BarItem = 0;
};

// The bar menu's state between calls, all of it.
extern bool MenuArrowExit;  // Left and Right end the menu; the program never sets it
extern int MenuDirection;   // -1 after the menu was left with Left, +1 with Right
extern bool MenuChosen;     // false after the menu was left with Esc
// MenuArrowExit false, MenuDirection 0, MenuChosen false: the state a new
// process has, and the one InitWindowKit gives.
void ResetBarMenu();

// REQUIRES: the menu window is the top window and holds the items; ItemCount
// 1 to 16; at least one item available; CurrentItem and LastItem 0 to ItemCount.
void BarMenu(MenuRecord& menu);

}  // namespace quillmark::winkit
