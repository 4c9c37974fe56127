/*
 * Turns company files into a history per company and writes it as a table, CSV, JSON or a
 * database. HistoryCommand checks the options, reads the files into a CompanySet and takes its
 * groups of file indices, one group per company. HistoryOf turns a group into a CompanyHistory,
 * the form that the writers share: TableOf passes it to HistoryTable, while LongText and
 * WriteLongDatabase walk it through ForEachLongRow. The rows are picked once, by ChosenRows, and a
 * row's position in that list is its index in the values, changes and growth rates throughout.
 */
#include "cli/history_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analysis/company_years.h"
#include "analysis/figure_table.h"
#include "analysis/growth.h"
#include "analysis/period.h"
#include "base/blanks.h"
#include "base/quoted_name.h"
#include "base/whole_number.h"
#include "cli/company_set.h"
#include "cli/database_export.h"
#include "cli/exported_values.h"
#include "cli/history_table.h"
#include "cli/output.h"
#include "cli/paged_text.h"
#include "cli/report_stream.h"
#include "cli/terminal_output.h"

namespace quillmark::cli {
namespace {

using analysis::NamedValue;

constexpr OptionSpec kDirectoryOption{"directory", 'd', true};
constexpr OptionSpec kYearsOption{"years", 'y', true};
constexpr OptionSpec kFiguresOption{"figures", 'F', true};
constexpr OptionSpec kChartOption{"chart", 'c', true};
constexpr OptionSpec kWidthOption{"width", 'w', true};
constexpr OptionSpec kColorOption{"color", 'C', true};
constexpr std::array kHistoryOptions = {kDirectoryOption, kYearsOption,  kFiguresOption,
                                        kChartOption,     kFormatOption, kOutputOption,
                                        kWidthOption,     kColorOption,  kRecursiveOption,
                                        kFilesFromOption, kNullOption,   kHelpOption};
constexpr std::string_view kHistoryOptionLines =
    "  -d, --directory DIR  the operands are tickers or CIKs: their files in DIR\n"
    "  -y, --years A-B      only the years A to B (or the year A)\n"
    "  -F, --figures LIST   these rows, in this order: names or short names,\n"
    "                       comma-separated (default gross_income, net_income, eps,\n"
    "                       bvps, dividend, pm, roe, de, cr)\n"
    "  -c, --chart NAME     the figure charted by year (default gross_income)\n"
    "  -f, --format FORMAT  table|csv|json|sqlite (default table; the others: one\n"
    "                       row per company, period end and figure)\n"
    "  -o, --output FILE    write to FILE (- standard output), replaced atomically;\n"
    "                       sqlite needs a FILE\n"
    "  -w, --width N        fit N columns (default: the terminal's width, else 80)\n"
    "  -C, --color WHEN     auto|always|never (auto, the default: on a terminal)\n"
    "  -h, --help           show this text\n";

// Goes through ChosenRows like a list the user types, so a name here that RowNamed does not know
// would end each run without --figures in a usage error. The help text above repeats the list.
constexpr std::string_view kDefaultFigures =
    "gross_income,net_income,eps,bvps,dividend,pm,roe,de,cr";
constexpr std::string_view kDefaultChart = "gross_income";
// Both the reach back in YearsBefore and the number of years given to CompoundGrowthRate. The
// heading "5y CAGR" in history_table.cc is a fixed text, so the two have to change together.
constexpr int kCagrYears = 5;

}  // namespace

// Stands outside the unnamed namespace because the header declares it extern; the namespace is
// reopened below for the code that uses it.
const CommandHelp kHistoryHelp = {"history",
                                  "history [OPTIONS] FILE.qmk... | -d DIR TICKER|CIK...",
                                  "A company over its years: its figures, their growth and a chart",
                                  kHistoryOptionLines,
                                  {},
                                  kCompanyFilesOptionLines};

namespace {

int HistoryUsageError(std::string_view line) { return UsageError(line, kHistoryHelp.name); }

// A figure, growth figure or input figure a row shows.
struct RowValue {
  NamedValue named;
  std::string_view name;  // public
  std::string label;
};

// The index that FindNamed gives counts within the table of its kind, so each case reads name and
// label from a different table. An unknown name gives nothing.
std::optional<RowValue> RowNamed(std::string_view name) {
  const std::optional<NamedValue> named = analysis::FindNamed(name);
  if (!named) return std::nullopt;
  const auto index = static_cast<std::size_t>(named->index);
  switch (named->kind) {
    case NamedValue::Kind::kFigure:
      return RowValue{*named, analysis::kFigures[index].name,
                      std::string(analysis::kFigures[index].label)};
    case NamedValue::Kind::kGrowth:
      return RowValue{*named, analysis::kGrowthFigures[index].name,
                      std::string(analysis::kGrowthFigures[index].label)};
    case NamedValue::Kind::kText:
      // Record fields before kFirstFigureText cannot be a row, so naming one is answered like an
      // unknown name.
      if (named->index < analysis::kFirstFigureText) return std::nullopt;
      return RowValue{*named, analysis::kRecordFields[index].name,
                      std::string(base::TrimBlanks(analysis::kRecordFields[index].label))};
  }
  return std::nullopt;
}

// When `unknown` is set, `rows` holds just the names before the unknown one, so `unknown` is to be
// tested first.
struct RowChoice {
  std::vector<RowValue> rows;
  std::optional<std::string> unknown;
};
// Cuts the list at each comma and stops at the first unknown name. For "eps, pm" the comma is at
// 3, which gives "eps"; four characters are dropped and " pm" is left, trimmed to "pm" and taken
// as the last since no comma follows. Order and duplicates are kept, and an empty piece is looked
// up like any other name.
RowChoice ChosenRows(std::string_view list) {
  RowChoice choice;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = base::TrimBlanks(list.substr(0, comma));
    const std::optional<RowValue> row = RowNamed(name);
    if (!row) {
      choice.unknown = std::string(name);
      return choice;
    }
    choice.rows.push_back(*row);
    if (comma == std::string_view::npos) return choice;
    list.remove_prefix(comma + 1);
  }
}

// A whole number of no sign.
std::optional<int> WholeNumber(std::string_view text) {
  if (text.starts_with('-')) return std::nullopt;
  return base::WholeNumber<int>(text);
}

// Both ends belong to the range. The defaults also stand for no --years given, which
// HistoryCommand relies on when it picks its message for an empty result.
struct YearRange {
  int first = 0;
  int last = 9999;
};
// Splits at the first dash: "2015-2020" gives 2015 and 2020. Without a dash, substr(0, npos) is
// the whole text and one year serves as both ends, so "2018" becomes 2018 to 2018. Ends out of
// order, such as "2020-2015", give nothing.
std::optional<YearRange> ReadYears(std::string_view text) {
  const std::size_t dash = text.find('-');
  const std::optional<int> first = WholeNumber(text.substr(0, dash));
  const std::optional<int> last =
      dash == std::string_view::npos ? first : WholeNumber(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return YearRange{*first, *last};
}

// One company's years, as the table and the long form show them.
struct CompanyHistory {
  std::string name;                     // the company's name, from its latest file
  // Indices into the CompanySet. An entry's position here is also its position in periodEnds, in
  // charted and in the inner vectors of values and changes.
  std::vector<std::size_t> files;       // shown, oldest first
  std::vector<std::string> periodEnds;  // "YYYY-MM-DD" of each
  // For each row: each shown file's value and change.
  std::vector<std::vector<std::optional<Real>>> values, changes;
  std::vector<std::optional<Real>> cagrs;
  std::vector<std::optional<Real>> charted;
};

// Measures the rows in all of the company's files first, then picks the files whose period end
// lies in `years` and works out changes and rates for those. `files` has to be oldest first, as
// the latest shown year is taken from the end. When no file qualifies, the result's `files` is
// empty and the caller drops the company.
CompanyHistory HistoryOf(const CompanySet& set, const std::vector<std::size_t>& files,
                         const std::vector<RowValue>& rows, const RowValue& chart,
                         YearRange years) {
  const analysis::CompanyYears& companyYears = set.Years();
  // Every file's values, so that a change can reach a year not shown.
  std::vector<RowValue> measured = rows;
  // The charted figure is measured as one more entry after the rows, so it is found at index
  // rows.size() below, whether or not it is also one of the rows.
  measured.push_back(chart);
  std::vector<std::vector<std::optional<Real>>> valueOf(files.size());
  CompanyHistory history;
  // Counts the files as ForEachOf hands them over; valueOf[at] belongs to files[at] as long as
  // they come in the order of `files`.
  std::size_t at = 0;
  set.ForEachOf(files, [&](const CompanyInput& company) {
    for (const RowValue& row : measured)
      valueOf[at].push_back(ShownValue(ExportColumnOf(row.named), company));
    history.name =
        company.record.CompanyName.empty() ? company.record.Ticker : company.record.CompanyName;
    ++at;
  });
  // `file` has to be one of `files`: for another, std::find gives the end and the index would lie
  // past valueOf.
  const auto valueAt = [&](std::size_t file, std::size_t row) -> std::optional<Real> {
    // A company has few files.
    const auto place = std::find(files.begin(), files.end(), file) - files.begin();
    return valueOf[static_cast<std::size_t>(place)][row];
  };
  for (const std::size_t file : files) {
    const std::optional<analysis::CivilDate> end = companyYears.PeriodEnd(file);
    if (!end || end->year < years.first || end->year > years.last) continue;
    history.files.push_back(file);
    history.periodEnds.push_back(analysis::IsoDate(*end));
  }
  history.values.resize(rows.size());
  history.changes.resize(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const std::size_t file : history.files) {
      const std::optional<Real> value = valueAt(file, row);
      history.values[row].push_back(value);
      // The year before is looked up among the company's files, not just the shown ones: with
      // --years 2018-2020, the change of 2018 is taken from the 2017 file if there is one. Where
      // either value is missing, an empty entry is still pushed, which keeps the changes aligned
      // with the files.
      const std::optional<std::size_t> before = companyYears.YearsBefore(file, 1);
      const std::optional<Real> earlier = before ? valueAt(*before, row) : std::nullopt;
      history.changes[row].push_back(value && earlier ? analysis::GrowthRate(*earlier, *value)
                                                      : std::nullopt);
    }
    std::optional<Real> cagr;
    if (!history.files.empty()) {
      const std::size_t latest = history.files.back();
      // The rate ends at the latest shown year, so --years moves it: with --years 2018 it runs
      // from 2013 to 2018, although 2013 is not shown.
      const std::optional<std::size_t> before = companyYears.YearsBefore(latest, kCagrYears);
      const std::optional<Real> earlier = before ? valueAt(*before, row) : std::nullopt;
      const std::optional<Real> later = valueAt(latest, row);
      if (earlier && later) cagr = analysis::CompoundGrowthRate(*earlier, *later, kCagrYears);
    }
    history.cagrs.push_back(cagr);
  }
  for (const std::size_t file : history.files)
    history.charted.push_back(valueAt(file, rows.size()));
  return history;
}

// Column headings are the first four characters of the period ends, "2023" for "2023-09-30".
// `rows` must be the list the history was built from, since the two are joined by index.
std::string TableOf(const CompanyHistory& history, const std::vector<RowValue>& rows,
                    const RowValue& chart, int width, TableLook look) {
  std::vector<std::string> years;
  for (const std::string& end : history.periodEnds) years.push_back(end.substr(0, 4));
  std::vector<HistoryRow> tableRows;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    tableRows.push_back(
        {rows[row].label, history.values[row], history.changes[row], history.cagrs[row]});
  }
  return HistoryTable(history.name, years, tableRows, {chart.label, history.charted}, width, look);
}

