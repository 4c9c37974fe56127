#include "terminal/key_decoder.h"

// Only the key code constants of the terminal library are used here.
#include <curses.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "base/cp437.h"
#include "base/utf8.h"

namespace quillmark::terminal {

using base::UnicodeToCp437;
using platform::KeyPress;
namespace {

constexpr std::uint8_t kCtrlC = 3;
using platform::key::kBackspace;
using platform::key::kEnter;
using platform::key::kEsc;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kDelete = 127;  // what most terminals send for Backspace
// Ctrl-@ (Ctrl-Space, byte 0) is an extended key on a PC: scan code 3.
constexpr KeyPress kCtrlAt{0, 3};
constexpr KeyPress kShiftTab{0, 15};
// Longer parameters than this belong to no key.
constexpr std::size_t kMaxParameters = 16;
// A number in a sequence stops growing here: far above every key's number,
// and far below where it would overflow.
constexpr int kNumberCap = 1000;

// Scan codes of the extended keys, plain and with Shift, Ctrl and Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<ScanCodes, 11> kCursorKeys = {{
    {71, 71, 119, 151},  // Home
    {72, 72, 141, 152},  // Up
    {73, 73, 132, 153},  // PgUp
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {79, 79, 117, 159},  // End
    {80, 80, 145, 160},  // Down
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {76, 76, 143, 0},    // the keypad's 5; no Alt code
}};
constexpr ScanCodes kF1{59, 84, 94, 104};      // F1 to F10 follow
constexpr ScanCodes kF11{133, 135, 137, 139};  // F12 follows

std::uint8_t Pick(const ScanCodes& codes, Modifier modifier) {
  switch (modifier) {
    case Modifier::kNone: return codes.plain;
    case Modifier::kShift: return codes.shift;
    case Modifier::kCtrl: return codes.ctrl;
    case Modifier::kAlt: return codes.alt;
  }
  return codes.plain;
}

// The scan code of Alt with a character: the key's own scan code, Shift or
// not, for the letters, the digit row and the keys between them (US layout).
std::optional<std::uint8_t> AltScanCode(std::uint8_t character) {
  constexpr std::pair<std::string_view, std::uint8_t> kRows[] = {
      {"qwertyuiop[]", 16}, {"QWERTYUIOP{}", 16}, {"asdfghjkl;'`", 30},  {"ASDFGHJKL:\"~", 30},
      {"\\zxcvbnm,./", 43}, {"|ZXCVBNM<>?", 43},  {"1234567890-=", 120}, {"!@#$%^&*()_+", 120},
  };
  for (const auto& [keys, first] : kRows) {
    const std::size_t at = keys.find(static_cast<char>(character));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(first + at);
  }
  switch (character) {
    case kBackspace:
    case kDelete: return 14;
    case kEnter: return 28;
    case kTab: return 165;
    default: return std::nullopt;
  }
}

// The key a PC gives for Alt with `key` (a key the terminal library
// recognised after an Esc, as some terminals send Alt+Up), if it has one.
std::optional<KeyPress> WithAlt(KeyPress key) {
  if (key.character != 0) {
    const std::optional<std::uint8_t> scanCode = AltScanCode(key.character);
    if (!scanCode) return std::nullopt;
    return KeyPress{0, *scanCode};
  }
  for (const ScanCodes& codes : kCursorKeys) {
    if (codes.plain == key.scanCode && codes.alt != 0) return KeyPress{0, codes.alt};
  }
  // F1-F10 and F11-F12, each block in a row of scan codes.
  for (const auto& [first, count] : {std::pair{kF1, 10}, std::pair{kF11, 2}}) {
    const int n = key.scanCode - first.plain;
    if (n >= 0 && n < count) return KeyPress{0, static_cast<std::uint8_t>(first.alt + n)};
  }
  return std::nullopt;
}

