/*
 * Keeps one line of progress on standard error, redrawn in place by a carriage return and an erase
 * sequence. The member text_ is also the mark that something is drawn: Update fills it, Complain
 * wipes and redraws it around a message, and Finish empties it. These three lock the mutex, so a
 * message and a redraw of the same object do not mix.
 */
#include "cli/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "cli/options.h"

namespace quillmark::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr std::string_view kClearLine = "\r\033[K";

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// `text` cut to stay within one row of the terminal standard error is, and
// short of its last column, where a terminal may wrap: a line that wrapped
// would not be drawn over in place.
std::string_view FittedToTerminal(std::string_view text) {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return text;
  return text.substr(0, std::size_t{size.ws_col} - 1);
}

}  // namespace

std::string CountOf(std::uint64_t count, std::string_view one, std::string_view many) {
  std::string digits = std::to_string(count);
  // Works from the right, so the positions still to come stay valid: 1234567 becomes 1234,567,
  // then 1,234,567. Stopping at 3 keeps 123 from getting a leading comma.
  for (std::size_t at = digits.size(); at > 3;) {
    at -= 3;
    digits.insert(at, ",");
  }
  return digits + " " + std::string(count == 1 || many.empty() ? one : many);
}

std::string StatusText(const Progress& progress, double seconds) {
  std::string text = std::to_string(progress.done) + "/" + std::to_string(progress.total) +
                     " done, " + CountOf(progress.companies, "company", "companies") + ", " +
                     CountOf(progress.years, "year", "years") + " written";
  // Without elapsed time or finished items one of the divisions below would be by zero. With 50 of
  // 200 done in 10 seconds the rate is 5, and 150 / 5 leaves 30 s; rounding up keeps a fraction of
  // a second from showing as 0.
  if (seconds > 0 && progress.done > 0) {
    const double rate = static_cast<double>(progress.done) / seconds;
    const auto left =
        static_cast<long>(std::ceil(static_cast<double>(progress.total - progress.done) / rate));
    text +=
        ", " + std::to_string(static_cast<long>(rate)) + "/s, " + std::to_string(left) + " s left";
  }
  return text;
}

StatusLine::StatusLine(bool shown) : shown_(shown), start_(std::chrono::steady_clock::now()) {}

void StatusLine::Update(const Progress& progress) {
  if (!shown_) return;
  const std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // An update that comes too soon is dropped, not queued. An empty text_ lets the first one
  // through at once.
  if (!text_.empty() && now - drawn_ < kRedrawInterval) return;
  drawn_ = now;
  text_ = StatusText(progress, std::chrono::duration<double>(now - start_).count());
  Draw();
}

void StatusLine::Complain(std::string_view line) {
  const std::lock_guard lock(mutex_);
  if (!text_.empty()) Write(kClearLine);
  cli::Complain(line);
  if (!text_.empty()) Draw();
}

void StatusLine::Finish() {
  const std::lock_guard lock(mutex_);
  if (!text_.empty()) Write(kClearLine);
  text_.clear();
  std::fflush(stderr);
}

// Called with mutex_ held, so it must not lock it again.
void StatusLine::Draw() {
  Write(kClearLine);
  Write(FittedToTerminal(text_));
  std::fflush(stderr);
}

}  // namespace quillmark::cli