// The long form's columns, and one of its rows.
using ColumnType = DatabaseColumn::Type;
// LongText writes its cells and WriteLongDatabase fills its array in this order, and the JSON keys
// in LongText repeat these names as literals. A column added or moved here has to be changed in
// both.
constexpr std::array<DatabaseColumn, 5> kLongColumns = {{{"company", ColumnType::kText},
                                                         {"period_end", ColumnType::kText},
                                                         {"figure", ColumnType::kText},
                                                         {"value", ColumnType::kReal},
                                                         {"change", ColumnType::kReal}}};
// Refers into the histories and rows without copying, so it is meant for use only during the call
// that receives it.
struct LongRow {
  const std::string& company;
  const std::string& periodEnd;
  std::string_view figure;
  const std::optional<Real>& value;
  const std::optional<Real>& change;
};

// Hands `use` each row of the long form: by company, year, then figure.
void ForEachLongRow(const std::vector<CompanyHistory>& histories, const std::vector<RowValue>& rows,
                    const std::function<void(const LongRow&)>& use) {
  for (const CompanyHistory& history : histories) {
    for (std::size_t year = 0; year < history.files.size(); ++year) {
      for (std::size_t row = 0; row < rows.size(); ++row) {
        use({history.name, history.periodEnds[year], rows[row].name, history.values[row][year],
             history.changes[row][year]});
      }
    }
  }
}

