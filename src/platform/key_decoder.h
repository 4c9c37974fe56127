// Key decoding: what the terminal reports, as the keys of a PC keyboard.
//
// The terminal library reports either a byte the user typed or a key code for
// a function key it recognised. KeyDecoder turns both into the key presses
// the PC's keyboard BIOS would give: ordinary characters (Enter 13,
// Backspace 8, Tab 9, Esc 27, Ctrl letters 1-26), extended keys as character
// 0 and a scan code (the cursor keys, Ins, Del, Ctrl+Del, F1-F12 and their
// Shift, Ctrl and Alt forms, Shift-Tab), non-ASCII characters typed in UTF-8
// as their code page 437 codes. Ctrl-C is the break key. Whatever a PC would
// not give (a key code without a PC equivalent, a character outside code
// page 437, invalid UTF-8) is ignored, never passed on as a stray character.
//
// Decoding is pure: the key codes are the terminal library's constants, and
// codes the library assigns at run time to a terminal's extended keys are
// bound with Bind. Nothing here talks to the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

#include "platform/machine.h"

namespace quillmark::platform {

// What one input from the terminal means to the PC.
struct KeyInput {
  enum class Kind { kIgnored, kKey, kBreak };
  Kind kind = Kind::kIgnored;
  KeyPress key{};
  friend bool operator==(const KeyInput&, const KeyInput&) = default;

  static KeyInput Ignored() { return {}; }
  static KeyInput Break() { return {Kind::kBreak, {}}; }
  static KeyInput Key(KeyPress key) { return {Kind::kKey, key}; }
};

// An extended key of terminfo (xterm's modifier convention: 3 Alt, 5 Ctrl)
// whose code the terminal library assigns at run time.
struct NamedTerminalKey {
  const char* capability;  // e.g. "kDC5", Ctrl+Del
  KeyPress key;
};
std::span<const NamedTerminalKey> ExtendedTerminalKeys();

// What terminals send for Ctrl+Del when their description has no kDC5: the
// xterm form and the rxvt form.
inline constexpr const char* kCtrlDelSequences[] = {"\x1b[3;5~", "\x1b[3^"};

class KeyDecoder {
 public:
  // A decoder that knows the terminal library's standard key codes.
  KeyDecoder();

  // Makes `keyCode` decode to `key` (an extended key found at run time).
  void Bind(int keyCode, KeyPress key);

  // A byte the user typed (0 to 255). Bytes of a UTF-8 sequence are gathered
  // until the character is whole; until then, and for invalid sequences, the
  // result is kIgnored.
  KeyInput FromByte(std::uint8_t byte);

  // A key code of the terminal library (a function key).
  KeyInput FromKeyCode(int keyCode) const;

  // A whole character typed.
  static KeyInput FromCharacter(char32_t c);

 private:
  std::unordered_map<int, KeyPress> keyCodes_;
  // The UTF-8 character being gathered.
  char32_t partial_ = 0;
  int continuationsLeft_ = 0;
  std::uint8_t lowestNext_ = 0x80, highestNext_ = 0xBF;  // range of the next byte
};

}  // namespace quillmark::platform
