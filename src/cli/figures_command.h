// The figures command: what each figure of the report is.
//
//   quillmark figures [--names]
//
// Lists the 26 figures in report order, each with its public name (the name
// exports, --figures and scripts use), its short names, its label on the
// report, its formula in words and the input figures it is computed from;
// then the public names and labels of the nineteen texts of a company file.
// With --names, only the figures' public and short names, one a line, for
// scripts and shell completion.
#pragma once

#include "cli/options.h"

namespace quillmark::cli {

extern const CommandHelp kFiguresHelp;

// argv[0] is the command's name; the options follow.
int FiguresCommand(int argc, char* argv[]);

}  // namespace quillmark::cli
