// Helpers for the window kit's tests: cells of the emulated screen, screens
// filled with a pattern to draw over, and a program run on a started console.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "support/headless_run.h"

namespace quillmark::winkit::testing {

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline Cell CellOf(platform::ConstPageView page, int row, int col) {
  const std::uint8_t* cell = page.Cell(row, col);
  return {cell[0], cell[1]};
}

// The cell as the display shows it now.
inline Cell ScreenCell(int row, int col) {
  return CellOf(platform::TheMachine().VisiblePage(), row, col);
}

using Page = std::vector<std::uint8_t>;
inline Cell CellOf(const Page& page, int row, int col) {
  return CellOf(platform::ConstPageView(page.data()), row, col);
}

using quillmark::testing::PageBytes;
inline Page VisiblePage() { return PageBytes(platform::TheMachine().VisiblePage()); }

struct PlacedCell {
  int row, col;
  Cell cell;
};

// `page` with `changes` made to it.
inline Page PageWith(Page page, const std::vector<PlacedCell>& changes) {
  const platform::PageView view(page.data());
  for (const PlacedCell& c : changes) {
    view.Cell(c.row, c.col)[0] = c.cell.ch;
    view.Cell(c.row, c.col)[1] = c.cell.attr;
  }
  return page;
}

// The visible page equals `before` but for `changes`, which hold.
inline ::testing::AssertionResult PageIsBeforeWith(const Page& before,
                                                   const std::vector<PlacedCell>& changes) {
  const Page expected = PageWith(before, changes);
  const platform::ConstPageView actual = platform::TheMachine().VisiblePage();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell want = CellOf(expected, row, col), got = CellOf(actual, row, col);
      if (want != got) {
        return ::testing::AssertionFailure()
               << "cell (" << row << ", " << col << ") is " << int{got.ch} << "/" << int{got.attr}
               << ", expected " << int{want.ch} << "/" << int{want.attr};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the visible page a random character and attribute, so that a
// cell written, or one put back wrongly, shows.
inline void FillWithPattern(std::mt19937& random) {
  std::uint8_t* page = platform::TheMachine().VisiblePage().bytes();
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < platform::kPageBytes; ++i) page[i] = static_cast<std::uint8_t>(byte(random));
}

inline void FillWithPattern(unsigned seed = 7) {
  std::mt19937 random(seed);
  FillWithPattern(random);
}

// Runs `program` on a fresh machine with the console started, as the program
// itself starts; returns the exit code.
inline int RunOnConsole(quillmark::testing::HeadlessRun& run,
                        const std::function<void()>& program) {
  return run.Run([&] {
    platform::StartConsole();
    program();
  });
}

}  // namespace quillmark::winkit::testing
