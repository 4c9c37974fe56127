/*
 * Checks the whole command line before it opens a company file, then reads the files into a
 * CompanySet and passes them through the filter. Each company the filter lets through adds one
 * column, one currency and one cell to every row, so position i means the same company in all of
 * these. Currencies and medians are worked out only after the filter has finished, since they
 * depend on which companies are left. The finished text goes out in one piece through ShowPaged.
 */
#include "cli/compare_command.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "analysis/growth.h"
#include "base/blanks.h"
#include "base/whole_number.h"
#include "cli/company_filter.h"
#include "cli/company_input.h"
#include "cli/company_set.h"
#include "cli/compare_table.h"
#include "cli/median.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/paged_text.h"
#include "cli/short_number.h"
#include "cli/terminal_output.h"

namespace quillmark::cli {
namespace {

using analysis::Figure;
using analysis::FigureResult;

constexpr OptionSpec kFiguresOption{"figures", 'F', true};
constexpr OptionSpec kWidthOption{"width", 'w', true};
constexpr OptionSpec kColorOption{"color", 'C', true};
constexpr std::array kCompareOptions = {
    kFiguresOption, kWidthOption, kColorOption, kRecursiveOption, kFilesFromOption, kNullOption,
    kLatestOption,  kWhereOption, kSortOption,  kTopOption,       kHelpOption};
constexpr std::string_view kCompareOptionLines =
    "  -F, --figures LIST  only these figures, in this order: names or short names,\n"
    "                      comma-separated ('quillmark figures' lists them)\n"
    "  -w, --width N       fit N columns (default: the terminal's width, else 80)\n"
    "  -C, --color WHEN    auto|always|never (auto, the default: on a terminal)\n"
    "  -h, --help          show this text\n";

}  // namespace

const CommandHelp kCompareHelp = {"compare",
                                  "compare [--figures LIST] [-w N] [-C WHEN] [SCREEN] FILE.qmk...",
                                  "The files' figures side by side, with their median and a chart",
                                  kCompareOptionLines,
                                  kFilterOptionLines,
                                  kCompanyFilesOptionLines};

namespace {

int CompareUsageError(std::string_view line) { return UsageError(line, kCompareHelp.name); }

constexpr std::string_view kMissingText = "-";

// A row of the table: a report figure or a growth figure.
struct ChosenFigure {
  const Figure* figure = nullptr;  // none for a growth figure
  // Read only when `figure` is null; for a report figure it stays 0 and means nothing.
  std::size_t growth = 0;          // its kGrowthFigures index
  std::string_view Label() const {
    return figure != nullptr ? figure->label : analysis::kGrowthFigures[growth].label;
  }
};

struct FigureChoice {
  std::vector<ChosenFigure> figures;
  std::optional<std::string> unknown;  // a name that is no figure's
};

// Without a list the report figures are chosen, and no growth figures. With one, names are taken
// from left to right and the first unknown name ends the search, so `figures` may then be half
// filled and the caller must look at `unknown` first. A name given twice makes two rows.
FigureChoice ChosenFigures(const std::optional<std::string>& list) {
  using Kind = analysis::NamedValue::Kind;
  FigureChoice choice;
  if (!list) {
    for (const Figure& figure : analysis::kFigures) choice.figures.push_back({&figure});
    return choice;
  }
  std::string_view rest = *list;
  while (true) {
    const std::size_t comma = rest.find(',');
    // At the last name there is no comma, and substr with npos takes all that is left.
    const std::string_view name = base::TrimBlanks(rest.substr(0, comma));
    const std::optional<analysis::NamedValue> named = analysis::FindNamed(name);
    // Names of texts are known to FindNamed too, but a text has no number to compare, so they are
    // refused like unknown names.
    if (!named || named->kind == Kind::kText) {
      choice.unknown = std::string(name);
      return choice;
    }
    const auto index = static_cast<std::size_t>(named->index);
    choice.figures.push_back(named->kind == Kind::kFigure ? ChosenFigure{&analysis::kFigures[index]}
                                                          : ChosenFigure{nullptr, index});
    if (comma == std::string_view::npos) return choice;
    rest.remove_prefix(comma + 1);
  }
}

std::optional<int> PositiveNumber(std::string_view text) {
  // Zero and negative numbers are refused here as well as text that is no number, so a table never
  // gets a given width below 1.
  const std::optional<int> number = base::WholeNumber<int>(text);
  if (!number || *number <= 0) return std::nullopt;
  return number;
}

// A figure without a value (ShownFigure's noValue) reads "-"; the cell keeps
// the exact value that the median and the chart use.
CompareCell CellOf(const FigureResult& result) {
  // The missing value is tested first, because the number beside it is then only a placeholder. An
  // overflow keeps its text but gives up its value, which is what keeps it out of the median and
  // the bars.
  if (result.noValue) return {std::string(kMissingText), std::nullopt};
  if (result.value.IsOverflow()) return {analysis::FigureText(result.value, 0), std::nullopt};
  return {ShortFigureText(result.value), result.value};
}

CompareCell FigureCell(const Figure& figure, const CompanyInput& company) {
  return CellOf(analysis::ShownFigure(figure, company.record, company.blanks));
}

CompareCell GrowthCell(std::size_t index, const CompanyInput& company) {
  // A company without growth figures and a single growth figure that is missing end in the same
  // cell; the empty Real is never shown.
  if (company.growth == nullptr || !(*company.growth)[index]) return CellOf({Real(), true});
  return CellOf({*(*company.growth)[index], false});
}

CompareCell MedianCell(const std::vector<CompareCell>& cells) {
  std::vector<Real> values;
  for (const CompareCell& cell : cells) {
    if (cell.value) values.push_back(*cell.value);
  }
  const std::optional<Real> median = Median(values);
  if (!median) return {std::string(kMissingText), std::nullopt};
  // The median takes the same path as the cells, so it is shortened in the same way, and a median
  // that overflows shows as text without a value.
  return CellOf({*median});
}

CompareColumn ColumnOf(const analysis::CompanyRecord& record, const std::string& fileName) {
  // A ticker must stay whole, so a chart field too narrow for it gets a number instead; names may
  // be cut to fit.
  if (!record.Ticker.empty()) return {record.Ticker, record.DataDate, /*cuttable=*/false};
  return {record.CompanyName.empty() ? InputName(fileName) : record.CompanyName, record.DataDate,
          /*cuttable=*/true};
}

// The line above the table about the companies' currencies: none when no
// file names one (each is then in US dollars); "Money in CNY" when they
// share one; when they differ, each currency with its companies' headings,
// as no median is taken across them.
struct CurrencyNote {
  std::string line;
  bool mixed = false;
};

CurrencyNote NoteOfCurrencies(const std::vector<std::string>& currencies, bool anyStated,
                              const std::vector<CompareColumn>& columns) {
  std::vector<std::string> distinct;
  for (const std::string& currency : currencies) {
    if (std::find(distinct.begin(), distinct.end(), currency) == distinct.end()) {
      distinct.push_back(currency);
    }
  }
  if (distinct.size() == 1)
    return {anyStated ? "Money in " + distinct.front() + "\n\n" : "", false};
  std::string line = "Money in more than one currency, so no median:";
  for (const std::string& currency : distinct) {
    // Comparing addresses tells the first entry without a counter, as the loop runs over
    // references into `distinct`.
    line += (&currency == &distinct.front() ? " " : "; ") + currency + " (";
    bool first = true;
    for (std::size_t i = 0; i < currencies.size(); ++i) {
      if (currencies[i] != currency) continue;
      // Currencies USD, EUR, USD under the headings A, B, C give "USD (A, C); EUR (B)", in the
      // order in which each currency first appears.
      line += (first ? "" : ", ") + columns[i].heading;
      first = false;
    }
    line += ")";
  }
  return {line + "\n\n", true};
}

}  // namespace

int CompareCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kCompareOptions);
  if (parsed.error) return CompareUsageError(*parsed.error);
  // Help is answered before the option values are looked at, so a wrong figure name or width
  // beside it does not matter.
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kCompareHelp));
  const FigureChoice choice = ChosenFigures(LastValue(parsed, kFiguresOption.shortName));
  if (choice.unknown) {
    const std::string hint = NearestNamesHint(*choice.unknown, /*figuresOnly=*/true);
    return UsageErrorLine("unknown figure " + Quoted(*choice.unknown) +
                          (hint.empty() ? " ('quillmark figures' lists them)" : hint));
  }
  const std::optional<std::string> widthText = LastValue(parsed, kWidthOption.shortName);
  const std::optional<int> width = widthText ? PositiveNumber(*widthText) : std::nullopt;
  // A width that was given but is invalid must be told apart from one not given, which falls back
  // to the terminal's width; hence the test of both.
  if (widthText && !width) return CompareUsageError("invalid width " + Quoted(*widthText));
  const std::string colourText = LastValue(parsed, kColorOption.shortName).value_or("auto");
  const std::optional<ColourMode> colourMode = ParseColourMode(colourText);
  if (!colourMode) {
    return CompareUsageError("unknown colour choice " + Quoted(colourText) +
                             " (auto, always or never)");
  }
  Reading<Filter> filter = ReadFilter(parsed);
  if (!filter.value) return UsageErrorLine(filter.error);
  CompanyFilesReading files = ReadCompanyFiles(parsed);
  if (!files.files) return CompareUsageError("compare: " + files.error);

  std::vector<CompareColumn> columns;
  std::vector<CompareRow> rows;
  // The rows are made before any company arrives, in the order of choice.figures, so that row i
  // and figure i belong together in the callback below.
  for (const ChosenFigure& chosen : choice.figures) {
    rows.push_back({std::string(chosen.Label()), {}, {}});
  }
  std::vector<std::string> currencies;
  bool anyStated = false;
  // Copied out now, because the next statement moves the filter away.
  const bool latest = filter.value->latest;
  CompanyFilter filtered(std::move(*filter.value), [&](const CompanyInput& company) {
    columns.push_back(ColumnOf(company.record, company.name));
    currencies.emplace_back(analysis::CurrencyOf(company.origin));
    anyStated = anyStated || company.origin.currency.has_value();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ChosenFigure& chosen = choice.figures[i];
      rows[i].cells.push_back(chosen.figure != nullptr ? FigureCell(*chosen.figure, company)
                                                       : GrowthCell(chosen.growth, company));
    }
  });
  std::vector<std::string> refusals;  // told again after a pager, which hides them
  // This must be set before the CompanySet is built, since its constructor does the reading and
  // reports the refusals.
  files.files->told = &refusals;
  const CompanySet companies(*files.files);
  // When no file was kept there is nothing to compare; the reasons for refused files have already
  // been told.
  if (companies.Empty()) return kExitFailure;
  const bool allRead = companies.AllRead();
  companies.ForEach(latest, [&filtered](const CompanyInput& company) { filtered.Add(company); });
  // The callback fills the columns, cells and currencies, so they are complete only after this
  // call and must not be used earlier.
  filtered.Finish();
  const CurrencyNote note = NoteOfCurrencies(currencies, anyStated, columns);
  // The exact values stay in the cells even when the currencies are mixed, so the bars are still
  // drawn; only the median is withheld.
  for (CompareRow& row : rows) {
    row.median =
        note.mixed ? CompareCell{std::string(kMissingText), std::nullopt} : MedianCell(row.cells);
  }

  const std::optional<TerminalSize> terminal = OutputTerminal();
  // A width given by the user wins over the terminal's, and kUnknownWidth serves when there is
  // neither.
  const int tableWidth = width.value_or(terminal ? terminal->columns : kUnknownWidth);
  const TableLook look{
      Utf8Output() ? BarGlyphs::kBlocks : BarGlyphs::kHash,
      UseColour(*colourMode, terminal.has_value(), std::getenv("NO_COLOR"), std::getenv("TERM"))};
  const std::string table = CompareTable(columns, rows, tableWidth, look);
  if (ShowPaged(note.line + table, refusals) != kExitSuccess) return kExitFailure;
  // The table is shown even if some files failed, but the exit code still tells of them.
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace quillmark::cli
