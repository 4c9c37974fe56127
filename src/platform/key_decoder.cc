#include "platform/key_decoder.h"

// Only the key code constants of the terminal library are used here.
#include <curses.h>

#include <array>
#include <utility>

#include "platform/cp437.h"

namespace quillmark::platform {
namespace {

constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kDelete = 127;  // what most terminals send for Backspace
// Ctrl-@ (Ctrl-Space, byte 0) is an extended key on a PC: scan code 3.
constexpr KeyPress kCtrlAt{0, 3};

constexpr KeyPress Extended(std::uint8_t scanCode) { return {0, scanCode}; }

// Scan codes of the function keys: F1-F10 and F11-F12, plain, with Shift,
// with Ctrl and with Alt.
struct FunctionKeyRow {
  std::uint8_t f1, f11;
};
constexpr std::array<FunctionKeyRow, 4> kFunctionKeyRows = {{
    {59, 133},   // plain
    {84, 135},   // Shift
    {94, 137},   // Ctrl
    {104, 139},  // Alt
}};
// The terminal library numbers the modified function keys on from F12 in
// twelves: F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift (no PC key),
// F49-F60 Alt.
constexpr std::array<int, 4> kFunctionKeyBlocks = {0, 1, 2, 4};

constexpr std::array<NamedTerminalKey, 20> kExtendedKeys = {{
    {"kDC5", Extended(scan::kCtrlDel)}, {"kIC5", Extended(146)},
    {"kUP5", Extended(141)},            {"kDN5", Extended(145)},
    {"kLFT5", Extended(115)},           {"kRIT5", Extended(116)},
    {"kHOM5", Extended(119)},           {"kEND5", Extended(117)},
    {"kPRV5", Extended(132)},           {"kNXT5", Extended(118)},
    {"kDC3", Extended(163)},            {"kIC3", Extended(162)},
    {"kUP3", Extended(152)},            {"kDN3", Extended(160)},
    {"kLFT3", Extended(155)},           {"kRIT3", Extended(157)},
    {"kHOM3", Extended(151)},           {"kEND3", Extended(159)},
    {"kPRV3", Extended(153)},           {"kNXT3", Extended(161)},
}};

}  // namespace

std::span<const NamedTerminalKey> ExtendedTerminalKeys() { return kExtendedKeys; }

KeyDecoder::KeyDecoder() {
  const std::pair<int, KeyPress> standard[] = {
      {KEY_HOME, Extended(scan::kHome)},      {KEY_A1, Extended(scan::kHome)},
      {KEY_SHOME, Extended(scan::kHome)},     {KEY_UP, Extended(scan::kUp)},
      {KEY_SR, Extended(scan::kUp)},          {KEY_PPAGE, Extended(scan::kPgUp)},
      {KEY_A3, Extended(scan::kPgUp)},        {KEY_SPREVIOUS, Extended(scan::kPgUp)},
      {KEY_LEFT, Extended(scan::kLeft)},      {KEY_SLEFT, Extended(scan::kLeft)},
      {KEY_RIGHT, Extended(scan::kRight)},    {KEY_SRIGHT, Extended(scan::kRight)},
      {KEY_END, Extended(scan::kEnd)},        {KEY_C1, Extended(scan::kEnd)},
      {KEY_SEND, Extended(scan::kEnd)},       {KEY_DOWN, Extended(scan::kDown)},
      {KEY_SF, Extended(scan::kDown)},        {KEY_NPAGE, Extended(scan::kPgDn)},
      {KEY_C3, Extended(scan::kPgDn)},        {KEY_SNEXT, Extended(scan::kPgDn)},
      {KEY_IC, Extended(scan::kIns)},         {KEY_SIC, Extended(scan::kIns)},
      {KEY_DC, Extended(scan::kDel)},         {KEY_SDC, Extended(scan::kDel)},
      {KEY_BTAB, Extended(15)},               {KEY_BACKSPACE, {kBackspace, 0}},
      {KEY_ENTER, {kEnter, 0}},
  };
  for (const auto& [code, key] : standard) keyCodes_.emplace(code, key);
  for (std::size_t row = 0; row < kFunctionKeyRows.size(); ++row) {
    const int first = 12 * kFunctionKeyBlocks[row];
    for (int n = 0; n < 10; ++n) {
      keyCodes_.emplace(KEY_F(first + 1 + n), Extended(kFunctionKeyRows[row].f1 + n));
    }
    for (int n = 0; n < 2; ++n) {
      keyCodes_.emplace(KEY_F(first + 11 + n), Extended(kFunctionKeyRows[row].f11 + n));
    }
  }
}

void KeyDecoder::Bind(int keyCode, KeyPress key) { keyCodes_[keyCode] = key; }

KeyInput KeyDecoder::FromKeyCode(int keyCode) const {
  auto it = keyCodes_.find(keyCode);
  if (it == keyCodes_.end()) return KeyInput::Ignored();
  return KeyInput::Key(it->second);
}

KeyInput KeyDecoder::FromCharacter(char32_t c) {
  if (c == kCtrlC) return KeyInput::Break();
  if (c == 0) return KeyInput::Key(kCtrlAt);
  if (c == kDelete) return KeyInput::Key({kBackspace, 0});
  if (c < 0x80) return KeyInput::Key({static_cast<std::uint8_t>(c), 0});
  // A typed glyph of a control code (say U+25D8 for 08h) must not act as
  // that control key, so only the upper half of the code page is typed.
  std::optional<std::uint8_t> code = UnicodeToCp437(c);
  if (!code || *code < 0x80) return KeyInput::Ignored();
  return KeyInput::Key({*code, 0});
}

KeyInput KeyDecoder::FromByte(std::uint8_t byte) {
  if (continuationsLeft_ > 0) {
    if (byte >= lowestNext_ && byte <= highestNext_) {
      partial_ = (partial_ << 6) | (byte & 0x3F);
      lowestNext_ = 0x80;
      highestNext_ = 0xBF;
      if (--continuationsLeft_ > 0) return KeyInput::Ignored();
      return FromCharacter(partial_);
    }
    // The sequence broke off: drop it, and take this byte afresh.
    continuationsLeft_ = 0;
  }
  if (byte < 0x80) return FromCharacter(byte);
  // A lead byte: how many continuation bytes follow, and the range of the
  // first one that rules out overlong forms, surrogates and code points past
  // U+10FFFF.
  lowestNext_ = 0x80;
  highestNext_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    continuationsLeft_ = 1;
    partial_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    continuationsLeft_ = 2;
    partial_ = byte & 0x0F;
    if (byte == 0xE0) lowestNext_ = 0xA0;
    if (byte == 0xED) highestNext_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    continuationsLeft_ = 3;
    partial_ = byte & 0x07;
    if (byte == 0xF0) lowestNext_ = 0x90;
    if (byte == 0xF4) highestNext_ = 0x8F;
  }
  // Anything else (a stray continuation byte, C0, C1, F5-FF) is invalid.
  return KeyInput::Ignored();
}

}  // namespace quillmark::platform
