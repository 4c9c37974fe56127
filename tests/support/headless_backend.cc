#include "support/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/program_end.h"

namespace quillmark::testing {

using platform::EndProgram;
using platform::kExitBreak;
using platform::KeyPress;
using platform::kScreenColumns;
using platform::kScreenRows;
using platform::Machine;
using platform::TheMachine;

void HeadlessBackend::Type(std::string_view keys) {
  for (const char c : keys) Type(KeyPress{static_cast<std::uint8_t>(c), 0});
}

void HeadlessBackend::Type(KeyPress key) { script_.push_back(key); }

void HeadlessBackend::TypeNow(KeyPress key) { TheMachine().keyboard().push_back(key); }

void HeadlessBackend::TypeAfterPolls(KeyPress key, int polls) {
  timed_.push_back({key, polls_ + std::max(polls, 1)});
}

void HeadlessBackend::Present(const Machine&) { ++presents_; }

void HeadlessBackend::ReadKeys(Machine& machine, std::chrono::microseconds timeout) {
  if (timeout > std::chrono::microseconds::zero()) {
    slept_ += timeout;
    return;
  }
  // Timed keys in the order they were given, which is the order of their
  // polls when they fall due together.
  auto deliver = [&](auto due) {
    std::erase_if(timed_, [&](const TimedKey& timed) {
      if (!due(timed)) return false;
      machine.keyboard().push_back(timed.key);
      return true;
    });
  };
  if (timeout == std::chrono::microseconds::zero()) {
    ++polls_;
    deliver([&](const TimedKey& timed) { return timed.atPoll <= polls_; });
    return;
  }
  // A blocking read: the earliest timed key comes first, as it would have
  // been typed before the program blocked; otherwise the next scripted key.
  if (!timed_.empty()) {
    const auto earliest =
        std::min_element(timed_.begin(), timed_.end(),
                         [](const TimedKey& a, const TimedKey& b) { return a.atPoll < b.atPoll; });
    const long atPoll = earliest->atPoll;
    bool taken = false;
    deliver([&](const TimedKey& timed) {
      if (taken || timed.atPoll != atPoll) return false;
      taken = true;
      return true;
    });
    return;
  }
  if (!script_.empty()) {
    machine.keyboard().push_back(script_.front());
    script_.pop_front();
    return;
  }
  // The script has run out: the break key. A program that blocks again
  // after it has ignored the break can be given nothing more; end it.
  if (machine.breakRequested) EndProgram(kExitBreak, {"^C"});
  machine.breakRequested = true;
}

void HeadlessBackend::Close(const std::vector<std::string>& linesLeft) {
  linesLeft_ = linesLeft;
  closed_ = true;
}

std::vector<std::string> ScreenTextRows(const Machine& machine) {
  const platform::ConstPageView page = machine.VisiblePage();
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) rows.push_back(page.RowText(row));
  return rows;
}

std::vector<std::string> ScreenAttrRows(const Machine& machine) {
  const platform::ConstPageView page = machine.VisiblePage();
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string hex;
    for (int column = 1; column <= kScreenColumns; ++column) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", page.Cell(row, column)[1]);
      hex += digits;
    }
    rows.push_back(hex);
  }
  return rows;
}

}  // namespace quillmark::testing
