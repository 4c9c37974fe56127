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
// A terminal sends Alt+key as Esc and the key. Esc and a character in the
// same batch of input (the library holds an Esc back for its escape delay,
// so they arrived within it) are that character's Alt key as a PC gives it:
// 0 and a scan code (Alt+Q 16 to Alt+M 50, Alt+1 120 to Alt+= 131, ...), or
// nothing where a PC has no Alt code for it; so is Esc and a key the library
// recognised (Alt+Up as Esc and Up's sequence). An Esc at the end of a batch is
// the Esc key, whatever follows later. The keypad in application mode (SS3
// codes, or the terminal's own keypad capabilities) is the PC keypad with
// NumLock off: the digits and "." the cursor keys (5 its own scan code, 76),
// "+", "-", "*", "/" and Enter their characters.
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
// kCenter is the keypad's 5 with NumLock off.
enum class PcKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel, kCenter, kF1 };
enum class Modifier { kNone, kShift, kCtrl, kAlt };
// The key press of `key` with `modifier`; F1 + n is function key n + 1
// (n up to 11). Scan code 0 where a PC has no such key (Alt with the
// keypad's 5). REQUIRES: key <= kF1 + 11.
platform::KeyPress ExtendedKey(PcKey key, Modifier modifier);
inline PcKey FunctionKey(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 1); }

// An extended key of terminfo (xterm's modifier convention: 3 Alt, 5 Ctrl;
// and the keypad's keys) whose code the terminal library assigns at run time.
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
  // No more input has arrived: an Esc on its own is the Esc key, and Esc
  // with only "[" or "O" after it is Alt with that character.
  void EndOfInput(std::vector<KeyInput>& out);

  // The key of a whole character typed, if a PC has one.
  static std::optional<KeyInput> FromCharacter(char32_t c);

 private:
  void DecodeByte(std::uint8_t byte, std::vector<KeyInput>& out);
  void DecodeUtf8(std::uint8_t byte, std::vector<KeyInput>& out);
  void DecodeAlt(std::uint8_t byte, std::vector<KeyInput>& out);
  void ForgetCharacter() {
    continuationsLeft_ = 0;
    partialWithAlt_ = false;
  }
  void FinishSequence(std::uint8_t final, std::vector<KeyInput>& out);

  std::unordered_map<int, platform::KeyPress> keyCodes_;
  // An escape sequence being read: after ESC, after ESC [ (CSI) or ESC O (SS3).
  enum class Escape { kNone, kStarted, kCsi, kSs3 } escape_ = Escape::kNone;
  std::string parameters_;  // of the CSI sequence so far
  // The UTF-8 character being gathered, and whether it came after an Esc
  // (Alt with a character outside ASCII, which has no key).
  char32_t partial_ = 0;
  bool partialWithAlt_ = false;
  int continuationsLeft_ = 0;
  std::uint8_t lowestNext_ = 0x80, highestNext_ = 0xBF;  // range of the next byte
};

}  // namespace quillmark::terminal
