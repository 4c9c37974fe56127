// What the command line says: its exit codes, its lines on standard error,
// and text on standard output.
//
// A usage error is told in one line naming the option or argument, followed
// by a line that says where the command's (or the program's) usage is, on
// standard error, and the exit code is kExitUsage; a line that itself says
// how to mend the mistake (an unknown name and the nearest ones) stands
// alone. Every name from outside is quoted (base/quoted_name.h).
#pragma once

#include <string>
#include <string_view>

namespace quillmark::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input could not be read, or the output not written
inline constexpr int kExitUsage = 2;

// Writes `text` to standard output. Returns kExitSuccess, or kExitFailure
// after saying on standard error why it could not be written.
int ShowText(std::string_view text);
// Shows `usage` on standard output, as ShowText does.
int ShowUsage(std::string_view usage);
// Prints "quillmark: <line>" and, as GNU tools do, where the usage is:
// "Try 'quillmark COMMAND --help' for more information." (for `command`, or
// 'quillmark --help' when it is empty) on standard error; returns kExitUsage.
int UsageError(std::string_view line, std::string_view command);
// Prints "quillmark: <line>" alone on standard error; returns kExitUsage. For
// a mistake the line itself shows how to mend.
int UsageErrorLine(std::string_view line);
// " (did you mean price_to_earnings (pe)?)" naming the figure names nearest
// to `name`, and the input names too unless `figuresOnly`; "" when none is
// near.
std::string NearestNamesHint(std::string_view name, bool figuresOnly);
// A word the user gave, in quotes, as a usage error shows it: 'xml'
// (base/quoted_name.h).
std::string Quoted(std::string_view word);
// "<name>: <line>", the form of every line about one input, its name quoted
// as a file name is (base/quoted_name.h).
std::string About(std::string_view name, std::string_view line);
// Prints "quillmark: <line>" on standard error.
void Complain(std::string_view line);

}  // namespace quillmark::cli
