// Key decoding: what the terminal reports, as the keys of a PC keyboard.
//
// The terminal library reports either a byte the user typed or a key code for
// a function key it recognised. KeyDecoder turns both into the key presses
// the PC's keyboard BIOS would give: ordinary characters (Enter 13,
// Backspace 8, Tab 9, Esc 27, Ctrl letters 1-26), extended keys as character
// 0 and a scan code (the cursor keys, Ins, Del, F1-F12, each plain or with
// Shift, Ctrl or Alt, and Shift-Tab), non-ASCII characters typed in UTF-8 as
// their code page 437 codes. Ctrl-C is the break key. An escape sequence the
// library did not recognise is decoded here when it is one of the xterm or
// rxvt forms of those keys, and dropped otherwise. Whatever a PC would not
// give (a key without a PC code, a character outside code page 437, invalid
// UTF-8) is ignored, never passed on as stray characters.
//
// Decoding is pure: the key codes are the terminal library's constants, and
// codes the library assigns at run time to a terminal's extended keys are
// bound with Bind. Nothing here talks to the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/machine.h"

namespace quillmark::terminal {

// What terminal input means to the PC.
struct KeyInput {
  enum class Kind { kKey, kBreak };
  Kind kind = Kind::kKey;
  platform::KeyPress key{};
  friend bool operator==(const KeyInput&, const KeyInput&) = default;

  static KeyInput Break() { return {Kind::kBreak, {}}; }
  static KeyInput Key(platform::KeyPress key) { return {Kind::kKey, key}; }
};

// The PC's extended keys, and the modifier held with them.
enum class PcKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel, kF1 };
enum class Modifier { kNone, kShift, kCtrl, kAlt };
// The key press of `key` with `modifier`; F1 + n is function key n + 1
// (n up to 11). REQUIRES: key <= kF1 + 11.
platform::KeyPress ExtendedKey(PcKey key, Modifier modifier);
inline PcKey FunctionKey(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 1); }

// An extended key of terminfo (xterm's modifier convention: 3 Alt, 5 Ctrl)
// whose code the terminal library assigns at run time.
struct NamedTerminalKey {
  std::string capability;  // e.g. "kDC5", Ctrl+Del
  platform::KeyPress key;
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
  void Bind(int keyCode, platform::KeyPress key);

  // Decodes one input, a byte the user typed (0 to 255) or a key code of
  // the terminal library, and appends what it completes to `out`. An Esc, a
  // partial escape sequence or a partial UTF-8 character waits for what
  // follows.
  void Decode(int input, bool isKeyCode, std::vector<KeyInput>& out);
  // No more input has arrived: an Esc on its own is the Esc key.
  void EndOfInput(std::vector<KeyInput>& out);

  // The key of a whole character typed, if a PC has one.
  static std::optional<KeyInput> FromCharacter(char32_t c);

 private:
  void DecodeByte(std::uint8_t byte, std::vector<KeyInput>& out);
  void DecodeUtf8(std::uint8_t byte, std::vector<KeyInput>& out);
  void FinishSequence(std::uint8_t final, std::vector<KeyInput>& out);

  std::unordered_map<int, platform::KeyPress> keyCodes_;
  // An escape sequence being read: after ESC, after ESC [ (CSI) or ESC O (SS3).
  enum class Escape { kNone, kStarted, kCsi, kSs3 } escape_ = Escape::kNone;
  std::string parameters_;  // of the CSI sequence so far
  // The UTF-8 character being gathered.
  char32_t partial_ = 0;
  int continuationsLeft_ = 0;
  std::uint8_t lowestNext_ = 0x80, highestNext_ = 0xBF;  // range of the next byte
};

}  // namespace quillmark::terminal
