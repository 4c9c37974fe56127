#include "shell/name_field.h"

#include <algorithm>
#include <cstdint>

#include "platform/console.h"
#include "platform/machine.h"
#include "winkit/field_look.h"

namespace quillmark::shell {
namespace {

namespace scan = platform::scan;
using platform::key::kBackspace;
using platform::key::kEnter;
using platform::key::kEsc;

enum class Ending { kNone, kAccepted, kCancelled };

// The state of one EditNameField call.
struct NameEditor {
  int width;
  std::string text;
  std::size_t position = 0;  // characters left of the cursor
  std::size_t firstShown = 0;
  bool overwrite = false;
  Ending ending = Ending::kNone;

  void Type(char ch) {
    if (overwrite && position < text.size()) {
      text[position++] = ch;
    } else if (text.size() < kNameFieldMax) {
      text.insert(position++, 1, ch);
    }
  }

  void PlainKey(std::uint8_t key) {
    if (key >= 32 && key <= 126) {
      Type(static_cast<char>(key));
    } else if (key == kBackspace && position > 0) {
      text.erase(--position, 1);
    } else if (key == kEnter) {
      ending = Ending::kAccepted;
    } else if (key == kEsc) {
      ending = Ending::kCancelled;
    }
  }

  void ExtendedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case scan::kHome: position = 0; break;
      case scan::kEnd: position = text.size(); break;
      case scan::kLeft:
        if (position > 0) --position;
        break;
      case scan::kRight:
        if (position < text.size()) ++position;
        break;
      case scan::kDel:
        if (position < text.size()) text.erase(position, 1);
        break;
      case scan::kCtrlDel:
        text.clear();
        position = 0;
        break;
      case scan::kIns: overwrite = !overwrite; break;
      case scan::kDown: ending = Ending::kAccepted; break;
      default: break;
    }
  }

  // Scrolls as little as keeps the cursor's cell in the field.
  void KeepCursorInView() {
    const auto cells = static_cast<std::size_t>(width);
    if (position < firstShown) firstShown = position;
    if (position >= firstShown + cells) firstShown = position - cells + 1;
  }
};

}  // namespace

std::optional<std::string> EditNameField(int column, int row, int width, int foreground,
                                         int background, std::string text) {
  NameEditor editor{width, std::move(text)};
  editor.position = editor.text.size();
  while (editor.ending == Ending::kNone) {
    editor.KeepCursorInView();
    winkit::HideCursor();
    winkit::PaintField(column, row, width, foreground, background,
                       std::string_view(editor.text).substr(editor.firstShown, width));
    platform::MoveCursor(column + static_cast<int>(editor.position - editor.firstShown), row);
    winkit::NormalCursor();
    const std::uint8_t key = platform::GetKey();
    if (key != 0) {
      editor.PlainKey(key);
    } else {
      editor.ExtendedKey(platform::GetKey());
    }
  }
  winkit::HideCursor();
  platform::SetForeground(7);
  platform::SetBackground(0);
  if (editor.ending == Ending::kCancelled) return std::nullopt;
  return std::move(editor.text);
}

}  // namespace quillmark::shell
