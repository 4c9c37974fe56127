// The import command: company files from the SEC's companyfacts documents,
// their bulk zip archive and spreadsheets.
//
//   quillmark import [-d DIR] [--year Y | --years A-B] [--ticker T]
//                    [--tickers FILE] [--price P] [--prices FILE] [--force]
//                    [-j N] [--quiet] [-v] [--from companyfacts|csv] FILE...
//
// Each FILE is told by its content (a zip archive's signature, a JSON object,
// else text) or as --from says. A companyfacts document gives
// one company file per fiscal year (see SelectFiscalYears), a spreadsheet one
// per row (see ReadSpreadsheet); each goes into DIR as TICKER-YYYY.qmk,
// CIK##########-YYYY.qmk or the row's name, through the careful writer, with
// its currency and source, and is read back as a company file before it
// counts as written. A file of an earlier run with other contents is
// replaced only with --force; one with the same contents is left alone and
// counted unchanged. A second source of one run for a file name is refused,
// naming both: a run never replaces what it wrote. An archive's members are
// read in place on N threads (default: the machine's cores). Every year or
// document skipped or refused gets one line on standard error naming it,
// and so does a document or spreadsheet named that gives nothing (an
// archive's such members are counted, and named with -v); with -v each file
// written gets a line on standard output with the tag each field came from.
// The last line on standard output counts the companies and the years
// written, unchanged, skipped and refused, and what gave nothing. Exit code:
// kExitSuccess when nothing was refused and every source named gave
// something, kExitFailure otherwise (what could be imported still is),
// kExitUsage for a usage error.
#pragma once

#include "cli/options.h"

namespace quillmark::cli {

extern const CommandHelp kImportHelp;

// argv[0] is the command's name; the options and files follow.
int ImportCommand(int argc, char* argv[]);

}  // namespace quillmark::cli
