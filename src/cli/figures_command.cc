/*
 * Prints reference lists of the figures, each built as one string from the analysis tables and
 * shown through ShowPaged. FiguresCommand reads the options and picks a builder: FigureList with
 * labels, formulas and inputs, NameList with the bare names, or InputNameList with the input
 * figures' names. A figure added to the tables appears in the lists without a change here; the
 * headings and the option help are written by hand.
 */
#include "cli/figures_command.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "analysis/growth.h"
#include "base/blanks.h"
#include "cli/paged_text.h"

namespace quillmark::cli {
namespace {

using analysis::Figure;

constexpr OptionSpec kNamesOption{"names", 'n', false};
constexpr OptionSpec kInputsOption{"inputs", 'i', false};
// The help lines below are a separate text, so an option added here needs its line there too.
constexpr std::array kFiguresOptions = {kNamesOption, kInputsOption, kHelpOption};
constexpr std::string_view kFiguresOptionLines =
    "  -n, --names   only the figures' names and short names, one a line\n"
    "  -i, --inputs  only the input figures' names, one a line (--where and --sort\n"
    "                take them beside the figures')\n"
    "  -h, --help    show this text\n";

// Counted from the start of the names, which themselves stand four columns in, so labels start 40
// columns from the edge.
constexpr int kNameColumn = 36;  // where the label starts, after the names
constexpr std::string_view kIndent = "      ";

}  // namespace

const CommandHelp kFiguresHelp = {"figures", "figures [--names | --inputs]",
                                  "Every figure: its names, its label and how it is computed",
                                  kFiguresOptionLines};

namespace {

// figure.inputs is a bit set with one bit per record text. The names come out in record order,
// joined by ", ", and the result is empty when no input bit is set.
std::string InputsOf(const Figure& figure) {
  std::string inputs;
  for (int i = analysis::kFirstFigureText; i < analysis::kRecordTexts; ++i) {
    if ((figure.inputs & analysis::TextBit(i)) == 0) continue;
    inputs += inputs.empty() ? "" : ", ";
    inputs += analysis::kRecordFields[static_cast<std::size_t>(i)].name;
  }
  return inputs;
}

// Only ever lengthens: "ab" at width 4 becomes "ab" and two blanks, while a text longer than the
// width is kept whole.
std::string Padded(std::string text, int width) {
  text.resize(std::max(text.size(), static_cast<std::size_t>(width)), ' ');
  return text;
}

std::string FigureList() {
  std::string text =
      "The figures of the report, in its order: the name scripts and options use\n"
      "(short names in brackets), the label on the report, the formula, and the\n"
      "input figures it is computed from. A figure computed from a blank input\n"
      "figure is not available on the command line.\n";
  for (const Figure& figure : analysis::kFigures) {
    std::string number = std::to_string(figure.number);
    // A one-digit number gets a leading blank, so that names line up under those of two-digit
    // figures.
    if (number.size() < 2) number.insert(0, " ");
    // The line end in front puts a blank line before each entry, the first one included.
    text += '\n' + number + "  ";
    text += Padded(analysis::NamesOf(figure), kNameColumn) + std::string(figure.label) + '\n';
    text += std::string(kIndent) + std::string(figure.formula) + '\n';
    text += std::string(kIndent) + "from " + InputsOf(figure) + '\n';
  }
  text +=
      "\nThe growth figures, after them in exports: each file against the same\n"
      "company's file of a year before (11 to 13 months) or N years before (within\n"
      "a month), among the files read. Not available without that file, without\n"
      "either value, or when the earlier value is zero or negative.\n";
  // Growth figures carry on the report's numbering. The count is raised before it is printed, so
  // after 26 report figures the first one is 27.
  int number = analysis::kReportFigureCount;
  for (const analysis::GrowthFigure& figure : analysis::kGrowthFigures) {
    text += '\n' + std::to_string(++number) + "  ";
    text += Padded(analysis::NamesOf(figure), kNameColumn) + std::string(figure.label) + '\n';
    text += std::string(kIndent) + std::string(figure.formula) + '\n';
  }
  text += "\nThe texts of a company file, by the name exports use, and their labels:\n\n";
  for (const analysis::RecordField& field : analysis::kRecordFields) {
    // Four blanks match the width of the number and its gap above, so names and labels share the
    // same columns.
    text += "    " + Padded(std::string(field.name), kNameColumn) +
            std::string(base::TrimBlanks(field.label)) + '\n';
  }
  return text;
}

std::string NameList() {
  std::string text;
  for (const Figure& figure : analysis::kFigures) {
    text += std::string(figure.name) + '\n';
    for (const std::string_view shortName : figure.shortNames) {
      // Unused places among the short names are empty and would otherwise print as blank lines.
      if (!shortName.empty()) text += std::string(shortName) + '\n';
    }
  }
  for (const analysis::GrowthFigure& figure : analysis::kGrowthFigures) {
    text += std::string(figure.name) + '\n';
    for (const std::string_view shortName : figure.shortNames) {
      if (!shortName.empty()) text += std::string(shortName) + '\n';
    }
  }
  return text;
}

std::string InputNameList() {
  std::string text;
  // Starting at kFirstFigureText leaves out the texts that are not figures, such as the company
  // name.
  for (int i = analysis::kFirstFigureText; i < analysis::kRecordTexts; ++i) {
    text += std::string(analysis::kRecordFields[static_cast<std::size_t>(i)].name) + '\n';
  }
  return text;
}

}  // namespace

// The order of the tests settles mixed requests: a bad option is reported before help is shown,
// help wins over a stray argument, and --inputs wins over --names when both are given.
int FiguresCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kFiguresOptions);
  if (parsed.error) return UsageError(*parsed.error, kFiguresHelp.name);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kFiguresHelp));
  if (!parsed.operands.empty()) {
    return UsageError("unexpected argument " + Quoted(parsed.operands.front()), kFiguresHelp.name);
  }
  if (WasGiven(parsed, kInputsOption.shortName)) return ShowPaged(InputNameList());
  return ShowPaged(WasGiven(parsed, kNamesOption.shortName) ? NameList() : FigureList());
}

}  // namespace quillmark::cli
