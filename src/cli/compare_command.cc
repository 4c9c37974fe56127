#include "cli/compare_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "analysis/figure_table.h"
#include "cli/company_input.h"
#include "cli/compare_table.h"
#include "cli/median.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/screening.h"
#include "cli/terminal_output.h"

namespace quillmark::cli {
namespace {

using analysis::Figure;
using analysis::FigureResult;

constexpr OptionSpec kFiguresOption{"figures", 'F', true};
constexpr OptionSpec kWidthOption{"width", 'w', true};
constexpr OptionSpec kColorOption{"color", 'C', true};
constexpr std::array kCompareOptions = {kFiguresOption, kWidthOption, kColorOption, kWhereOption,
                                        kSortOption,    kTopOption,   kHelpOption};

constexpr int kUnknownWidth = 80;  // of output that is not a terminal
constexpr std::string_view kGuardedText = "-";

struct FigureChoice {
  std::vector<const Figure*> figures;
  std::optional<std::string> unknown;  // a name that is no figure's
};

FigureChoice ChosenFigures(const std::optional<std::string>& list) {
  FigureChoice choice;
  if (!list) {
    for (const Figure& figure : analysis::kFigures) choice.figures.push_back(&figure);
    return choice;
  }
  std::string_view rest = *list;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    const auto named = std::find_if(analysis::kFigures.begin(), analysis::kFigures.end(),
                                    [name](const Figure& figure) { return figure.name == name; });
    if (named == analysis::kFigures.end()) {
      choice.unknown = std::string(name);
      return choice;
    }
    choice.figures.push_back(&*named);
    if (comma == std::string_view::npos) return choice;
    rest.remove_prefix(comma + 1);
  }
}

std::optional<int> PositiveNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number <= 0) return std::nullopt;
  return number;
}

CompareCell CellOf(const FigureResult& result) {
  if (result.guarded) return {std::string(kGuardedText), std::nullopt};
  const std::string text = analysis::FigureText(result.value, 0);
  if (result.value.IsOverflow()) return {text, std::nullopt};
  return {text, result.value};
}

CompareCell MedianCell(const std::vector<CompareCell>& cells) {
  std::vector<Real> values;
  for (const CompareCell& cell : cells) {
    if (cell.value) values.push_back(*cell.value);
  }
  const std::optional<Real> median = Median(values);
  if (!median) return {std::string(kGuardedText), std::nullopt};
  return CellOf({*median});
}

CompareColumn ColumnOf(const analysis::CompanyRecord& record, const std::string& fileName) {
  std::string heading = !record.Ticker.empty()        ? record.Ticker
                        : !record.CompanyName.empty() ? record.CompanyName
                                                      : InputName(fileName);
  return {heading, record.DataDate};
}

}  // namespace

int CompareCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kCompareOptions);
  if (parsed.error) return UsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage();
  const FigureChoice choice = ChosenFigures(LastValue(parsed, kFiguresOption.shortName));
  if (choice.unknown) return UsageError("unknown figure '" + *choice.unknown + "'");
  const std::optional<std::string> widthText = LastValue(parsed, kWidthOption.shortName);
  const std::optional<int> width = widthText ? PositiveNumber(*widthText) : std::nullopt;
  if (widthText && !width) return UsageError("invalid width '" + *widthText + "'");
  const std::string colourText = LastValue(parsed, kColorOption.shortName).value_or("auto");
  const std::optional<ColourMode> colourMode = ParseColourMode(colourText);
  if (!colourMode) {
    return UsageError("unknown colour choice '" + colourText + "' (auto, always or never)");
  }
  Reading<Screen> screen = ReadScreen(parsed);
  if (!screen.value) return UsageError(screen.error);
  if (parsed.operands.empty()) return UsageError("compare: no company file named");

  std::vector<CompareColumn> columns;
  std::vector<CompareRow> rows;
  for (const Figure* figure : choice.figures) rows.push_back({std::string(figure->label), {}, {}});
  CompanyScreen screened(std::move(*screen.value), [&](const CompanyInput& company) {
    columns.push_back(ColumnOf(company.record, company.name));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].cells.push_back(CellOf(choice.figures[i]->compute(company.record)));
    }
  });
  bool anyRead = false;
  const bool allRead = ForEachCompany(parsed.operands, [&](const CompanyInput& company) {
    anyRead = true;
    screened.Add(company);
  });
  if (!anyRead) return kExitFailure;
  screened.Finish();
  for (CompareRow& row : rows) row.median = MedianCell(row.cells);

  const std::optional<TerminalSize> terminal = OutputTerminal();
  const int tableWidth = width.value_or(terminal ? terminal->columns : kUnknownWidth);
  const TableLook look{
      Utf8Output() ? BarGlyphs::kBlocks : BarGlyphs::kHash,
      UseColour(*colourMode, terminal.has_value(), std::getenv("NO_COLOR"), std::getenv("TERM"))};
  const std::string table = CompareTable(columns, rows, tableWidth, look);
  const int lines = static_cast<int>(std::count(table.begin(), table.end(), '\n'));

  std::optional<std::string> writeError;
  {
    const Pager pager(PagerCommand(terminal.has_value(), lines, terminal ? terminal->rows : 0,
                                   std::getenv("PAGER")));
    Output output("");
    output.Write(table);
    writeError = output.Finish();
  }
  if (writeError) {
    Complain("cannot write standard output: " + *writeError);
    return kExitFailure;
  }
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace quillmark::cli
