/*
 * Checks how terminal input becomes the keys of a PC, through the decoder's separate entries for
 * curses key codes, single bytes and whole characters. Key codes are looked up without changing
 * the decoder, while bytes pass through a UTF-8 state that lasts from one call to the next. Tests
 * of single bytes therefore need a decoder with nothing pending, and tests of sequences must feed
 * one decoder throughout.
 */
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quillmark::platform {
namespace {

// An extended key has character 0 and a scan code. An ordinary key, below, has a character and
// scan code 0.
KeyInput Ext(std::uint8_t scanCode) { return KeyInput::Key({0, scanCode}); }
KeyInput Char(std::uint8_t character) { return KeyInput::Key({character, 0}); }

struct CodeCase {
  int keyCode;
  KeyInput expected;
};

TEST(KeyDecoderTest, KeyCodesBecomePcKeys) {
  // Curses numbers function keys in runs of twelve: plain, Shift, Ctrl, then, from 49, Alt. The
  // first ten of a run have consecutive scan codes, as 13 to 22 give 84 to 93, but the last two
  // lie elsewhere: 24 gives 136. The run from 37 to 48 has no PC keys. Shifted arrows and editing
  // keys give the same codes as unshifted ones.
  const CodeCase cases[] = {
      {KEY_HOME, Ext(71)},      {KEY_UP, Ext(72)},        {KEY_PPAGE, Ext(73)},
      {KEY_LEFT, Ext(75)},      {KEY_RIGHT, Ext(77)},     {KEY_END, Ext(79)},
      {KEY_DOWN, Ext(80)},      {KEY_NPAGE, Ext(81)},     {KEY_IC, Ext(82)},
      {KEY_DC, Ext(83)},        {KEY_F(1), Ext(59)},      {KEY_F(2), Ext(60)},
      {KEY_F(9), Ext(67)},      {KEY_F(10), Ext(68)},     {KEY_F(11), Ext(133)},
      {KEY_F(12), Ext(134)},    {KEY_F(13), Ext(84)},     {KEY_F(22), Ext(93)},
      {KEY_F(24), Ext(136)},    {KEY_F(25), Ext(94)},     {KEY_F(34), Ext(103)},
      {KEY_F(36), Ext(138)},    {KEY_F(49), Ext(104)},    {KEY_F(58), Ext(113)},
      {KEY_F(60), Ext(140)},    {KEY_BTAB, Ext(15)},      {KEY_BACKSPACE, Char(8)},
      {KEY_ENTER, Char(13)},    {KEY_A1, Ext(71)},        {KEY_A3, Ext(73)},
      {KEY_C1, Ext(79)},        {KEY_C3, Ext(81)},        {KEY_SLEFT, Ext(75)},
      {KEY_SRIGHT, Ext(77)},    {KEY_SR, Ext(72)},        {KEY_SF, Ext(80)},
      {KEY_SHOME, Ext(71)},     {KEY_SEND, Ext(79)},      {KEY_SDC, Ext(83)},
      {KEY_SIC, Ext(82)},
      // Keys a PC has no code for.
      {KEY_F(37), KeyInput::Ignored()},  {KEY_F(48), KeyInput::Ignored()},
      {KEY_B2, KeyInput::Ignored()},     {KEY_MOUSE, KeyInput::Ignored()},
      {KEY_RESIZE, KeyInput::Ignored()}, {KEY_SUSPEND, KeyInput::Ignored()},
      {KEY_MAX + 1, KeyInput::Ignored()},
  };
  const KeyDecoder decoder;
  for (const CodeCase& c : cases) {
    EXPECT_EQ(decoder.FromKeyCode(c.keyCode), c.expected) << "key code " << c.keyCode;
  }
}

TEST(KeyDecoderTest, BoundCodesDecodeAsTheirKeys) {
  KeyDecoder decoder;
  // A number above KEY_MAX, so it cannot clash with a standard key code. Its neighbour stays
  // ignored.
  decoder.Bind(KEY_MAX + 7, {0, scan::kCtrlDel});
  EXPECT_EQ(decoder.FromKeyCode(KEY_MAX + 7), Ext(147));
  EXPECT_EQ(decoder.FromKeyCode(KEY_MAX + 8), KeyInput::Ignored());
  decoder.Bind(KEY_DC, {0, scan::kCtrlDel});  // a binding replaces the standard meaning
  EXPECT_EQ(decoder.FromKeyCode(KEY_DC), Ext(147));
}

TEST(KeyDecoderTest, CtrlDelIsAmongTheTerminalsExtendedKeys) {
  bool found = false;
  for (const NamedTerminalKey& named : ExtendedTerminalKeys()) {
    // The names are C strings, so they must be compared by content, not by pointer.
    if (std::strcmp(named.capability, "kDC5") == 0) {
      EXPECT_EQ(named.key, (KeyPress{0, scan::kCtrlDel}));
      found = true;
    }
  }
  // Without this the test would pass even if the list had no such entry.
  EXPECT_TRUE(found);
}

struct ByteCase {
  int byte;
  KeyInput expected;
};

TEST(KeyDecoderTest, ControlBytesAreThePcControlKeys) {
  const ByteCase cases[] = {
      {13, Char(13)},  // Enter
      {10, Char(10)},  // Ctrl-J, Ctrl-Enter
      {9, Char(9)},    // Tab
      {27, Char(27)},  // Esc
      {8, Char(8)},    // Backspace as ^H
      {127, Char(8)},  // Backspace as ^?
      {1, Char(1)},    // Ctrl-A
      {26, Char(26)},  // Ctrl-Z: a key, not a suspension
      {28, Char(28)},  {31, Char(31)},
      {0, Ext(3)},     // Ctrl-@
      {3, KeyInput::Break()},
  };
  for (const ByteCase& c : cases) {
    // A new decoder for each case, so no state from an earlier byte can change the result.
    KeyDecoder decoder;
    EXPECT_EQ(decoder.FromByte(static_cast<std::uint8_t>(c.byte)), c.expected) << "byte " << c.byte;
  }
}

TEST(KeyDecoderTest, PrintableAsciiIsItself) {
  KeyDecoder decoder;
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(decoder.FromByte(static_cast<std::uint8_t>(byte)), Char(static_cast<std::uint8_t>(byte)));
  }
}

// Feeds `bytes` and returns the keys (and breaks) they gave.
std::vector<KeyInput> Decode(const std::string& bytes) {
  // One decoder for the whole string, because a character may be spread over several bytes. Bytes
  // that complete nothing give an ignored input, which is left out, so an empty result means no
  // key at all.
  KeyDecoder decoder;
  std::vector<KeyInput> out;
  for (char byte : bytes) {
    const KeyInput input = decoder.FromByte(static_cast<std::uint8_t>(byte));
    if (input.kind != KeyInput::Kind::kIgnored) out.push_back(input);
  }
  return out;
}

// `what` names the case in a failure message, since the bytes themselves would be hard to read
// there.
struct Utf8Case {
  const char* what;
  std::string bytes;
  std::vector<KeyInput> expected;
};

TEST(KeyDecoderTest, TypedUtf8BecomesCodePage437OrNothing) {
  // C3h A9h is U+00E9, which is 82h in the code page. A byte that cannot continue a sequence ends
  // it and is then decoded afresh: in E2h 94h C3h A9h the first two bytes are lost and the last
  // two still give 82h. Some literals are split because the letter that follows is a hex digit.
  const Utf8Case cases[] = {
      {"e acute", "\xC3\xA9", {Char(0x82)}},
      {"pound sign", "\xC2\xA3", {Char(0x9C)}},
      {"box drawing", "\xE2\x94\x82", {Char(0xB3)}},
      {"full block", "\xE2\x96\x88", {Char(0xDB)}},
      {"no-break space", "\xC2\xA0", {Char(0xFF)}},
      {"between letters", "a\xC3\xBC" "b", {Char('a'), Char(0x81), Char('b')}},
      {"euro sign, not in the code page", "\xE2\x82\xAC", {}},
      {"emoji", "\xF0\x9F\x98\x80", {}},
      // The glyphs of control codes are not typed as those controls.
      {"smiley of 01h", "\xE2\x98\xBA", {}},
      {"glyph of backspace", "\xE2\x97\x98", {}},
      {"glyph of Ctrl-C", "\xE2\x99\xA5", {}},
      // Invalid UTF-8 is dropped; what follows it is not.
      {"stray continuation", "\x80x", {Char('x')}},
      {"overlong slash", "\xC0\xAF", {}},
      {"overlong three bytes", "\xE0\x80\xAF", {}},
      {"surrogate", "\xED\xA0\x80", {}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {}},
      {"F5 lead", "\xF5\x80\x80\x80", {}},
      {"cut short by ASCII", "\xC3" "a", {Char('a')}},
      {"cut short by a lead byte", "\xE2\x94\xC3\xA9", {Char(0x82)}},
      {"cut short by Ctrl-C", "\xE2\x03", {KeyInput::Break()}},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.what;
}

TEST(KeyDecoderTest, CharactersOutsideTheCodePageAreIgnored) {
  // Needs no decoder object, since a whole character leaves nothing to remember between calls.
  EXPECT_EQ(KeyDecoder::FromCharacter(U'\u00E9'), Char(0x82));
  EXPECT_EQ(KeyDecoder::FromCharacter(U'\u4E2D'), KeyInput::Ignored());
  EXPECT_EQ(KeyDecoder::FromCharacter(U'\u0080'), KeyInput::Ignored());  // a C1 control
}

}  // namespace
}  // namespace quillmark::platform