// The keypad's keys in application mode (SS3 and a letter), NumLock off:
// j-y are "*", "+", ",", "-", ".", "/" and the digits; X is "=".
std::optional<KeyPress> KeypadKey(std::uint8_t final) {
  using enum PcKey;
  constexpr PcKey kDigits[] = {kIns, kEnd, kDown, kPgDn, kLeft, kCenter, kRight, kHome, kUp, kPgUp};
  if (final >= 'p' && final <= 'y') return ExtendedKey(kDigits[final - 'p'], Modifier::kNone);
  if (final == 'n') return ExtendedKey(kDel, Modifier::kNone);
  if (final >= 'j' && final <= 'o')
    return KeyPress{static_cast<std::uint8_t>(final - 'j' + '*'), 0};
  if (final == 'X') return KeyPress{'=', 0};
  if (final == 'M') return KeyPress{kEnter, 0};
  return std::nullopt;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl); a PC has codes
// for one modifier at a time.
std::optional<Modifier> ModifierOf(int parameter) {
  switch (parameter) {
    case 1: return Modifier::kNone;
    case 2: return Modifier::kShift;
    case 3: return Modifier::kAlt;
    case 5: return Modifier::kCtrl;
    default: return std::nullopt;
  }
}

// The key of a "CSI n ~" sequence (and of rxvt's "CSI n ^" and "CSI n $").
std::optional<PcKey> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return PcKey::kHome;
    case 2: return PcKey::kIns;
    case 3: return PcKey::kDel;
    case 4:
    case 8: return PcKey::kEnd;
    case 5: return PcKey::kPgUp;
    case 6: return PcKey::kPgDn;
    default: break;
  }
  if (number >= 11 && number <= 15) return FunctionKey(number - 10);
  if (number >= 17 && number <= 21) return FunctionKey(number - 11);
  if (number == 23 || number == 24) return FunctionKey(number - 12);
  return std::nullopt;
}

// The key of a sequence's final letter: cursor keys, and F1-F4 (SS3 P-S).
std::optional<PcKey> LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
    case 'a': return PcKey::kUp;
    case 'B':
    case 'b': return PcKey::kDown;
    case 'C':
    case 'c': return PcKey::kRight;
    case 'D':
    case 'd': return PcKey::kLeft;
    case 'H': return PcKey::kHome;
    case 'F': return PcKey::kEnd;
    case 'E': return PcKey::kCenter;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return FunctionKey(final - 'P' + 1);
    default: return std::nullopt;
  }
}

// "1;5" as {1, 5}; nothing unless it is numbers separated by semicolons.
std::optional<std::vector<int>> Numbers(const std::string& parameters) {
  std::vector<int> numbers{0};
  bool any = false;
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), kNumberCap);
      any = true;
    } else {
      return std::nullopt;
    }
  }
  if (!any) numbers.clear();
  return numbers;
}

std::vector<NamedTerminalKey> MakeExtendedKeys() {
  const std::pair<const char*, PcKey> keys[] = {
      {"kDC", PcKey::kDel},   {"kIC", PcKey::kIns},   {"kUP", PcKey::kUp},
      {"kDN", PcKey::kDown},  {"kLFT", PcKey::kLeft}, {"kRIT", PcKey::kRight},
      {"kHOM", PcKey::kHome}, {"kEND", PcKey::kEnd},  {"kPRV", PcKey::kPgUp},
      {"kNXT", PcKey::kPgDn},
  };
  std::vector<NamedTerminalKey> named;
  for (const auto& [name, key] : keys) {
    named.push_back({std::string(name) + "3", ExtendedKey(key, Modifier::kAlt)});
    named.push_back({std::string(name) + "5", ExtendedKey(key, Modifier::kCtrl)});
  }
  // Shift+Up and Shift+Down have no standard capability but these.
  named.push_back({"kUP", ExtendedKey(PcKey::kUp, Modifier::kShift)});
  named.push_back({"kDN", ExtendedKey(PcKey::kDown, Modifier::kShift)});
  // The keypad's keys that have no standard capability (ka1, kb2, ... have).
  const std::pair<const char*, KeyPress> keypad[] = {
      {"ka2", ExtendedKey(PcKey::kUp, Modifier::kNone)},
      {"kb1", ExtendedKey(PcKey::kLeft, Modifier::kNone)},
      {"kb3", ExtendedKey(PcKey::kRight, Modifier::kNone)},
      {"kc2", ExtendedKey(PcKey::kDown, Modifier::kNone)},
      {"kp5", ExtendedKey(PcKey::kCenter, Modifier::kNone)},
      {"kpZRO", ExtendedKey(PcKey::kIns, Modifier::kNone)},
      {"kpDOT", ExtendedKey(PcKey::kDel, Modifier::kNone)},
      {"kpADD", {'+', 0}},
      {"kpSUB", {'-', 0}},
      {"kpMUL", {'*', 0}},
      {"kpDIV", {'/', 0}},
      {"kpCMA", {',', 0}},
  };
  for (const auto& [name, key] : keypad) named.push_back({name, key});
  return named;
}

}  // namespace

