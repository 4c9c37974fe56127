// HeadlessBackend: a backend without a terminal, for tests and the fuzzer.
//
// Keys come from a script. A scripted key arrives when the program blocks for
// a key (one key per blocking read); keys typed with TypeNow are in the buffer
// at once, as if typed before the program looked; a key given to
// TypeAfterPolls arrives on the n-th keyboard poll (a zero-timeout read) from
// now, or at the next blocking read if that comes first. When the program
// blocks and the script is empty, the break key is pressed, so every script
// ends the run. It never sleeps: a timed wait returns at once and only adds
// its timeout to sleptTime(). It counts polls and presents.
// The screen is read back as 25 rows of UTF-8 text and 25 rows of attributes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"

namespace quillmark::platform {

class HeadlessBackend : public Backend {
 public:
  // Scripted keys: each character of `keys` is one ordinary key.
  void Type(std::string_view keys);
  void Type(KeyPress key);
  void TypeExtended(std::uint8_t scanCode) { Type(KeyPress{0, scanCode}); }
  // Keys already waiting in the machine's buffer.
  void TypeNow(KeyPress key);
  // A key that arrives on the `polls`-th poll from now (1 = the next poll).
  void TypeAfterPolls(KeyPress key, int polls);

  bool ScriptEmpty() const { return script_.empty(); }
  long polls() const { return polls_; }
  long presents() const { return presents_; }
  std::chrono::microseconds sleptTime() const { return slept_; }
  long beeps() const { return beeps_; }
  const std::vector<std::string>& linesLeft() const { return linesLeft_; }
  bool closed() const { return closed_; }

  // Backend
  void Present(const Machine& machine) override;
  void ReadKeys(Machine& machine, std::chrono::microseconds timeout) override;
  void Beep() override { ++beeps_; }
  void Close(const std::vector<std::string>& linesLeft) override;

 private:
  struct TimedKey { KeyPress key; long atPoll; };
  std::deque<KeyPress> script_;
  std::vector<TimedKey> timed_;
  long polls_ = 0, presents_ = 0, beeps_ = 0;
  std::chrono::microseconds slept_{0};
  std::vector<std::string> linesLeft_;
  bool closed_ = false;
};

// The visible page of `machine` as 25 rows of UTF-8 text (code page 437 glyphs).
std::vector<std::string> ScreenTextRows(const Machine& machine);
// The attributes of the visible page as 25 rows of 80 two-digit hex numbers.
std::vector<std::string> ScreenAttrRows(const Machine& machine);

}  // namespace quillmark::platform
