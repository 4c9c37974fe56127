// The start-up splash window and the full-screen title picture.
//
// Both are shown for a counted number of keyboard polls, or until a key; on a
// monochrome display the title picture goes to the page that display shows.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace quillmark::shell {

// 25 x 80 cells, character then attribute, as in text screen memory.
extern const std::array<std::uint8_t, platform::kPageBytes> TitlePicture;

// Polls the keyboard until a key waits or `limit` passes have been counted;
// takes no key. Without a key it polls limit + 1 times, and each pass is paced
// so that the wait lasts a real time on a terminal.
void WaitKeyOrCount(std::int16_t limit);

// The splash window (name, display adapter and video mode, credits), then the
// title picture, each until a key or its count of passes; each wait's key
// is taken whole. On return the screen is blank in the start-up attribute,
// the cursor at row 1, column 1, as hidden as it was.
// REQUIRES: the window kit is initialised and no window is open.
void ShowSplash();

}  // namespace quillmark::shell
