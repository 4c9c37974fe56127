// The status line of long work, and the lines written around it.
//
// On a terminal (standard error is one and the user did not ask for quiet)
// one line on standard error says how far the work is: items done of all,
// companies and years written, the rate and the time left. It is redrawn at
// most ten times a second, in place, and taken away before any other line
// goes to standard error and at the end; it is cut short of the terminal's
// width, so it never wraps. On a pipe nothing of it is written.
// Every method may be called from several threads at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace quillmark::cli {

struct Progress {
  std::uint64_t done = 0, total = 0;  // items (files, members)
  std::uint64_t companies = 0, years = 0;
};

// "1 company", "1,204 companies": `count` with thousands separators and
// the word it counts (`many` for any count but 1, when given).
std::string CountOf(std::uint64_t count, std::string_view one, std::string_view many = {});

// The status line's text for `progress` after `seconds` of work.
std::string StatusText(const Progress& progress, double seconds);

class StatusLine {
 public:
  explicit StatusLine(bool shown);
  // Redraws the line with `progress`, unless it was drawn less than a tenth
  // of a second ago.
  void Update(const Progress& progress);
  // "quillmark: <line>" on standard error, the status line kept below it.
  void Complain(std::string_view line);
  // Takes the status line away.
  void Finish();

 private:
  void Draw();
  std::mutex mutex_;
  bool shown_;
  std::string text_;  // what is drawn, empty when nothing is
  std::chrono::steady_clock::time_point start_, drawn_;
};

}  // namespace quillmark::cli
