/*
 * Builds the program's messages and sends them out. Errors go straight to standard error behind a
 * common prefix, while text the user asked for goes through Output, so that a failed write becomes
 * an exit code. The usage-error functions return kExitUsage after printing, and the hint and
 * quoting functions just build strings for such lines.
 */
#include "cli/messages.h"

#include <cstdio>
#include <vector>

#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "base/quoted_name.h"
#include "cli/output.h"

namespace quillmark::cli {

namespace {

constexpr std::size_t kHintedNames = 3;

void WriteTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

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

int UsageError(std::string_view line, std::string_view command) {
  Complain(line);
  std::string where = "Try 'quillmark ";
  if (!command.empty()) (where += command) += ' ';
  where += "--help' for more information.\n";
  WriteTo(stderr, where);
  return kExitUsage;
}

int UsageErrorLine(std::string_view line) {
  Complain(line);
  return kExitUsage;
}

std::string NearestNamesHint(std::string_view name, bool figuresOnly) {
  if (name.empty()) return "";
  // With `figuresOnly` many more names are requested than are shown, because inputs are dropped
  // afterwards: if the first three were all inputs, asking for three would leave no hint.
  std::vector<std::string> nearest = analysis::NearestNames(
      name, figuresOnly ? std::size_t{analysis::kReportFigureCount + analysis::kGrowthFigureCount +
                                      analysis::kRecordTexts}
                        : kHintedNames);
  if (figuresOnly) {
    // A figure's is "name (short names)"; an input's is its name alone.
    std::erase_if(nearest, [](const std::string& described) {
      // A name without a space is looked up whole, since find then gives npos and substr takes
      // everything.
      const auto named = analysis::FindNamed(described.substr(0, described.find(' ')));
      return !named || named->kind != analysis::NamedValue::Kind::kFigure;
    });
    if (nearest.size() > kHintedNames) nearest.resize(kHintedNames);
  }
  if (nearest.empty()) return "";
  std::string hint = " (did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    // Three names read "a, b or c", two read "a or b".
    if (i > 0) hint += i + 1 == nearest.size() ? " or " : ", ";
    hint += nearest[i];
  }
  return hint + "?)";
}

std::string Quoted(std::string_view word) { return base::QuotedName(word, base::Quoting::kAlways); }

std::string About(std::string_view name, std::string_view line) {
  std::string text = base::QuotedName(name);
  text += ": ";
  text += line;
  return text;
}

void Complain(std::string_view line) {
  std::string text = "quillmark: ";
  text += line;
  text += '\n';
  WriteTo(stderr, text);
}

}  // namespace quillmark::cli
