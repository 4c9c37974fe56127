// Measures Quillmark on a pseudo-terminal as a user meets it, next to a peer
// full-screen input box (dialog --inputbox): per typed character the time
// from the key written to the reply being complete and the bytes of the reply;
// and for Quillmark alone its CPU and wakeups while it waits for a key, its
// CPU during the start-up waits, the time to its first frame, the bytes of a
// full-screen window opening and closing, and its memory at the main menu next
// to the peer's with its box drawn. Then, beside the peer and (if given) a
// baseline build of Quillmark, where the private dirty memory is (the
// program's own data, heap, stack, each library's relocated data), the time
// from exec to the first whole frame and the time of `--version`.
//
//   keystroke_bench PROGRAM [--quick] [--baseline OTHER_PROGRAM]
// --quick shortens the idle and start-up measurements (a smoke run for CI).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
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

// What a process's private dirty memory belongs to. The first mapping is
// the program's file (it is mapped lowest); an anonymous mapping right
// after a file's writable one is that file's zero-filled data.
constexpr const char* kMemoryGroups[] = {"the program's own data",
                                         "heap",
                                         "stack",
                                         "C++ runtime (libstdc++, libgcc_s)",
                                         "curses (libncursesw, libtinfo)",
                                         "C library and loader (libc, libm, ld.so)",
                                         "other files",
                                         "other anonymous memory"};

std::string GroupOf(const std::string& path, const std::string& program) {
  if (path == program) return kMemoryGroups[0];
  if (path == "[heap]") return kMemoryGroups[1];
  if (path == "[stack]") return kMemoryGroups[2];
  if (path.empty() || path.front() == '[') return kMemoryGroups[7];
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const char* prefix : {"libstdc++.", "libgcc_s."}) {
    if (name.rfind(prefix, 0) == 0) return kMemoryGroups[3];
  }
  for (const char* prefix : {"libncursesw.", "libtinfo."}) {
    if (name.rfind(prefix, 0) == 0) return kMemoryGroups[4];
  }
  for (const char* prefix : {"libc.", "libm.", "ld-linux"}) {
    if (name.rfind(prefix, 0) == 0) return kMemoryGroups[5];
  }
  return kMemoryGroups[6];
}

std::map<std::string, long> DirtyByGroup(const qb::PtySession& session) {
  std::map<std::string, long> groups;
  const std::vector<qb::Mapping> mappings = session.Mappings();
  const qb::Mapping* previous = nullptr;
  std::string previousGroup;
  for (const qb::Mapping& mapping : mappings) {
    std::string group = GroupOf(mapping.path, mappings.front().path);
    const bool dataOfFile = previous != nullptr && mapping.path.empty() &&
                            mapping.start == previous->end && !previous->path.empty() &&
                            previous->path.front() != '[' && previous->permissions[1] == 'w';
    if (dataOfFile) group = previousGroup;
    groups[group] += mapping.privateDirtyKiB;
    previous = &mapping;
    previousGroup = group;
  }
  return groups;
}

struct Contender {
  std::string name;
  std::vector<std::string> argv;  // the full-screen program; none for the libraries alone
  std::string firstFrameText;     // the last text of its first whole frame
  std::string versionProgram;     // what answers --version
};

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

std::string Milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.2f ms", ms);
  return text;
}

// Wall time of `argv` run to its end, its output thrown away.
double RunMs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = qb::Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  waitpid(pid, nullptr, 0);
  return std::chrono::duration<double, std::milli>(qb::Clock::now() - start).count();
}

