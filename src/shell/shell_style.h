// What the shell's windows have in common: the colours of its framed windows
// and the prompt of a wait for any key.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillmark::shell {

inline constexpr std::uint8_t kWhiteOnBlue = 0x1F;
inline constexpr std::uint8_t kYellowOnBlue = 0x1E;

inline constexpr std::string_view kKeyPrompt = "< Press Any Key To Continue >";

}  // namespace quillmark::shell
