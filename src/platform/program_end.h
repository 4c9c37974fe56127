// How a run begins and ends.
//
// A program runs inside RunWithBackend, which makes the backend current and
// returns the exit code. EndProgram ends the run from any depth: it unwinds to
// RunWithBackend (no destructor work is skipped, so no heap block is lost),
// which closes the backend, leaving `linesLeft` on the user's normal screen,
// and returns `exitCode`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace quillmark::platform {

inline constexpr int kExitBreak = 130;         // Ctrl-C, the break key
inline constexpr int kExitHeapOverflow = 203;  // a window's buffer could not be had

[[noreturn]] void EndProgram(int exitCode, std::vector<std::string> linesLeft = {});

// Runs `program` on `backend`; a program that returns ends with exit code 0
// and leaves nothing on the screen.
int RunWithBackend(Backend& backend, const std::function<void()>& program);

}  // namespace quillmark::platform