// A number of the long form as an export shows it, its text made in `text`.
ExportValue NumberValue(const std::optional<Real>& value, base::FixedTextBuffer& text) {
  if (!value) return {};
  return {value->IsOverflow() ? ExportValue::Kind::kOverflow : ExportValue::Kind::kNumber,
          analysis::FigureText(*value, text)};
}

// The long form as CSV or JSON, written as report writes those.
std::string LongText(const std::vector<CompanyHistory>& histories,
                     const std::vector<RowValue>& rows, bool csv) {
  std::string text;
  if (csv) {
    for (const DatabaseColumn& column : kLongColumns) {
      text += (text.empty() ? "" : ",") + std::string(column.name);
    }
    text += "\r\n";
  } else {
    text = "[";
  }
  bool first = true;
  // One buffer each, as both texts are in use at once. The next row overwrites them, after this
  // row's have been copied into `text`.
  base::FixedTextBuffer valueText, changeText;
  ForEachLongRow(histories, rows, [&](const LongRow& row) {
    const ExportValue value = NumberValue(row.value, valueText);
    const ExportValue change = NumberValue(row.change, changeText);
    if (csv) {
      const auto cell = [](const ExportValue& number) {
        return number.kind == ExportValue::Kind::kNotAvailable ? std::string()
                                                               : std::string(number.text);
      };
      text += CsvTextField(row.company) + ',' + row.periodEnd + ',' + std::string(row.figure) +
              ',' + cell(value) + ',' + cell(change) + "\r\n";
      return;
    }
    // A number goes in bare and a missing one as null. Overflow falls into the default case and is
    // quoted, so that its text cannot break the JSON.
    const auto json = [](const ExportValue& number) {
      switch (number.kind) {
        case ExportValue::Kind::kNumber: return std::string(number.text);
        case ExportValue::Kind::kNotAvailable: return std::string("null");
        default: return "\"" + std::string(number.text) + "\"";
      }
    };
    // Each object writes the separator before itself, so none trails after the last. If no row
    // came, `first` is still set and the text closes as "[]".
    text += first ? "\n  {" : ",\n  {";
    first = false;
    text += "\"company\": " + JsonString(row.company) + ", \"period_end\": \"" + row.periodEnd +
            "\", \"figure\": \"" + std::string(row.figure) + "\", \"value\": " + json(value) +
            ", \"change\": " + json(change) + "}";
  });
  if (!csv) text += first ? "]\n" : "\n]\n";
  return text;
}

