#include "cli/options.h"

#include <getopt.h>

#include <algorithm>

namespace quillmark::cli {

namespace {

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
      const std::string culprit = Quoted(Culprit(argv, optind, optopt));
      parsed.error =
          valueNotTaken ? "option " + culprit + " takes no value" : "unknown option " + culprit;
      return parsed;
    }
    if (c == ':') {
      parsed.error = "option " + Quoted(Culprit(argv, optind, optopt)) + " needs a value";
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

std::string HelpText(const CommandHelp& help) {
  std::string text = "usage: quillmark ";
  text += help.synopsis;
  text += "\n\n";
  text += help.summary;
  text += ".\n\n";
  text += help.options;
  if (!help.fileOptions.empty()) {
    text += '\n';
    text += help.fileOptions;
  }
  if (!help.moreOptions.empty()) {
    text += '\n';
    text += help.moreOptions;
  }
  return text;
}

}  // namespace quillmark::cli
