// The report command: the figures of company files, for people, scripts and
// spreadsheets.
//
//   quillmark report [--format FORMAT] [-o FILE] [SCREEN] FILE.qmk...
//
// FORMAT is text, csv, json or sqlite (which needs -o); SCREEN is
// --where, --sort and --top (cli/company_filter.h). Each file is read, reported
// and dropped in the order given, so memory does not grow with the number of
// files; a --sort keeps each company's texts until the end, a --top N at
// most a few times N of them. A file that cannot be read or is
// refused is told in one line on standard error, naming it and the reason;
// the others are still reported. Exit code: kExitSuccess, kExitFailure when
// any file failed or the output could not be written, kExitUsage for a usage
// error.
#pragma once

#include "cli/options.h"

namespace quillmark::cli {

extern const CommandHelp kReportHelp;

// argv[0] is the command's name; the options and files follow.
int ReportCommand(int argc, char* argv[]);

}  // namespace quillmark::cli
