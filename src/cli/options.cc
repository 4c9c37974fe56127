/*
 * Turns a command's option table into the two forms getopt_long takes, runs it, and gathers
 * options, operands or the first error in a ParsedOptions, which LastValue and WasGiven then
 * search. getopt_long keeps its state in globals, so two parses must not run at once. The rest
 * lays out help text and prints messages, returning exit codes where a command needs one.
 */
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>

#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "cli/output.h"
#include "platform/quoted_name.h"

namespace quillmark::cli {

namespace {

constexpr std::size_t kHintedNames = 3;

void WriteTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The option a '?' from getopt_long is about, as the user wrote it.
std::string Culprit(char* argv[], int optionIndex, int shortName) {
  // A long option is cut at its '=', so "--colour=red" is reported as "--colour". In a cluster
  // such as "-vz" getopt may not have moved past the word yet, so a short option is named by its
  // letter instead.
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
    // With a null flag getopt_long returns the last field, so "--format x" and "-f x" both arrive
    // as 'f' and the loop needs no separate case for long names.
    longOptions.push_back({spec.longName, spec.takesValue ? required_argument : no_argument,
                           nullptr, spec.shortName});
  }
  // getopt_long finds the end of the table by this all-zero entry; without it, it would read past
  // the vector.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  ParsedOptions parsed;
  // Keeps getopt from printing its own message, as the error is handed back in `parsed.error`.
  opterr = 0;
  // Zero, not 1, makes GNU getopt also forget its place inside a cluster and read a leading '+'
  // again.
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
      // Returning here leaves `operands` empty and `firstOperand` 0, so a caller must look at
      // `error` before using either.
      return parsed;
    }
    if (c == ':') {
      parsed.error = "option " + Quoted(Culprit(argv, optind, optopt)) + " needs a value";
      return parsed;
    }
    // optarg is null for an option without a value, and a std::string must not be built from null.
    parsed.given.push_back({static_cast<char>(c), optarg ? optarg : ""});
  }
  // Valid only once the loop has ended: by then getopt_long has moved the operands to the end of
  // argv. With argc 5 and optind 3 the span holds argv[3] and argv[4].
  parsed.firstOperand = optind;
  parsed.operands = std::span<char* const>(argv + optind, static_cast<std::size_t>(argc - optind));
  return parsed;
}

std::optional<std::string> LastValue(const ParsedOptions& parsed, char shortName) {
  // Searching from the back lets a later option override an earlier one: "-f a -f b" gives "b".
  const auto last =
      std::find_if(parsed.given.rbegin(), parsed.given.rend(),
                   [shortName](const ParsedOptions::Given& g) { return g.shortName == shortName; });
  if (last == parsed.given.rend()) return std::nullopt;
  return last->value;
}

bool WasGiven(const ParsedOptions& parsed, char shortName) {
  // An option without a value is stored with an empty string, which still counts as present here.
  return LastValue(parsed, shortName).has_value();
}

std::string HelpText(const CommandHelp& help) {
  std::string text = "usage: quillmark ";
  text += help.synopsis;
  text += "\n\n";
  text += help.summary;
  text += ".\n\n";
  // Each option line brings its own line end, so the single '\n' below is enough for a blank line
  // before the shared group.
  text += help.options;
  if (!help.moreOptions.empty()) {
    text += '\n';
    text += help.moreOptions;
  }
  return text;
}

int ShowText(std::string_view text) {
  Output output("");
  output.Write(text);
  if (const auto error = output.Finish()) {
    Complain("cannot write standard output: " + *error);
    return kExitFailure;
  }
  return kExitSuccess;
}

int ShowUsage(std::string_view usage) { return ShowText(usage); }

int UsageError(std::string_view line, std::string_view usage) {
  Complain(line);
  WriteTo(stderr, usage);
  return kExitUsage;
}

int UsageErrorLine(std::string_view line) {
  Complain(line);
  return kExitUsage;
}

std::string NearestNamesHint(std::string_view name, bool figuresOnly) {
  if (name.empty()) return "";
  std::vector<std::string> nearest = analysis::NearestNames(
      name, figuresOnly ? std::size_t{analysis::kReportFigureCount + analysis::kGrowthFigureCount +
                                      analysis::kRecordTexts}
                        : kHintedNames);
  // The cut to three comes after the filter, so inputs among the names do not use up places meant
  // for figures.
  if (figuresOnly) {
    // A figure's is "name (short names)"; an input's is its name alone.
    std::erase_if(nearest, [](const std::string& described) {
      const auto named = analysis::FindNamed(described.substr(0, described.find(' ')));
      return !named || named->kind != analysis::NamedValue::Kind::kFigure;
    });
    if (nearest.size() > kHintedNames) nearest.resize(kHintedNames);
  }
  if (nearest.empty()) return "";
  std::string hint = " (did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) hint += i + 1 == nearest.size() ? " or " : ", ";
    hint += nearest[i];
  }
  return hint + "?)";
}

std::string Quoted(std::string_view word) {
  return platform::QuotedName(word, platform::Quoting::kAlways);
}

void Complain(std::string_view line) {
  std::string text = "quillmark: ";
  text += line;
  text += '\n';
  WriteTo(stderr, text);
}

}  // namespace quillmark::cli