// The long form into a database of one table, "history".
std::optional<std::string> WriteLongDatabase(const std::string& path,
                                             const std::vector<CompanyHistory>& histories,
                                             const std::vector<RowValue>& rows) {
  DatabaseExport database(path, "history", kLongColumns);
  base::FixedTextBuffer valueText, changeText;
  ForEachLongRow(histories, rows, [&](const LongRow& row) {
    const std::array<ExportValue, 5> values = {ExportValue{ExportValue::Kind::kText, row.company},
                                               ExportValue{ExportValue::Kind::kText, row.periodEnd},
                                               ExportValue{ExportValue::Kind::kText, row.figure},
                                               NumberValue(row.value, valueText),
                                               NumberValue(row.change, changeText)};
    database.AddRow(values);
  });
  return database.Finish();
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the company of `texts` is the one `wanted` (a ticker or a CIK) names.
bool IsCompanyNamed(const CompanyInput& company, std::string_view wanted) {
  const analysis::RecordTextViews& texts = company.texts;
  // Only an all-digit name is tried as a CIK, and if that fails it is still tried as a ticker.
  // Both sides of each comparison go through CompanyIdentity, so that the same rules of spelling
  // apply to them.
  if (IsDigits(wanted) && analysis::CompanyIdentity(FilerCik(company.origin), "", "") ==
                              analysis::CompanyIdentity(wanted, "", "")) {
    return true;
  }
  const std::string ticker = analysis::CompanyIdentity("", texts[1], "");
  // The test for empty keeps a file without a ticker from matching a name whose identity is empty
  // too.
  return !ticker.empty() && ticker == analysis::CompanyIdentity("", wanted, "");
}

}  // namespace

