// The start-up splash window and the full-screen title picture.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace quillmark::shell {

// 25 x 80 cells, character then attribute, as in text screen memory.
extern const std::array<std::uint8_t, platform::kPageBytes> TitlePicture;

// Polls the keyboard until a key waits or `limit` passes have been counted.
void WaitKeyOrCount(int limit);
void ShowSplash();

}  // namespace quillmark::shell
