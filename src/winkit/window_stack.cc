#include "winkit/window_stack.h"

#include <new>

#include "platform/console.h"
#include "platform/program_end.h"
#include "winkit/bar_menu.h"

namespace quillmark::winkit {
namespace {

constexpr int kDefaultOpeningDelay = 500;
constexpr int kMostWindows = kWindowStackSize - 1;
constexpr int kExitTooManyWindows = 1;

// The saved cells of an open window, owned here.
struct SavedArea {
  std::unique_ptr<std::uint8_t[]> cells;
  int bytes = 0;
};

// The module's state, here and in OpeningDelay below; ResetWindowStack gives
// both their start.
struct WindowStackState {
  // Entry 0 the whole screen, entries 1 to WindowDepth the open windows.
  std::array<WindowDescriptor, kWindowStackSize> WindowStack;
  int WindowDepth = 0;
  std::array<SavedArea, kWindowStackSize> SavedAreas;  // index: the window's depth
};
WindowStackState Stack;

}  // namespace

int OpeningDelay = kDefaultOpeningDelay;

namespace {

// The cells a window covers: its box, and with a shadow one more row and two
// more columns on the shadow's side. OpenWindow and CloseWindow both take it
// from here, so the cells put back are always the cells that were saved.
Rect SavedRect(const WindowDescriptor& w) {
  if (w.ShadowKind < 1) return {.top = w.Top, .left = w.Left, .height = w.Height, .width = w.Width};
  const bool leftSide = w.ShadowKind % 2 == 1;
  return {.top = w.Top,
          .left = leftSide ? w.Left - 2 : w.Left,
          .height = w.Height + 1,
          .width = w.Width + 2};
}

// The console window while `w` is on top: the whole box for an unframed
// window, the interior for a framed one.
void SetConsoleArea(const WindowDescriptor& w) {
  const int inset = w.BorderStyle == 0 ? 0 : 1;
  platform::SetWindow(w.Left + inset, w.Top + inset, w.Left + w.Width - 1 - inset,
                      w.Top + w.Height - 1 - inset);
}

WindowDescriptor& TopEntry() { return Stack.WindowStack[Stack.WindowDepth]; }

}  // namespace

void ResetWindowStack() {
  Stack = {};
  OpeningDelay = kDefaultOpeningDelay;
}

void InitWindowKit() {
  ResetWindowStack();
  WindowDescriptor& screen = Stack.WindowStack[0];
  screen.WindowAttr = platform::TextAttr();
  screen.SavedCursorX = static_cast<std::uint8_t>(platform::CursorX());
  screen.SavedCursorY = static_cast<std::uint8_t>(platform::CursorY());
  ResetBarMenu();
}

void OpenWindow(const Rect& box, const BoxLook& look) {
  if (Stack.WindowDepth >= kMostWindows) {
    platform::EndProgram(kExitTooManyWindows,
                         {"Quillmark: cannot open a window, 30 windows are open already"});
  }
  TopEntry().SavedCursorX = static_cast<std::uint8_t>(platform::CursorX());
  TopEntry().SavedCursorY = static_cast<std::uint8_t>(platform::CursorY());

  ++Stack.WindowDepth;
  WindowDescriptor& window = TopEntry();
  window = {};
  window.Top = box.top;
  window.Height = box.height;
  window.Left = box.left;
  window.Width = box.width;
  window.WindowAttr = look.fillAttr;
  window.BorderStyle = look.borderStyle;
  window.ShadowKind = look.shadowKind;

  const Rect saved = SavedRect(window);
  SavedArea& area = Stack.SavedAreas[Stack.WindowDepth];
  area.bytes = 2 * saved.height * saved.width;
  area.cells.reset(new (std::nothrow) std::uint8_t[area.bytes]());
  if (!area.cells) {
    platform::EndProgram(platform::kExitHeapOverflow, {"Quillmark: out of memory for a window"});
  }
  SaveCells(saved, area.cells.get());

  DrawBox(box, look, OpeningDelay);
  SetConsoleArea(window);
  platform::SetTextAttr(window.WindowAttr);
  platform::MoveCursor(1, 1);
}

void CloseWindow() {
  if (Stack.WindowDepth > 0) {
    const Rect saved = SavedRect(TopEntry());
    SavedArea& area = Stack.SavedAreas[Stack.WindowDepth];
    RestoreCells(saved, area.cells.get());
    area = {};
    --Stack.WindowDepth;
  }
  const WindowDescriptor& below = TopEntry();
  SetConsoleArea(below);
  platform::SetTextAttr(below.WindowAttr);
  platform::MoveCursor(below.SavedCursorX, below.SavedCursorY);
}

int WindowDepth() { return Stack.WindowDepth; }

const WindowDescriptor& TopWindow() { return TopEntry(); }

int SavedAreaBytes(int depth) { return Stack.SavedAreas[depth].bytes; }

void WindowTitle(int position, std::uint8_t attr, std::string_view text) {
  text = ShortString(text);
  const WindowDescriptor& w = TopEntry();
  const int length = static_cast<int>(text.size());
  const int row = position < 4 ? w.Top : w.Top + w.Height - 1;
  switch (position) {
    case 0:
    case 1:
    case 4: WriteDirect(row, w.Left + 2, text, attr); break;
    case 2:
    case 5: WriteDirect(row, w.Left + w.Width / 2 - length / 2, text, attr); break;
    case 3:
    case 6:
    case 7: WriteDirect(row, w.Left + w.Width - length - 2, text, attr); break;
    default: break;  // not a title position
  }
}

void WriteInWindow(int row, int col, std::string_view text) {
  const WindowDescriptor& w = TopEntry();
  WriteDirect(w.Top + row, w.Left + col, text, w.WindowAttr);
}

void CenterInWindow(int row, std::string_view text) {
  const WindowDescriptor& w = TopEntry();
  WriteCentered(w.Top + row, w.Left, w.Left + w.Width, text, w.WindowAttr);
}

}  // namespace quillmark::winkit
