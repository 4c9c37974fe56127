// The compare command: the figures of several company files side by side.
//
//   quillmark compare [--figures LIST] [-w N] [-C WHEN] [SCREEN] FILE.qmk...
//
// A table on standard output (see CompareTable): one row per figure, the
// report's in report order or those LIST names (comma-separated, in the order
// given); one column per file in the order given, headed by the company's
// ticker (its name when it has none, the file's name when it has neither) and
// its data date; then the median of the row and its bar chart. The number
// texts are the report screen's, a value of 1000 or more shortened (see
// ShortFigureText; the median and the chart use the exact values); a figure
// made from a blank input figure (not available) or whose zero guard's 0
// stands for no value (FigureResult::noValue) reads "-" and an overflow
// "Overflow", and none of them enters the median or the chart. Above the
// table a line names the companies' currency when a file names one ("Money
// in EUR"); companies in more than one currency are listed by currency
// there, and no median is taken across them (every median reads "-"). LIST names
// figures by their public or short names, without regard to case, blanks
// allowed after the commas. The table fits N columns, else the terminal's
// width when standard output is one, else 80. On a terminal it is coloured
// (see UseColour) and paged when longer than the screen; bars are drawn with
// blocks when the locale is UTF-8, with "#" otherwise. A file that cannot be
// read or is refused is told in one line on standard error, naming it and
// the reason; the others are still compared. Exit code: kExitSuccess,
// kExitFailure when any file failed or the output could not be written,
// kExitUsage for a usage error.
#pragma once

#include "cli/options.h"

namespace quillmark::cli {

extern const CommandHelp kCompareHelp;

// argv[0] is the command's name; the options and files follow.
int CompareCommand(int argc, char* argv[]);

}  // namespace quillmark::cli
