// Measures Quillmark on a pseudo-terminal as a user meets it, next to a peer
// full-screen input box (dialog --inputbox): per typed character the time
// from the key written to the reply being complete and the bytes of the reply;
// and for Quillmark alone its CPU and wakeups while it waits for a key, its
// CPU during the start-up waits, the time to its first frame, the bytes of a
// full-screen window opening and closing, and its memory at the main menu next
// to the peer's with its box drawn.
//
//   keystroke_bench PROGRAM [--quick]
// --quick shortens the idle and start-up measurements (a smoke run for CI).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pty_session.h"

namespace qb = quillmark::bench;
using namespace std::chrono_literals;

namespace {

constexpr auto kQuiet = 60ms;
const std::string kTyped = "Example Corporation";

struct Typing {
  std::vector<double> latencyMs;
  std::vector<std::size_t> bytes;
};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return values[index];
}

double Mean(const std::vector<std::size_t>& values) {
  double sum = 0;
  for (auto v : values) sum += static_cast<double>(v);
  return sum / static_cast<double>(values.size());
}

// Types `text` a character at a time, `rounds` times; `between` (if any) is
// typed after each round and not measured.
Typing TypeEach(qb::PtySession& session, const std::string& text, int rounds,
                const std::string& between) {
  Typing typing;
  for (int round = 0; round < rounds; ++round) {
    for (char c : text) {
      qb::Reply reply = session.Type(std::string(1, c), kQuiet);
      typing.latencyMs.push_back(std::chrono::duration<double, std::milli>(reply.latency).count());
      typing.bytes.push_back(reply.bytes.size());
    }
    if (!between.empty()) session.Type(between, kQuiet);
  }
  return typing;
}

// The least a terminal must be sent for `keys` characters typed into the name
// field: each character once, and the field's colours (bright yellow on blue)
// once, since the cursor already stands on the cell each character goes to
// and advances with it.
double LeastBytesPerKey(std::size_t keys) {
  const std::string fieldColours = "\x1b[93;44m";
  return static_cast<double>(keys + fieldColours.size()) / static_cast<double>(keys);
}

bool Require(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "keystroke_bench: %s\n", what);
  return ok;
}

void PrintTyping(const char* who, const Typing& typing) {
  std::printf("%-10s p50 %7.3f ms   p99 %7.3f ms   bytes/key mean %6.1f  max %4zu\n", who,
              Percentile(typing.latencyMs, 0.5), Percentile(typing.latencyMs, 0.99),
              Mean(typing.bytes), *std::max_element(typing.bytes.begin(), typing.bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: keystroke_bench PROGRAM [--quick]\n");
    return 2;
  }
  const std::string program = argv[1];
  const bool quick = argc > 2 && std::strcmp(argv[2], "--quick") == 0;
  const auto idle = quick ? 1s : 10s;
  const int rounds = quick ? 1 : 10;
  const std::string ctrlDel = "\x1b[3;5~";  // empties the field for the next round

  // The peer, started first and left waiting with its box drawn, so that the
  // memory of both is taken at one moment: a page of a library both map is
  // then shared, not counted against whichever ran alone.
  qb::PtySession dialog({"dialog", "--inputbox", "Name of Company", "8", "50"});
  dialog.Drain(300ms);

  // Start-up: first frame, CPU through the splash and the title picture.
  qb::PtySession quillmark({program});
  if (!Require(quillmark.WaitFor("Quillmark Version 2.0", 5s), "no splash")) return 1;
  const double firstFrameMs =
      std::chrono::duration<double, std::milli>(quillmark.firstOutput() - quillmark.started())
          .count();
  const qb::ProcessStats atSplash = quillmark.Stats();
  const auto startupWatch = qb::Clock::now();
  if (!quick) {
    if (!Require(quillmark.WaitFor("Welcome to Quillmark", 15s), "no notice after the waits"))
      return 1;
  }
  const double startupSeconds =
      std::chrono::duration<double>(qb::Clock::now() - startupWatch).count();
  const qb::ProcessStats afterWaits = quillmark.Stats();
  if (quick) {
    quillmark.Type(" ", kQuiet);
    quillmark.Type(" ", kQuiet);
    if (!Require(quillmark.WaitFor("Welcome to Quillmark", 5s), "no notice")) return 1;
  }
  quillmark.Drain(kQuiet);

  // A full-screen window opening and closing: the help page.
  quillmark.Type(" ", kQuiet);  // the notice
  if (!Require(quillmark.WaitFor("Main Menu", 5s), "no main menu")) return 1;
  const qb::ProcessStats atMenu = quillmark.Stats();
  const qb::ProcessStats atInputBox = dialog.Stats();
  const std::size_t helpOpen = quillmark.Type("I", kQuiet).bytes.size();
  const std::size_t helpClose = quillmark.Type(" ", kQuiet).bytes.size();

  // Typing into the name field of the first input screen.
  quillmark.Type("E", kQuiet);
  const Typing quillmarkTyping = TypeEach(quillmark, kTyped, rounds, ctrlDel);

  // Waiting for a key.
  const qb::ProcessStats idleStart = quillmark.Stats();
  quillmark.Drain(std::chrono::duration_cast<std::chrono::milliseconds>(idle));
  const qb::ProcessStats idleEnd = quillmark.Stats();

  // The peer, typed into the same way.
  const Typing dialogTyping = TypeEach(dialog, kTyped, rounds, "");

  const double leastMean = LeastBytesPerKey(quillmarkTyping.bytes.size());
  std::printf("typing %zu characters into a field (target: p99 < 1 ms, no slower than the peer)\n",
              quillmarkTyping.bytes.size());
  PrintTyping("quillmark", quillmarkTyping);
  PrintTyping("dialog", dialogTyping);
  std::printf("least a terminal needs: %.1f bytes/key; quillmark %.2fx (target <= 1.2x)\n",
              leastMean, Mean(quillmarkTyping.bytes) / leastMean);
  const double idleCpu = 100.0 * static_cast<double>((idleEnd.cpu - idleStart.cpu).count()) /
                         static_cast<double>(std::chrono::microseconds(idle).count());
  std::printf("waiting for a key %lld s: CPU %.2f %%, wakeups %ld (target 0 %%, none)\n",
              static_cast<long long>(idle.count()), idleCpu,
              idleEnd.contextSwitches - idleStart.contextSwitches);
  if (!quick) {
    std::printf("start-up waits %.1f s: CPU %.2f %% (target < 2 %%)\n", startupSeconds,
                100.0 * static_cast<double>((afterWaits.cpu - atSplash.cpu).count()) /
                    (startupSeconds * 1e6));
  }
  std::printf("first frame after %.1f ms (target < 20 ms)\n", firstFrameMs);
  std::printf(
      "private memory: quillmark %ld KiB (%ld dirty) at the main menu, dialog %ld KiB"
      " (%ld dirty) with its box (target: no more than dialog)\n",
      atMenu.privateKiB, atMenu.privateDirtyKiB, atInputBox.privateKiB, atInputBox.privateDirtyKiB);
  std::printf("peak resident memory: quillmark %ld KiB, dialog %ld KiB\n", idleEnd.peakResidentKiB,
              atInputBox.peakResidentKiB);
  std::printf("full-screen window: %zu bytes to open, %zu to close\n", helpOpen, helpClose);
  return 0;
}