// The options' values are checked before any company file is read, so a mistyped one costs no
// reading and leaves the output file untouched.
int HistoryCommand(int argc, char* argv[]) {
  const ParsedOptions parsed = ParseOptions(argc, argv, kHistoryOptions);
  if (parsed.error) return HistoryUsageError(*parsed.error);
  if (WasGiven(parsed, kHelpOption.shortName)) return ShowUsage(HelpText(kHistoryHelp));
  const std::string rowList =
      LastValue(parsed, kFiguresOption.shortName).value_or(std::string(kDefaultFigures));
  const RowChoice rows = ChosenRows(rowList);
  if (rows.unknown) {
    return UsageErrorLine("unknown figure " + Quoted(*rows.unknown) +
                          NearestNamesHint(*rows.unknown, false));
  }
  const std::string chartName =
      LastValue(parsed, kChartOption.shortName).value_or(std::string(kDefaultChart));
  const std::optional<RowValue> chart = RowNamed(base::TrimBlanks(chartName));
  if (!chart) {
    return UsageErrorLine("unknown figure " + Quoted(chartName) +
                          NearestNamesHint(chartName, false));
  }
  YearRange years;
  if (const auto yearsText = LastValue(parsed, kYearsOption.shortName)) {
    const std::optional<YearRange> range = ReadYears(*yearsText);
    if (!range) return HistoryUsageError("invalid --years " + Quoted(*yearsText) + " (A-B or A)");
    years = *range;
  }
  const std::string format = LastValue(parsed, kFormatOption.shortName).value_or("table");
  if (format != "table" && format != "csv" && format != "json" && format != "sqlite") {
    return HistoryUsageError("unknown format " + Quoted(format) + " (table, csv, json or sqlite)");
  }
  const std::optional<std::string> widthText = LastValue(parsed, kWidthOption.shortName);
  // 0 stands for no width given, so a given width of 0 is refused below together with a text that
  // is no number.
  int width = 0;  // none given
  if (widthText) {
    width = WholeNumber(*widthText).value_or(0);
    if (width == 0) return HistoryUsageError("invalid width " + Quoted(*widthText));
  }
  const std::string colourText = LastValue(parsed, kColorOption.shortName).value_or("auto");
  const std::optional<ColourMode> colourMode = ParseColourMode(colourText);
  if (!colourMode) {
    return HistoryUsageError("unknown colour choice " + Quoted(colourText) +
                             " (auto, always or never)");
  }
  const std::optional<std::string> directory = LastValue(parsed, kDirectoryOption.shortName);
  if (directory && parsed.operands.empty())
    return HistoryUsageError("history: no ticker or CIK named");
  const std::string outputPath = LastValue(parsed, kOutputOption.shortName).value_or("");
  if (format == "sqlite" && (outputPath.empty() || outputPath == kStandardOutputName)) {
    return HistoryUsageError("--format sqlite needs -o FILE, a database file");
  }

  // With -d, the directory's files; the companies named are picked below.
  std::string directoryText = directory.value_or("");
  std::vector<char*> directoryName;
  CompanyFiles files;
  if (directory) {
    // The operands are pointers to characters, so directoryText is a copy that can be written to,
    // and it has to stay alive and unchanged while `files` is in use.
    directoryName = {directoryText.data()};
    files.operands = directoryName;
  } else {
    CompanyFilesReading reading = ReadCompanyFiles(parsed);
    if (!reading.files) return HistoryUsageError("history: " + reading.error);
    files = std::move(*reading.files);
  }
  if (!outputPath.empty() && outputPath != kStandardOutputName) {
    // Set before the CompanySet is built, so that the output cannot replace a company file it was
    // made from: if the file is among those named, the run ends below before anything is written.
    files.excluded = ExistingFile(outputPath);
  }
  const CompanySet set(files);
  if (set.ExcludedNamed()) {
    Complain("cannot write " + base::QuotedName(outputPath) +
             ": it is one of the company files to read");
    return kExitFailure;
  }
  // Turned false by an unread file here or by a company not found below. What was found is still
  // shown, and the exit status tells of the rest.
  bool allFound = set.AllRead();

  std::vector<std::vector<std::size_t>> companies = set.Years().Companies();
  if (directory) {
    // Marks rather than a list of matches, so a company named twice, once by ticker and once by
    // CIK, is shown once.
    std::vector<bool> wanted(companies.size(), false);
    for (const std::string operand : parsed.operands) {
      bool found = false;
      for (std::size_t c = 0; c < companies.size(); ++c) {
        // The first file speaks for the whole company; the others of its group are not compared.
        set.ForEachOf({companies[c].front()}, [&](const CompanyInput& company) {
          if (IsCompanyNamed(company, operand)) found = wanted[c] = true;
        });
      }
      if (!found) {
        Complain("no company file of " + Quoted(operand) + " in " + base::QuotedName(*directory));
        allFound = false;
      }
    }
    std::vector<std::vector<std::size_t>> chosen;
    for (std::size_t c = 0; c < companies.size(); ++c) {
      if (wanted[c]) chosen.push_back(std::move(companies[c]));
    }
    companies = std::move(chosen);
  }

  std::vector<CompanyHistory> histories;
  for (const std::vector<std::size_t>& files : companies) {
    CompanyHistory history = HistoryOf(set, files, rows.rows, *chart, years);
    // HistoryTable requires at least one year, so a company with none to show is left out here.
    if (!history.files.empty()) histories.push_back(std::move(history));
  }
  // Companies of the same name keep the order they had among the groups.
  std::stable_sort(
      histories.begin(), histories.end(),
      [](const CompanyHistory& a, const CompanyHistory& b) { return a.name < b.name; });
  if (histories.empty()) {
    // A file or a company not found was told already.
    if (!allFound) return kExitFailure;
    Complain(years.first == YearRange{}.first && years.last == YearRange{}.last
                 ? "no company file with a period end to show"
                 : "no company file of the years asked for");
    return kExitFailure;
  }

  if (format == "sqlite") {
    if (const auto error = WriteLongDatabase(outputPath, histories, rows.rows)) {
      Complain("cannot write " + base::QuotedName(outputPath) + ": " + *error);
      return kExitFailure;
    }
    return allFound ? kExitSuccess : kExitFailure;
  }
  std::string text;
  if (format == "table") {
    const std::optional<TerminalSize> terminal = OutputTerminal();
    // A given width wins over the terminal's: -w 100 in a window of 80 columns lays the table out
    // for 100. Without either, kUnknownWidth applies.
    const int tableWidth = width > 0 ? width : terminal ? terminal->columns : kUnknownWidth;
    const TableLook look{
        Utf8Output() ? BarGlyphs::kBlocks : BarGlyphs::kHash,
        outputPath.empty() && UseColour(*colourMode, terminal.has_value(), std::getenv("NO_COLOR"),
                                        std::getenv("TERM"))};
    for (const CompanyHistory& history : histories) {
      if (!text.empty()) text += '\n';
      text += TableOf(history, rows.rows, *chart, tableWidth, look);
    }
  } else {
    text = LongText(histories, rows.rows, format == "csv");
  }
  if (outputPath.empty() || outputPath == kStandardOutputName) {
    if (format == "table") {
      if (ShowPaged(text) != kExitSuccess) return kExitFailure;
    } else if (ShowText(text) != kExitSuccess) {
      return kExitFailure;
    }
  } else {
    Output output(outputPath);
    output.Write(text);
    // A failure to write the file is learned here, so success may not be returned before this
    // check.
    if (const auto error = output.Finish()) {
      Complain("cannot write " + output.Name() + ": " + *error);
      return kExitFailure;
    }
  }
  return allFound ? kExitSuccess : kExitFailure;
}

}  // namespace quillmark::cli