KeyPress ExtendedKey(PcKey key, Modifier modifier) {
  const int index = static_cast<int>(key);
  if (key < PcKey::kF1) return {0, Pick(kCursorKeys[index], modifier)};
  const int n = index - static_cast<int>(PcKey::kF1);  // 0 for F1
  if (n < 10) return {0, static_cast<std::uint8_t>(Pick(kF1, modifier) + n)};
  return {0, static_cast<std::uint8_t>(Pick(kF11, modifier) + n - 10)};
}

std::span<const NamedTerminalKey> ExtendedTerminalKeys() {
  static const std::vector<NamedTerminalKey> kKeys = MakeExtendedKeys();
  return kKeys;
}

KeyDecoder::KeyDecoder() {
  using enum PcKey;
  using enum Modifier;
  const std::pair<int, KeyPress> standard[] = {
      {KEY_HOME, ExtendedKey(kHome, kNone)},
      {KEY_A1, ExtendedKey(kHome, kNone)},
      {KEY_SHOME, ExtendedKey(kHome, kShift)},
      {KEY_UP, ExtendedKey(kUp, kNone)},
      {KEY_SR, ExtendedKey(kUp, kShift)},
      {KEY_PPAGE, ExtendedKey(kPgUp, kNone)},
      {KEY_A3, ExtendedKey(kPgUp, kNone)},
      {KEY_B2, ExtendedKey(kCenter, kNone)},
      {KEY_BEG, ExtendedKey(kCenter, kNone)},
      {KEY_SPREVIOUS, ExtendedKey(kPgUp, kShift)},
      {KEY_LEFT, ExtendedKey(kLeft, kNone)},
      {KEY_SLEFT, ExtendedKey(kLeft, kShift)},
      {KEY_RIGHT, ExtendedKey(kRight, kNone)},
      {KEY_SRIGHT, ExtendedKey(kRight, kShift)},
      {KEY_END, ExtendedKey(kEnd, kNone)},
      {KEY_C1, ExtendedKey(kEnd, kNone)},
      {KEY_SEND, ExtendedKey(kEnd, kShift)},
      {KEY_DOWN, ExtendedKey(kDown, kNone)},
      {KEY_SF, ExtendedKey(kDown, kShift)},
      {KEY_NPAGE, ExtendedKey(kPgDn, kNone)},
      {KEY_C3, ExtendedKey(kPgDn, kNone)},
      {KEY_SNEXT, ExtendedKey(kPgDn, kShift)},
      {KEY_IC, ExtendedKey(kIns, kNone)},
      {KEY_SIC, ExtendedKey(kIns, kShift)},
      {KEY_DC, ExtendedKey(kDel, kNone)},
      {KEY_SDC, ExtendedKey(kDel, kShift)},
      {KEY_BTAB, kShiftTab},
      {KEY_BACKSPACE, {kBackspace, 0}},
      {KEY_ENTER, {kEnter, 0}},
  };
  for (const auto& [code, key] : standard) keyCodes_.emplace(code, key);
  // The library numbers the modified function keys on from F12 in twelves:
  // F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift (no PC key), F49-F60 Alt.
  const std::pair<int, Modifier> blocks[] = {{0, kNone}, {12, kShift}, {24, kCtrl}, {48, kAlt}};
  for (const auto& [first, modifier] : blocks) {
    for (int n = 1; n <= 12; ++n)
      keyCodes_.emplace(KEY_F(first + n), ExtendedKey(FunctionKey(n), modifier));
  }
}

