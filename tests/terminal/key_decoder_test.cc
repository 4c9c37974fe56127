/*
 * Pins down how KeyDecoder turns curses key codes and raw terminal bytes into PC keys. Most tests
 * are tables of input and expected keys; Ext and Char build the expected side, and Typed feeds a
 * string as one batch to a new decoder. Time is represented by EndOfInput alone: bytes before the
 * call arrived together, bytes after it came later. Tests about what survives between batches
 * therefore keep one decoder and place those calls themselves.
 */
#include "terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark::terminal {

namespace scan = platform::scan;
namespace {

// An extended PC key has character 0 and is known by its scan code, so Ext(72) is Up.
KeyInput Ext(std::uint8_t scanCode) { return KeyInput::Key({0, scanCode}); }
// The scan code stays 0, so the decoder is expected to report characters without one, whether
// typed or from the keypad.
KeyInput Char(std::uint8_t character) { return KeyInput::Key({character, 0}); }
using Keys = std::vector<KeyInput>;

// Decodes one batch of typed bytes, as the terminal delivers them together.
Keys Typed(const std::string& bytes) {
  // A new decoder for each call keeps an unfinished sequence in one case from spilling into the
  // next.
  KeyDecoder decoder;
  Keys out;
  // The cast matters where char is signed: 0xC3 would otherwise reach the decoder as -61.
  for (char byte : bytes) decoder.Decode(static_cast<std::uint8_t>(byte), false, out);
  // Settles what more bytes could still have changed: a lone Esc becomes Char(27) here.
  decoder.EndOfInput(out);
  return out;
}

// An empty expected list means that the code must produce no key at all, not that the case is
// unchecked.
struct CodeCase {
  int keyCode;
  Keys expected;
};

// Function keys come in blocks of twelve: plain, Shift, Ctrl, Ctrl+Shift and Alt. KEY_F(22) is the
// tenth key of the Shift block, so its scan code is 84 + 9 = 93; KEY_F(58) is the tenth of the Alt
// block, 104 + 9 = 113. The eleventh and twelfth keys lie outside these runs, and the Ctrl+Shift
// block, 37 to 48, has no PC codes.
TEST(KeyDecoderTest, KeyCodesBecomePcKeys) {
  const CodeCase cases[] = {
      {KEY_HOME, {Ext(71)}},
      {KEY_UP, {Ext(72)}},
      {KEY_PPAGE, {Ext(73)}},
      {KEY_LEFT, {Ext(75)}},
      {KEY_RIGHT, {Ext(77)}},
      {KEY_END, {Ext(79)}},
      {KEY_DOWN, {Ext(80)}},
      {KEY_NPAGE, {Ext(81)}},
      {KEY_IC, {Ext(82)}},
      {KEY_DC, {Ext(83)}},
      {KEY_F(1), {Ext(59)}},
      {KEY_F(2), {Ext(60)}},
      {KEY_F(9), {Ext(67)}},
      {KEY_F(10), {Ext(68)}},
      {KEY_F(11), {Ext(133)}},
      {KEY_F(12), {Ext(134)}},
      {KEY_F(13), {Ext(84)}},
      {KEY_F(22), {Ext(93)}},
      {KEY_F(24), {Ext(136)}},
      {KEY_F(25), {Ext(94)}},
      {KEY_F(34), {Ext(103)}},
      {KEY_F(36), {Ext(138)}},
      {KEY_F(49), {Ext(104)}},
      {KEY_F(58), {Ext(113)}},
      {KEY_F(60), {Ext(140)}},
      {KEY_BTAB, {Ext(15)}},
      {KEY_BACKSPACE, {Char(8)}},
      {KEY_ENTER, {Char(13)}},
      {KEY_A1, {Ext(71)}},
      {KEY_A3, {Ext(73)}},
      {KEY_C1, {Ext(79)}},
      {KEY_C3, {Ext(81)}},
      {KEY_B2, {Ext(76)}},
      {KEY_BEG, {Ext(76)}},
      {KEY_SLEFT, {Ext(75)}},
      {KEY_SRIGHT, {Ext(77)}},
      {KEY_SR, {Ext(72)}},
      {KEY_SF, {Ext(80)}},
      {KEY_SHOME, {Ext(71)}},
      {KEY_SEND, {Ext(79)}},
      {KEY_SDC, {Ext(83)}},
      {KEY_SIC, {Ext(82)}},
      // Keys a PC has no code for.
      {KEY_F(37), {}},
      {KEY_F(48), {}},
      {KEY_MOUSE, {}},
      {KEY_RESIZE, {}},
      {KEY_SUSPEND, {}},
      {KEY_MAX + 1, {}},
  };
  for (const CodeCase& c : cases) {
    KeyDecoder decoder;
    Keys out;
    decoder.Decode(c.keyCode, true, out);
    // Ending the batch as well would expose a code that left something pending.
    decoder.EndOfInput(out);
    EXPECT_EQ(out, c.expected) << "key code " << c.keyCode;
  }
}

TEST(KeyDecoderTest, BoundCodesDecodeAsTheirKeys) {
  KeyDecoder decoder;
  decoder.Bind(KEY_MAX + 7, {0, scan::kCtrlDel});
  decoder.Bind(KEY_DC, {0, scan::kCtrlDel});  // a binding replaces the standard meaning
  Keys out;
  // KEY_MAX + 8 was not bound and must give nothing, so three codes yield two keys. KEY_DC would
  // be Ext(83) had its binding not won.
  for (int code : {KEY_MAX + 7, KEY_MAX + 8, KEY_DC}) decoder.Decode(code, true, out);
  EXPECT_EQ(out, (Keys{Ext(147), Ext(147)}));
}

// The digit ending a capability name is xterm's modifier number, 5 for Ctrl and 3 for Alt: kUP5 is
// Ctrl-Up, 141, and kUP3 is Alt-Up, 152. Names without a digit suffix give the unmodified key.
TEST(KeyDecoderTest, TheTerminalsExtendedKeys) {
  const std::pair<const char*, KeyInput> cases[] = {
      {"kDC5", Ext(147)},   {"kUP5", Ext(141)},   {"kDN5", Ext(145)},   {"kLFT5", Ext(115)},
      {"kRIT5", Ext(116)},  {"kHOM5", Ext(119)},  {"kEND5", Ext(117)},  {"kPRV5", Ext(132)},
      {"kNXT5", Ext(118)},  {"kIC5", Ext(146)},   {"kUP3", Ext(152)},   {"kDC3", Ext(163)},
      {"kUP", Ext(72)},     {"kDN", Ext(80)},     {"ka2", Ext(72)},     {"kb1", Ext(75)},
      {"kb3", Ext(77)},     {"kc2", Ext(80)},     {"kp5", Ext(76)},     {"kpZRO", Ext(82)},
      {"kpDOT", Ext(83)},   {"kpADD", Char('+')}, {"kpSUB", Char('-')}, {"kpMUL", Char('*')},
      {"kpDIV", Char('/')}, {"kpCMA", Char(',')},
  };
  for (const auto& [capability, key] : cases) {
    int found = 0;
    for (const NamedTerminalKey& named : ExtendedTerminalKeys()) {
      if (named.capability != capability) continue;
      ++found;
      EXPECT_EQ(KeyInput::Key(named.key), key) << capability;
    }
    // The check inside the loop says nothing about a name that is absent. The count catches that
    // as 0, and a name listed twice as 2.
    EXPECT_EQ(found, 1) << capability;
  }
}

// The bytes are a std::string, not a C string, because the Ctrl-@ case has to hold a null byte.
struct ByteCase {
  const char* what;
  std::string bytes;
  Keys expected;
};

// Most control bytes keep their value as the character. The exceptions are 7Fh, which joins ^H as
// Backspace; the null byte, which needs an extended code because character 0 marks extended keys;
// and Ctrl-C, which is the break key and not Char(3).
TEST(KeyDecoderTest, ControlBytesAreThePcControlKeys) {
  const ByteCase cases[] = {
      {"Enter", "\r", {Char(13)}},
      {"Ctrl-J", "\n", {Char(10)}},
      {"Tab", "\t", {Char(9)}},
      {"Backspace as ^H", "\b", {Char(8)}},
      {"Backspace as ^?", "\x7F", {Char(8)}},
      {"Ctrl-A", "\x01", {Char(1)}},
      {"Ctrl-Z, a key and not a suspension", "\x1A", {Char(26)}},
      {"Ctrl-backslash", "\x1C", {Char(28)}},
      {"Ctrl-underscore", "\x1F", {Char(31)}},
      {"Ctrl-@", std::string(1, '\0'), {Ext(3)}},
      {"Ctrl-C", "\x03", {KeyInput::Break()}},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(Typed(c.bytes), c.expected) << c.what;
}

TEST(KeyDecoderTest, PrintableAsciiIsItself) {
  // Stops before 7Fh, which is Backspace and has its own case among the control bytes.
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(Typed(std::string(1, static_cast<char>(byte))),
              Keys{Char(static_cast<std::uint8_t>(byte))});
  }
}

TEST(KeyDecoderTest, TypedUtf8BecomesCodePage437OrNothing) {
  // C3 A9 carries the bits of U+00E9, which code page 437 has at 82h. The overlong C0 AF would
  // come out as a slash if its length were not checked, and F4 90 80 80 would be 110000h, just
  // past the last code point. Where a character is cut short, the byte that cuts it must still
  // count: E2 94 C3 A9 loses the first two bytes and gives 82h. Some literals are split because a
  // hex escape would swallow a following letter such as b.
  const ByteCase cases[] = {
      {"e acute", "\xC3\xA9", {Char(0x82)}},
      {"pound sign", "\xC2\xA3", {Char(0x9C)}},
      {"box drawing", "\xE2\x94\x82", {Char(0xB3)}},
      {"full block", "\xE2\x96\x88", {Char(0xDB)}},
      {"no-break space", "\xC2\xA0", {Char(0xFF)}},
      {"between letters",
       "a\xC3\xBC"
       "b",
       {Char('a'), Char(0x81), Char('b')}},
      {"euro sign, not in the code page", "\xE2\x82\xAC", {}},
      {"emoji", "\xF0\x9F\x98\x80", {}},
      {"CJK", "\xE4\xB8\xAD", {}},
      {"C1 control", "\xC2\x80", {}},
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
      {"cut short by ASCII",
       "\xC3"
       "a",
       {Char('a')}},
      {"cut short by a lead byte", "\xE2\x94\xC3\xA9", {Char(0x82)}},
      {"cut short by Ctrl-C", "\xE2\x03", {KeyInput::Break()}},
      {"cut short by Esc", "\xE2\x1b[A", {Ext(72)}},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(Typed(c.bytes), c.expected) << c.what;
}

TEST(KeyDecoderTest, EscapeSequencesTheTerminalLibraryMissed) {
  // The second number is 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and 6 is
  // Ctrl+Shift, for which no key is expected. The runs of nines exceed a 32-bit integer and must
  // be dropped, not wrapped into some valid number. A rejected sequence is swallowed up to its
  // final byte and no further: in "\x1b[1;5Xq" the q remains a key.
  const ByteCase cases[] = {
      {"Esc alone", "\x1b", {Char(27)}},
      {"Esc twice", "\x1b\x1b", {Char(27), Char(27)}},
      {"Esc, then the break key", "\x1b\x03", {Char(27), KeyInput::Break()}},
      {"Up", "\x1b[A", {Ext(72)}},
      {"Up in application mode", "\x1bOA", {Ext(72)}},
      {"Ctrl-Up", "\x1b[1;5A", {Ext(141)}},
      {"Ctrl-Down", "\x1b[1;5B", {Ext(145)}},
      {"Ctrl-Right", "\x1b[1;5C", {Ext(116)}},
      {"Ctrl-Left", "\x1b[1;5D", {Ext(115)}},
      {"Ctrl-Home", "\x1b[1;5H", {Ext(119)}},
      {"Ctrl-End", "\x1b[1;5F", {Ext(117)}},
      {"Alt-Up", "\x1b[1;3A", {Ext(152)}},
      {"Shift-Up", "\x1b[1;2A", {Ext(72)}},
      {"Home as 1~", "\x1b[1~", {Ext(71)}},
      {"End as 4~", "\x1b[4~", {Ext(79)}},
      {"Ins", "\x1b[2~", {Ext(82)}},
      {"Del", "\x1b[3~", {Ext(83)}},
      {"Ctrl+Del, xterm", "\x1b[3;5~", {Ext(147)}},
      {"Ctrl+Del, rxvt", "\x1b[3^", {Ext(147)}},
      {"Shift+Del, rxvt", "\x1b[3$", {Ext(83)}},
      {"Alt+Del", "\x1b[3;3~", {Ext(163)}},
      {"PgUp", "\x1b[5~", {Ext(73)}},
      {"Ctrl-PgDn", "\x1b[6;5~", {Ext(118)}},
      {"F1", "\x1bOP", {Ext(59)}},
      {"F4", "\x1bOS", {Ext(62)}},
      {"Shift-F1", "\x1b[1;2P", {Ext(84)}},
      {"Ctrl-F1 in SS3 form", "\x1bO5P", {Ext(94)}},
      {"F5", "\x1b[15~", {Ext(63)}},
      {"F6", "\x1b[17~", {Ext(64)}},
      {"F10", "\x1b[21~", {Ext(68)}},
      {"F11", "\x1b[23~", {Ext(133)}},
      {"Ctrl-F12", "\x1b[24;5~", {Ext(138)}},
      {"Alt-F10", "\x1b[21;3~", {Ext(113)}},
      {"Shift-Tab", "\x1b[Z", {Ext(15)}},
      {"Ctrl with the keypad's 5", "\x1b[1;5E", {Ext(143)}},
      {"Alt with the keypad's 5, no PC key", "\x1b[1;3E", {}},
      {"rxvt Shift-Up", "\x1b[a", {Ext(72)}},
      {"rxvt Ctrl-Left", "\x1bOd", {Ext(115)}},
      // Sequences of keys a PC does not have, and others, are dropped whole.
      {"Ctrl+Shift-Up", "\x1b[1;6A", {}},
      {"unknown number", "\x1b[99~", {}},
      {"paste start", "\x1b[200~", {}},
      {"focus in", "\x1b[I", {}},
      {"mouse report", "\x1b[<0;12;5M", {}},
      {"three numbers", "\x1b[1;5;2A", {}},
      {"overlong", "\x1b[" + std::string(40, '1') + "~", {}},
      {"a number past any key's", "\x1b[" + std::string(15, '9') + "~", {}},
      {"a modifier past any key's", "\x1b[3;" + std::string(13, '9') + "~", {}},
      {"unknown final, then a key", "\x1b[1;5Xq", {Char('q')}},
      {"broken by a control", "\x1b[1;\x03", {KeyInput::Break()}},
      {"two in a row", "\x1b[A\x1b[B", {Ext(72), Ext(80)}},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(Typed(c.bytes), c.expected) << c.what;
}

// Esc and a character in one batch: the Alt key of a PC, or nothing.
TEST(KeyDecoderTest, EscapeAndACharacterAreItsAltKey) {
  // The codes follow key positions, not letters: Q to P run from 16 to 25, and Shift makes no
  // difference, so 1 and ! both give 120. [ and O also begin longer sequences, so they count as
  // Alt keys only once the batch ends with nothing after them. A character without an Alt code
  // takes the Esc with it, and one of several bytes goes whole: after Alt+e acute just the x is
  // left.
  const ByteCase cases[] = {
      {"Alt+Q", "\x1bq", {Ext(16)}},
      {"Alt+P", "\x1bp", {Ext(25)}},
      {"Alt+A",
       "\x1b"
       "a",
       {Ext(30)}},
      {"Alt+L", "\x1bl", {Ext(38)}},
      {"Alt+Z", "\x1bz", {Ext(44)}},
      {"Alt+M", "\x1bm", {Ext(50)}},
      {"Alt+E",
       "\x1b"
       "e",
       {Ext(18)}},
      {"Alt+X", "\x1bx", {Ext(45)}},
      {"Alt+Shift+E, the same key",
       "\x1b"
       "E",
       {Ext(18)}},
      {"Alt+1",
       "\x1b"
       "1",
       {Ext(120)}},
      {"Alt+9",
       "\x1b"
       "9",
       {Ext(128)}},
      {"Alt+0",
       "\x1b"
       "0",
       {Ext(129)}},
      {"Alt+-", "\x1b-", {Ext(130)}},
      {"Alt+=", "\x1b=", {Ext(131)}},
      {"Alt+Shift+1", "\x1b!", {Ext(120)}},
      {"Alt+]", "\x1b]", {Ext(27)}},
      {"Alt+;", "\x1b;", {Ext(39)}},
      {"Alt+backslash", "\x1b\\", {Ext(43)}},
      {"Alt+/", "\x1b/", {Ext(53)}},
      {"Alt+Backspace", "\x1b\x7F", {Ext(14)}},
      {"Alt+Enter", "\x1b\r", {Ext(28)}},
      {"Alt+Tab", "\x1b\t", {Ext(165)}},
      {"Alt+[, nothing after it", "\x1b[", {Ext(26)}},
      {"Alt+O, nothing after it", "\x1bO", {Ext(24)}},
      {"Alt+E, then a letter",
       "\x1b"
       "ea",
       {Ext(18), Char('a')}},
      // No Alt code on a PC: nothing at all.
      {"Alt+Space", "\x1b ", {}},
      {"Alt+Ctrl-A", "\x1b\x01", {}},
      {"Alt+e acute", "\x1b\xC3\xA9x", {Char('x')}},
      {"Alt+euro sign", "\x1b\xE2\x82\xAC", {}},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(Typed(c.bytes), c.expected) << c.what;
}

TEST(KeyDecoderTest, AnEscapeAtTheEndOfABatchIsTheEscapeKey) {
  KeyDecoder decoder;
  Keys out;
  // The same two bytes in one batch would be Alt+E, Ext(18); the EndOfInput between them makes
  // them two keys.
  decoder.Decode(27, false, out);
  decoder.EndOfInput(out);  // the letter comes after the escape delay
  decoder.Decode('e', false, out);
  decoder.EndOfInput(out);
  EXPECT_EQ(out, (Keys{Char(27), Char('e')}));
}

// The keypad in application mode is the PC keypad with NumLock off.
TEST(KeyDecoderTest, KeypadKeysAreThePcKeypad) {
  // The final letters p to y stand for the digits 0 to 9, so w is 7 and gives Home, 71. With
  // NumLock off the digits and the point move or edit, while the operators and Enter still give
  // characters.
  const ByteCase cases[] = {
      {"0", "\x1bOp", {Ext(82)}},
      {"1", "\x1bOq", {Ext(79)}},
      {"2", "\x1bOr", {Ext(80)}},
      {"3", "\x1bOs", {Ext(81)}},
      {"4", "\x1bOt", {Ext(75)}},
      {"5", "\x1bOu", {Ext(76)}},
      {"6", "\x1bOv", {Ext(77)}},
      {"7", "\x1bOw", {Ext(71)}},
      {"8", "\x1bOx", {Ext(72)}},
      {"9", "\x1bOy", {Ext(73)}},
      {".", "\x1bOn", {Ext(83)}},
      {"+", "\x1bOk", {Char('+')}},
      {"-", "\x1bOm", {Char('-')}},
      {"*", "\x1bOj", {Char('*')}},
      {"/", "\x1bOo", {Char('/')}},
      {",", "\x1bOl", {Char(',')}},
      {"=", "\x1bOX", {Char('=')}},
      {"Enter", "\x1bOM", {Char(13)}},
      {"5 in xterm's form", "\x1bOE", {Ext(76)}},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(Typed(c.bytes), c.expected) << "keypad " << c.what;
}

TEST(KeyDecoderTest, ASequenceGoesOnInTheNextBatch) {
  KeyDecoder decoder;
  Keys out;
  for (char byte : std::string("\x1b[1;5"))
    decoder.Decode(static_cast<std::uint8_t>(byte), false, out);
  decoder.EndOfInput(out);
  // Unlike a lone Esc, a sequence with parameters outlives the end of a batch. Nothing may come
  // out yet, neither an Esc nor the digits as typed text.
  EXPECT_EQ(out, Keys{});
  decoder.Decode('A', false, out);
  decoder.EndOfInput(out);
  // The A completes the sequence from the earlier batch as Ctrl-Up; a decoder that had forgotten
  // it would give Char('A').
  EXPECT_EQ(out, Keys{Ext(141)});
}

TEST(KeyDecoderTest, AKeyCodeEndsWhatWasGathered) {
  // One decoder and one output list serve the whole test, so each step also checks that the step
  // before left nothing behind. The expected keys below follow the order of the calls.
  KeyDecoder decoder;
  Keys out;
  decoder.Decode(27, false, out);
  decoder.Decode(KEY_UP, true, out);  // at once: Alt+Up
  decoder.Decode(27, false, out);
  decoder.EndOfInput(out);
  decoder.Decode(KEY_UP, true, out);  // later: Esc, then Up
  decoder.Decode(27, false, out);
  decoder.Decode(KEY_F(12), true, out);  // Alt+F12
  decoder.Decode(27, false, out);
  decoder.Decode(KEY_BACKSPACE, true, out);  // Alt+Backspace
  decoder.Decode(27, false, out);
  // Contributes nothing to the list: the Esc is used up along with the key, unlike in the mouse
  // case that follows.
  decoder.Decode(KEY_B2, true, out);  // Alt with the keypad's 5: nothing
  decoder.Decode(27, false, out);
  decoder.Decode(KEY_MOUSE, true, out);  // no key: the Esc stays
  decoder.Decode(27, false, out);
  decoder.Decode('[', false, out);
  decoder.Decode('1', false, out);
  decoder.Decode(KEY_DOWN, true, out);  // a sequence cut off: dropped
  decoder.Decode(0xC3, false, out);
  decoder.Decode(KEY_LEFT, true, out);  // a character cut off: dropped
  // Shows that the C3 was really forgotten: joined to it, this byte would make e acute,
  // Char(0x82). Alone it is a stray continuation and gives no key.
  decoder.Decode(0xA9, false, out);
  EXPECT_EQ(out,
            (Keys{Ext(152), Char(27), Ext(72), Ext(140), Ext(14), Char(27), Ext(80), Ext(75)}));
}

TEST(KeyDecoderTest, CharactersOutsideTheCodePageHaveNoKey) {
  EXPECT_EQ(KeyDecoder::FromCharacter(U'\u00E9'), Char(0x82));
  EXPECT_EQ(KeyDecoder::FromCharacter(U'\u4E2D'), std::nullopt);
  // Code page 437 has this glyph at 01h, but as a key that value would be Ctrl-A, so the character
  // is refused.
  EXPECT_EQ(KeyDecoder::FromCharacter(U'\u263A'), std::nullopt);
}

}  // namespace
}  // namespace quillmark::terminal
