// The history command: one company over its years.
//
//   quillmark history [OPTIONS] FILE.qmk...
//   quillmark history [OPTIONS] -d DIR TICKER|CIK...
//
// The files named (or, with -d, the files in DIR of the companies named by
// ticker or CIK) are read as report reads them and grouped by company
// (analysis/company_years.h); each company with a file that has a period
// end gets a table of its years (see HistoryTable), the companies in the
// order of their names. --format csv or json gives instead the long form:
// one row per company, year and figure, with the value and its change from
// the year before in percent.
#pragma once

#include "cli/options.h"

namespace quillmark::cli {

extern const CommandHelp kHistoryHelp;

// argv[0] is the command's name; the options and operands follow.
int HistoryCommand(int argc, char* argv[]);

}  // namespace quillmark::cli