void KeyDecoder::Bind(int keyCode, KeyPress key) { keyCodes_[keyCode] = key; }

std::optional<KeyInput> KeyDecoder::FromCharacter(char32_t c) {
  if (c == kCtrlC) return KeyInput::Break();
  if (c == 0) return KeyInput::Key(kCtrlAt);
  if (c == kDelete) return KeyInput::Key({kBackspace, 0});
  if (c < 0x80) return KeyInput::Key({static_cast<std::uint8_t>(c), 0});
  // A typed glyph of a control code (say U+25D8 for 08h) must not act as
  // that control key, so only the upper half of the code page is typed.
  std::optional<std::uint8_t> code = UnicodeToCp437(c);
  if (!code || *code < 0x80) return std::nullopt;
  return KeyInput::Key({*code, 0});
}

void KeyDecoder::Decode(int input, bool isKeyCode, std::vector<KeyInput>& out) {
  if (!isKeyCode) {
    DecodeByte(static_cast<std::uint8_t>(input), out);
    return;
  }
  // A key code ends whatever was being gathered; after an Esc it is an Alt key.
  const bool afterEsc = escape_ == Escape::kStarted;
  if (!afterEsc) EndOfInput(out);
  escape_ = Escape::kNone;
  ForgetCharacter();
  auto it = keyCodes_.find(input);
  if (it == keyCodes_.end()) {
    if (afterEsc) out.push_back(KeyInput::Key({kEsc, 0}));
  } else if (!afterEsc) {
    out.push_back(KeyInput::Key(it->second));
  } else if (std::optional<KeyPress> alt = WithAlt(it->second)) {
    out.push_back(KeyInput::Key(*alt));
  }
}

void KeyDecoder::EndOfInput(std::vector<KeyInput>& out) {
  // A sequence cut short may go on with the next input; an Esc alone was a
  // key, and so was Alt with "[" or "O", which nothing followed in time.
  if (escape_ == Escape::kStarted) {
    out.push_back(KeyInput::Key({kEsc, 0}));
    escape_ = Escape::kNone;
  } else if (escape_ != Escape::kNone && parameters_.empty()) {
    const bool csi = escape_ == Escape::kCsi;
    escape_ = Escape::kNone;
    DecodeAlt(csi ? '[' : 'O', out);
  }
}

void KeyDecoder::DecodeByte(std::uint8_t byte, std::vector<KeyInput>& out) {
  switch (escape_) {
    case Escape::kNone: break;
    case Escape::kStarted:
      if (byte == '[' || byte == 'O') {
        escape_ = byte == '[' ? Escape::kCsi : Escape::kSs3;
        parameters_.clear();
        return;
      }
      escape_ = Escape::kNone;
      // Esc again, and the break key, are never part of an Alt key.
      if (byte == kEsc || byte == kCtrlC) {
        out.push_back(KeyInput::Key({kEsc, 0}));
        break;
      }
      if (byte >= 0x80) {  // a character outside ASCII: no Alt key
        DecodeUtf8(byte, out);
        partialWithAlt_ = continuationsLeft_ > 0;
        return;
      }
      DecodeAlt(byte, out);
      return;
    case Escape::kCsi:
    case Escape::kSs3:
      // rxvt ends its Shift forms with '$', which is otherwise an intermediate.
      if (byte == '$' && escape_ == Escape::kCsi && !parameters_.empty() &&
          parameters_.find_first_not_of("0123456789") == std::string::npos) {
        FinishSequence(byte, out);
        return;
      }
      if (byte >= 0x20 && byte <= 0x3F) {  // parameters and intermediates
        if (parameters_.size() < kMaxParameters) parameters_ += static_cast<char>(byte);
        return;
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        FinishSequence(byte, out);
        return;
      }
      // Not a sequence after all: drop it and take this byte afresh.
      escape_ = Escape::kNone;
      break;
  }
  if (byte == kEsc) {
    ForgetCharacter();
    escape_ = Escape::kStarted;
    return;
  }
  DecodeUtf8(byte, out);
}

