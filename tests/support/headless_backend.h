// HeadlessBackend: a backend without a terminal, for tests and the fuzzer.
//
// Keys come from a script, and arrive only when the program reads the
// keyboard, as they would from a user who types at the right moment:
//   - Type / TypeExtended: a scripted key arrives when the program blocks for
//     a key (a negative timeout), one key per blocking read; polls and timed
//     waits never take a scripted key;
//   - TypeNow: the key is in the machine's buffer at once, as if typed before
//     the program looked;
//   - TypeAfterPolls(key, n): the key arrives on the n-th keyboard poll (a
//     zero-timeout read) from now, or at the next blocking read if that comes
//     first (a blocking read then takes the earliest such key, before the
//     script); keys due on the same poll arrive in the order given.
// When the program blocks and nothing is left to deliver, the break key is
// pressed (machine.breakRequested), so every script ends the run; a program
// that blocks again without acting on the break is ended with kExitBreak and
// "^C", so no run can hang.
// It never sleeps: a timed wait (a positive timeout) returns at once and
// only adds its timeout to sleptTime(). It counts polls, presents and beeps,
// and keeps the lines a run leaves when it closes.
// The screen is read back as 25 rows of UTF-8 text and 25 rows of attributes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"

namespace quillmark::testing {

class HeadlessBackend : public platform::Backend {
 public:
  // Scripted keys: each character of `keys` is one ordinary key.
  void Type(std::string_view keys);
  void Type(platform::KeyPress key);
  void TypeExtended(std::uint8_t scanCode) { Type(platform::KeyPress{0, scanCode}); }
  // Keys already waiting in the machine's buffer.
  void TypeNow(platform::KeyPress key);
  // A key that arrives on the `polls`-th poll from now (1 = the next poll).
  void TypeAfterPolls(platform::KeyPress key, int polls);

  bool ScriptEmpty() const { return script_.empty(); }
  long polls() const { return polls_; }
  long presents() const { return presents_; }
  std::chrono::microseconds sleptTime() const { return slept_; }
  long beeps() const { return beeps_; }
  const std::vector<std::string>& linesLeft() const { return linesLeft_; }
  bool closed() const { return closed_; }

  // Backend
  void Present(const platform::Machine& machine) override;
  void ReadKeys(platform::Machine& machine, std::chrono::microseconds timeout) override;
  void Beep() override { ++beeps_; }
  void Close(const std::vector<std::string>& linesLeft) override;

 private:
  struct TimedKey {
    platform::KeyPress key;
    long atPoll;
  };
  std::deque<platform::KeyPress> script_;
  std::vector<TimedKey> timed_;
  long polls_ = 0, presents_ = 0, beeps_ = 0;
  std::chrono::microseconds slept_{0};
  std::vector<std::string> linesLeft_;
  bool closed_ = false;
};

// The visible page of `machine` as 25 rows of UTF-8 text: 80 code page 437
// glyphs each, trailing blanks kept (code 00h shows as a blank).
std::vector<std::string> ScreenTextRows(const platform::Machine& machine);
// The attributes of the visible page as 25 rows of 80 two-digit upper-case
// hex numbers, without separators.
std::vector<std::string> ScreenAttrRows(const platform::Machine& machine);

}  // namespace quillmark::testing
