// Frames of the terminal backend on a pseudo-terminal: the bytes each frame
// sends and the CPU time it takes, for a typed character (one changed cell in
// a field's colours, the cursor moving on after it), one changed cell away
// from the cursor, one changed row, a full screen of new text (a window
// opening), a full screen where every cell also changes colour (the worst
// case: colours go out for every cell), and a frame with nothing changed.
//
// Targets: a typed character within 40 bytes; any frame under 1 ms of CPU.
// The byte target is checked (the run fails when it is missed); CPU times
// depend on the machine and are only reported.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "support/pty_terminal.h"
#include "terminal/terminal_backend.h"

namespace quillmark::platform {
namespace {

using terminal::TerminalBackend;

constexpr double kTypedCharacterBytes = 40;
bool TargetMissed = false;

// A backend on an 80x25 xterm, showing a screen in several colours.
class Session {
 public:
  Session() {
    TerminalBackend::Options options;
    options.input = terminal_.input();
    options.output = terminal_.output();
    options.terminalType = "xterm-256color";
    std::string error;
    backend_ = TerminalBackend::Open(options, error);
    if (!backend_) {
      std::fprintf(stderr, "terminal_bench: %s\n", error.c_str());
      std::exit(1);
    }
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        Set(row, column, static_cast<char>('a' + (row + column) % 26), row < 3 ? 0x1F : 0x07);
      }
    }
    Present();
    terminal_.Sync();
  }

  void Set(int row, int column, char code, std::uint8_t attribute) {
    // 0-based, as the terminal counts.
    std::uint8_t* cell = machine_.Segment(kColorSegment).Cell(row + 1, column + 1);
    cell[0] = static_cast<std::uint8_t>(code);
    cell[1] = attribute;
  }
  Machine& machine() { return machine_; }
  void Present() { backend_->Present(machine_); }

  // Runs `change` then a frame per iteration; reports the frame's bytes.
  template <typename Change>
  double Measure(benchmark::State& state, Change change) {
    terminal_.Sync();  // what came before is not the frames'
    std::size_t bytes = 0;
    long frames = 0;
    for (auto _ : state) {
      change(frames);
      Present();
      state.PauseTiming();
      bytes += terminal_.Sync().size();
      ++frames;
      state.ResumeTiming();
    }
    const double perFrame =
        frames > 0 ? static_cast<double>(bytes) / static_cast<double>(frames) : 0;
    state.counters["bytes/frame"] = perFrame;
    return perFrame;
  }

 private:
  testing::PtyTerminal terminal_;
  Machine machine_;
  std::unique_ptr<TerminalBackend> backend_;
};

void TypedCharacter(benchmark::State& state) {
  Session session;
  constexpr int kRow = 4, kFirst = 20, kWidth = 40;
  for (int column = kFirst; column < kFirst + kWidth; ++column)
    session.Set(kRow, column, ' ', 0x1E);
  session.machine().SetCursorPosition(kRow, kFirst);
  session.Present();
  const double bytes = session.Measure(state, [&](long frame) {
    // Along the field and back to its start, a different letter each time.
    const int column = kFirst + static_cast<int>(frame % kWidth);
    session.Set(kRow, column, static_cast<char>('A' + (frame / kWidth) % 26), 0x1E);
    session.machine().SetCursorPosition(kRow, kFirst + static_cast<int>((frame + 1) % kWidth));
  });
  if (bytes > kTypedCharacterBytes) {
    TargetMissed = true;
    state.SkipWithError("a typed character costs more than 40 bytes");
  }
}
BENCHMARK(TypedCharacter);

void OneCellAwayFromTheCursor(benchmark::State& state) {
  Session session;
  session.Measure(state, [&](long frame) { session.Set(12, 40, frame % 2 ? 'X' : 'O', 0x4E); });
}
BENCHMARK(OneCellAwayFromTheCursor);

void OneRow(benchmark::State& state) {
  Session session;
  session.Measure(state, [&](long frame) {
    for (int column = 0; column < kScreenColumns; ++column) {
      session.Set(10, column, static_cast<char>('A' + (column + frame) % 26), 0x70);
    }
  });
}
BENCHMARK(OneRow);

void FullScreenText(benchmark::State& state) {
  Session session;
  session.Measure(state, [&](long frame) {
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const bool border = row == 0 || row == kScreenRows - 1 || column == 0 || column == 79;
        // Two unrelated texts in turn, so that no part of a row reappears shifted.
        const int letter = frame % 2 ? (row + column) % 26 : (row * 7 + column * 3) % 26;
        session.Set(row, column,
                    border ? '\xCD' : static_cast<char>((frame % 2 ? 'a' : 'A') + letter),
                    border ? 0x1F : 0x1E);
      }
    }
  });
}
BENCHMARK(FullScreenText);

void FullScreenEveryCellRecoloured(benchmark::State& state) {
  Session session;
  session.Measure(state, [&](long frame) {
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const auto attribute = static_cast<std::uint8_t>((row * 16 + column + frame) % 128);
        session.Set(row, column, static_cast<char>(0xB0 + (column + frame) % 48), attribute);
      }
    }
  });
}
BENCHMARK(FullScreenEveryCellRecoloured);

void NothingChanged(benchmark::State& state) {
  Session session;
  session.Measure(state, [](long) {});
}
BENCHMARK(NothingChanged);

}  // namespace
}  // namespace quillmark::platform

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return quillmark::platform::TargetMissed ? 1 : 0;
}