void KeyDecoder::FinishSequence(std::uint8_t final, std::vector<KeyInput>& out) {
  const bool csi = escape_ == Escape::kCsi;
  escape_ = Escape::kNone;
  const std::optional<std::vector<int>> numbers =
      parameters_.size() < kMaxParameters ? Numbers(parameters_) : std::nullopt;
  if (!numbers || numbers->size() > 2) return;
  const int first = numbers->empty() ? 1 : (*numbers)[0];
  std::optional<Modifier> modifier = ModifierOf(numbers->size() == 2 ? (*numbers)[1] : 1);
  std::optional<PcKey> key;
  if (csi && (final == '~' || final == '^' || final == '$')) {
    key = TildeKey(first);
    if (final != '~' && numbers->size() == 1) {
      modifier = final == '^' ? Modifier::kCtrl : Modifier::kShift;  // rxvt's forms
    }
  } else if (csi && final == 'Z' && numbers->empty()) {
    out.push_back(KeyInput::Key(kShiftTab));
    return;
  } else if (!csi && numbers->empty() && KeypadKey(final)) {
    out.push_back(KeyInput::Key(*KeypadKey(final)));
    return;
  } else if (numbers->empty() || first == 1 || !csi) {
    key = LetterKey(final);
    // rxvt: CSI a-d are Shift and SS3 a-d Ctrl with the cursor keys.
    if (final >= 'a' && final <= 'd') modifier = csi ? Modifier::kShift : Modifier::kCtrl;
    // An SS3 sequence carries its modifier as its only number.
    if (!csi && numbers->size() == 1) modifier = ModifierOf(first);
  }
  if (!key || !modifier) return;
  const KeyPress press = ExtendedKey(*key, *modifier);
  if (press.scanCode != 0) out.push_back(KeyInput::Key(press));
}

void KeyDecoder::DecodeAlt(std::uint8_t byte, std::vector<KeyInput>& out) {
  if (std::optional<std::uint8_t> scanCode = AltScanCode(byte)) {
    out.push_back(KeyInput::Key({0, *scanCode}));
  }
}

void KeyDecoder::DecodeUtf8(std::uint8_t byte, std::vector<KeyInput>& out) {
  auto typed = [&](char32_t c) {
    if (std::exchange(partialWithAlt_, false)) return;
    if (std::optional<KeyInput> key = FromCharacter(c)) out.push_back(*key);
  };
  if (continuationsLeft_ > 0) {
    if (byte >= lowestNext_ && byte <= highestNext_) {
      partial_ = (partial_ << 6) | (byte & 0x3F);
      lowestNext_ = 0x80;
      highestNext_ = 0xBF;
      if (--continuationsLeft_ == 0) typed(partial_);
      return;
    }
    // The character broke off: drop it, and take this byte afresh.
    ForgetCharacter();
  }
  if (byte < 0x80) {
    typed(byte);
    return;
  }
  // A lead byte: how many continuation bytes follow, and the range of the
  // first one that rules out overlong forms, surrogates and code points past
  // U+10FFFF. Anything else (a stray continuation byte, C0, C1, F5-FF) is
  // invalid and dropped.
  partialWithAlt_ = false;
  if (const std::optional<base::Utf8Lead> lead = base::Utf8LeadOf(byte)) {
    continuationsLeft_ = static_cast<int>(lead->continuations);
    partial_ = lead->bits;
    lowestNext_ = lead->lowestNext;
    highestNext_ = lead->highestNext;
  }
}

}  // namespace quillmark::terminal