// Exec to first whole frame and --version, each contender in turn in every
// round, so that a drift of the machine's speed is shared.
void CompareStartUp(const std::vector<Contender>& contenders, int rounds) {
  std::vector<std::vector<double>> frame(contenders.size()), version(contenders.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      if (contenders[i].argv.empty()) continue;
      qb::PtySession session(contenders[i].argv);
      if (session.WaitFor(contenders[i].firstFrameText, 5s)) {
        session.Drain(kQuiet);
        frame[i].push_back(
            std::chrono::duration<double, std::milli>(session.lastRead() - session.started())
                .count());
      }
    }
    for (int again = 0; again < 10; ++again) {
      for (std::size_t i = 0; i < contenders.size(); ++i)
        version[i].push_back(RunMs({contenders[i].versionProgram, "--version"}));
    }
  }
  const double peerVersion = Median(version.back());
  std::printf("start-up, medians of %d rounds (target: no slower than dialog)\n", rounds);
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    const std::string firstFrame =
        contenders[i].argv.empty() ? std::string(35, ' ')
        : frame[i].empty()         ? "no first frame" + std::string(21, ' ')
                                   : "exec to first whole frame " + Milliseconds(Median(frame[i]));
    std::printf("  %-10s %s   --version %6.3f ms (%.2fx dialog)\n", contenders[i].name.c_str(),
                firstFrame.c_str(), Median(version[i]), Median(version[i]) / peerVersion);
  }
}

void PrintMemory(const std::vector<std::string>& names,
                 const std::vector<std::map<std::string, long>>& groups) {
  std::printf("private dirty memory (KiB) at the main menu, dialog with its box:\n  %-42s", "");
  for (const std::string& name : names) std::printf("%10s", name.c_str());
  std::printf("\n");
  std::vector<long> totals(names.size());
  for (const char* group : kMemoryGroups) {
    std::printf("  %-42s", group);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto found = groups[i].find(group);
      const long kib = found == groups[i].end() ? 0 : found->second;
      totals[i] += kib;
      std::printf("%10ld", kib);
    }
    std::printf("\n");
  }
  std::printf("  %-42s", "total");
  for (long total : totals) std::printf("%10ld", total);
  std::printf("\n");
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
    std::fprintf(stderr, "usage: keystroke_bench PROGRAM [--quick] [--baseline OTHER]\n");
    return 2;
  }
  const std::string program = argv[1];
  bool quick = false;
  std::string baseline;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) {
      baseline = argv[++i];
    } else {
      std::fprintf(stderr, "usage: keystroke_bench PROGRAM [--quick] [--baseline OTHER]\n");
      return 2;
    }
  }
  const auto idle = quick ? 1s : 10s;
  const int rounds = quick ? 1 : 10;
  const std::string ctrlDel = "\x1b[3;5~";  // empties the field for the next round

  // The peer, started first and left waiting with its box drawn, so that the
  // memory of both is taken at one moment: a page of a library both map is
  // then shared, not counted against whichever ran alone.
  qb::PtySession dialog({"dialog", "--inputbox", "Name of Company", "8", "50"});
  dialog.Drain(300ms);
  // The baseline, taken to its main menu by keys, without the start-up waits.
  std::optional<qb::PtySession> before;
  if (!baseline.empty()) {
    before.emplace(std::vector<std::string>{baseline});
    const bool atMenu =
        before->WaitFor("Quillmark Version 2.0", 5s) &&
        (before->Type(" ", kQuiet), before->Type(" ", kQuiet),
         before->WaitFor("Welcome to Quillmark", 5s)) &&
        (before->Drain(kQuiet), before->Type(" ", kQuiet), before->WaitFor("Main Menu", 5s));
    if (!Require(atMenu, "the baseline did not reach its main menu")) return 1;
  }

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
  std::vector<std::string> names = {"quillmark"};
  std::vector<std::map<std::string, long>> memory = {DirtyByGroup(quillmark)};
  if (before) {
    names.emplace_back("baseline");
    memory.push_back(DirtyByGroup(*before));
    before.reset();
  }
  names.emplace_back("dialog");
  memory.push_back(DirtyByGroup(dialog));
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
  PrintMemory(names, memory);

  std::vector<Contender> contenders = {{"quillmark", {program}, "Quillmark Version 2.0", program}};
  if (!baseline.empty()) {
    contenders.push_back({"baseline", {baseline}, "Quillmark Version 2.0", baseline});
  }
  // The libraries alone: what of --version the program's own start does not add.
  contenders.push_back({"libraries", {}, "", QUILLMARK_LIBRARIES_ONLY});
  contenders.push_back({"dialog",
                        {"dialog", "--inputbox", "Name of Company", "8", "50"},
                        "Name of Company",
                        "dialog"});
  CompareStartUp(contenders, quick ? 2 : 20);
  return 0;
}
