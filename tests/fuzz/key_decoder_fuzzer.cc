// Fuzz target: arbitrary terminal input given to the key decoder.
//
// Input bytes are what the terminal delivers: 0xFF and the byte b after it
// are the terminal library's key code KEY_MIN + b (every code it has), 0xFE
// is a pause in the input (no more has arrived), and any other byte is a
// byte typed. Whatever arrives, every key decoded must be one a PC gives (a
// character, or 0 and a scan code; the break key alone), and no input may
// give more than two keys (an Esc held back, and the key after it).
#include <curses.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using quillmark::terminal::KeyInput;

constexpr std::uint8_t kKeyCodeMark = 0xFF;
constexpr std::uint8_t kPauseMark = 0xFE;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void Check(const std::vector<KeyInput>& keys) {
  if (keys.size() > 2) Fail("one input gave more than two keys");
  for (const KeyInput& input : keys) {
    const bool character = input.key.character != 0 && input.key.scanCode == 0;
    const bool extended = input.key.character == 0 && input.key.scanCode != 0;
    if (input.kind == KeyInput::Kind::kBreak ? input.key != quillmark::platform::KeyPress{}
                                             : !character && !extended) {
      Fail("a key no PC gives");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmark::terminal::KeyDecoder decoder;
  std::vector<KeyInput> keys;
  for (std::size_t i = 0; i < size; ++i) {
    keys.clear();
    if (data[i] == kPauseMark) {
      decoder.EndOfInput(keys);
    } else if (data[i] == kKeyCodeMark) {
      if (++i == size) break;
      decoder.Decode(KEY_MIN + data[i], true, keys);
    } else {
      decoder.Decode(data[i], false, keys);
    }
    Check(keys);
  }
  keys.clear();
  decoder.EndOfInput(keys);
  Check(keys);
  return 0;
}
