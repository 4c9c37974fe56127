#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>

namespace quillmark::cli {

const std::string_view kUsage =
    "usage: quillmark\n"
    "       quillmark report [--format text|csv|json] [-o FILE] FILE.qmk...\n"
    "       quillmark compare [--figures LIST] [--width N] [--color WHEN] FILE.qmk...\n"
    "       quillmark import [-d DIR] [--year Y | --years A-B] [--ticker T] [--tickers FILE]\n"
    "                        [--price P] [--prices FILE] [--force] [-j N] [--quiet] [-v]\n"
    "                        [--from companyfacts|csv] FILE...\n"
    "       quillmark --help | --version\n"
    "\n"
    "Without arguments quillmark is the full-screen program.\n"
    "\n"
    "  report              the 26 figures of each company file (- reads standard input)\n"
    "  -f, --format FORMAT text (the printed report, the default), csv or json\n"
    "  -o, --output FILE   write to FILE, replaced atomically, not to standard output\n"
    "  compare             the files' figures side by side, with their median and a chart\n"
    "  -F, --figures LIST  only these figures, by JSON name, comma-separated\n"
    "  -w, --width N       fit N columns (default: the terminal's width, else 80)\n"
    "  -C, --color WHEN    auto (on a terminal, the default), always or never\n"
    "  import              company files from SEC companyfacts documents, their zip\n"
    "                      archive, or a spreadsheet (CSV); one per company and year\n"
    "  -d, --dir DIR       write into DIR (default: the current directory)\n"
    "  -y, --year Y        only the fiscal years ending in Y; -Y, --years A-B: in A to B\n"
    "  -t, --ticker T      the company's ticker; -T, --tickers FILE: company_tickers.json\n"
    "  -p, --price P       the stock price; -P, --prices FILE: CSV of ticker,date,close\n"
    "  -f, --force         replace files that exist with other contents\n"
    "  -j, --jobs N        read an archive on N threads (default: the cores)\n"
    "  -q, --quiet         no status line; -v, --verbose: list each file's tags\n"
    "  -F, --from KIND     read FILE as companyfacts or csv, whatever it looks like\n"
    "  -h, --help          show this text\n"
    "  -V, --version       show the version\n";

namespace {

void WriteTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The option a '?' from getopt_long is about, as the user wrote it.
std::string Culprit(char* argv[], int optionIndex, int shortName) {
  const std::string_view word = argv[optionIndex - 1];
  if (word.starts_with("--") || shortName == 0) return std::string(word.substr(0, word.find('=')));
  return std::string("-") + static_cast<char>(shortName);
}

}  // namespace

ParsedOptions ParseOptions(int argc, char* argv[], std::span<const OptionSpec> options,
                           bool stopAtOperand) {
  // ':' first: a missing value is told apart from an unknown option; '+'
  // stops at the first operand.
  std::string shortOptions = stopAtOperand ? "+:" : ":";
  std::vector<option> longOptions;
  for (const OptionSpec& spec : options) {
    shortOptions += spec.shortName;
    if (spec.takesValue) shortOptions += ':';
    longOptions.push_back({spec.longName, spec.takesValue ? required_argument : no_argument,
                           nullptr, spec.shortName});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  ParsedOptions parsed;
  opterr = 0;
  optind = 0;  // start afresh, whatever was parsed before
  for (int c;
       (c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr)) != -1;) {
    if (c == '?') {
      // A known long option with a value it does not take comes back as its
      // own letter; an unknown one as 0.
      const bool valueNotTaken =
          optopt != 0 && std::string_view(argv[optind - 1]).starts_with("--");
      parsed.error = valueNotTaken ? "option '" + Culprit(argv, optind, optopt) + "' takes no value"
                                   : "unknown option '" + Culprit(argv, optind, optopt) + "'";
      return parsed;
    }
    if (c == ':') {
      parsed.error = "option '" + Culprit(argv, optind, optopt) + "' needs a value";
      return parsed;
    }
    parsed.given.push_back({static_cast<char>(c), optarg ? optarg : ""});
  }
  parsed.firstOperand = optind;
  parsed.operands = std::span<char* const>(argv + optind, static_cast<std::size_t>(argc - optind));
  return parsed;
}

std::optional<std::string> LastValue(const ParsedOptions& parsed, char shortName) {
  const auto last =
      std::find_if(parsed.given.rbegin(), parsed.given.rend(),
                   [shortName](const ParsedOptions::Given& g) { return g.shortName == shortName; });
  if (last == parsed.given.rend()) return std::nullopt;
  return last->value;
}

bool WasGiven(const ParsedOptions& parsed, char shortName) {
  return LastValue(parsed, shortName).has_value();
}

int ShowUsage() {
  WriteTo(stdout, kUsage);
  return kExitSuccess;
}

int UsageError(std::string_view line) {
  Complain(line);
  WriteTo(stderr, kUsage);
  return kExitUsage;
}

void Complain(std::string_view line) {
  std::string text = "quillmark: ";
  text += line;
  text += '\n';
  WriteTo(stderr, text);
}

}  // namespace quillmark::cli
