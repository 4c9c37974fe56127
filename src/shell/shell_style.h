// What the shell's windows have in common: the colours of its framed windows
// and the prompt of a wait for any key.
#pragma once

#include <string_view>

#include "winkit/palette.h"

namespace quillmark::shell {

using winkit::kWhiteOnBlue;
using winkit::kYellowOnBlue;

inline constexpr std::string_view kKeyPrompt = "< Press Any Key To Continue >";

}  // namespace quillmark::shell
