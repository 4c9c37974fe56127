#include "sources/spreadsheet.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <set>
#include <utility>

#include "analysis/company_file.h"
#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "analysis/growth.h"
#include "analysis/period.h"
#include "base/blanks.h"
#include "base/character_names.h"
#include "base/utf8.h"
#include "sources/sheet_cells.h"

namespace quillmark::sources {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The most columns a spreadsheet program has; a wider header is no export.
constexpr std::size_t kMaxColumns = 16384;
// How much of the text libcsv is given at a time.
constexpr std::size_t kParsePiece = std::size_t{64} * 1024;
constexpr int kNameText = 0;
constexpr int kTickerText = 1;
constexpr int kDateText = 2;
// Why a data date longer than its field is refused: it is in none of the
// forms a date is taken in.
constexpr std::string_view kNotADate =
    "is not a date (MM/DD/YYYY, M/D/YYYY, YYYY-MM-DD or MM/DD/YY)";
// The years a data date's two digits stand for; a date outside them would
// read back as another century's.
constexpr int kFirstDataDateYear = 1900 + analysis::kTwoDigitYearPivot;
constexpr int kLastDataDateYear = kFirstDataDateYear + 99;

// Names spreadsheets commonly give a field's column, beside its public name,
// its member name and its label: {public name, common name}.
constexpr std::array<std::pair<std::string_view, std::string_view>, 47> kCommonNames = {{
    {"company_name", "company"},
    {"company_name", "name"},
    {"company_name", "issuer"},
    {"ticker", "symbol"},
    {"data_date", "date"},
    {"data_date", "as of"},
    {"data_date", "period end"},
    {"data_date", "year end"},
    {"data_date", "fiscal year end"},
    {"stock_price", "price"},
    {"stock_price", "close"},
    {"stock_price", "close price"},
    {"stock_price", "closing price"},
    {"stock_price", "share price"},
    {"stock_price", "last price"},
    {"dividend", "dividends"},
    {"dividend", "dividend per share"},
    {"dividend", "dps"},
    {"shares_outstanding", "shares"},
    {"shares_outstanding", "share count"},
    {"gross_income", "sales"},
    {"gross_income", "net sales"},
    {"gross_income", "revenue"},
    {"gross_income", "revenues"},
    {"gross_income", "total revenue"},
    {"gross_income", "turnover"},
    {"net_income", "earnings"},
    {"net_income", "net earnings"},
    {"net_income", "profit"},
    {"net_income", "net profit"},
    {"total_assets", "assets"},
    {"stockholder_equity", "equity"},
    {"stockholder_equity", "stockholders equity"},
    {"stockholder_equity", "shareholders equity"},
    {"stockholder_equity", "total equity"},
    {"stockholder_equity", "book value"},
    {"fixed_assets", "property plant and equipment"},
    {"fixed_assets", "ppe"},
    {"accounts_receivable", "receivables"},
    {"inventory", "inventories"},
    {"total_debt", "debt"},
    {"income_before_interest_and_taxes", "ebit"},
    {"income_before_interest_and_taxes", "operating income"},
    {"interest_expense", "interest"},
    {"preferred_stock_obligation", "preferred stock"},
    {"preferred_stock_obligation", "preferred"},
    {"preferred_stock_obligation", "preferred equity"},
}};
// The column of the file each row of `quillmark report --format csv` names.
constexpr std::string_view kReportFileColumn = "file";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// A column name as compared: its letters and digits, in lower case.
std::string ComparedName(std::string_view name) {
  std::string compared;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      compared += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return compared;
}

// The record text a column name stands for, if any.
std::optional<int> FieldOfColumn(std::string_view name) {
  const std::string compared = ComparedName(name);
  if (compared.empty()) return std::nullopt;
  for (int i = 0; i < analysis::kRecordTexts; ++i) {
    const analysis::RecordField& field = analysis::kRecordFields[i];
    if (ComparedName(analysis::kFileFields[i].name) == compared ||
        ComparedName(field.name) == compared || ComparedName(field.label) == compared) {
      return i;
    }
  }
  for (const auto& [publicName, commonName] : kCommonNames) {
    if (ComparedName(commonName) != compared) continue;
    for (int i = 0; i < analysis::kRecordTexts; ++i) {
      if (analysis::kRecordFields[i].name == publicName) return i;
    }
  }
  return std::nullopt;
}

// Whether a column is a report's period end or fiscal year.
bool IsPeriodColumn(std::string_view name) {
  const std::string compared = ComparedName(name);
  return compared == ComparedName(analysis::kPeriodEndName) ||
         compared == ComparedName(analysis::kFiscalYearName);
}

// Whether a column that names no field is one a report of the figures has
// (the file, the period, a figure or a growth figure by its public or short
// name): they are
// made from the fields, so such a column is passed over without a word.
bool IsReportColumn(std::string_view name) {
  const std::string compared = ComparedName(name);
  if (compared == kReportFileColumn || IsPeriodColumn(name)) return true;
  const auto named = [&compared](const auto& figure) {
    return ComparedName(figure.name) == compared ||
           std::any_of(figure.shortNames.begin(), figure.shortNames.end(),
                       [&compared](std::string_view shortName) {
                         return !shortName.empty() && shortName == compared;
                       });
  };
  return std::any_of(analysis::kFigures.begin(), analysis::kFigures.end(), named) ||
         std::any_of(analysis::kGrowthFigures.begin(), analysis::kGrowthFigures.end(), named);
}

// The separator the header line (the first with more than blanks) uses
// most, outside quotes: comma, semicolon or tab; a comma when it uses none.
unsigned char SeparatorOf(std::string_view text) {
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \r\n")));
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

// The year of a data date: a group of four digits in it, or the last of
// three groups when that has two (69 to 99 in the 1900s, else the 2000s).
std::optional<int> YearOf(std::string_view date) {
  std::vector<std::string_view> groups;
  for (std::size_t i = 0; i < date.size();) {
    if (!IsDigit(date[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < date.size() && IsDigit(date[i])) ++i;
    groups.push_back(date.substr(start, i - start));
  }
  const auto number = [](std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
  };
  for (std::string_view group : groups) {
    if (group.size() == 4) return number(group);
  }
  if (groups.size() == 3 && groups.back().size() == 2) {
    const int year = number(groups.back());
    return year >= 69 ? 1900 + year : 2000 + year;
  }
  return std::nullopt;
}

// A ticker that can begin a file's name as it is: letters, digits, points,
// hyphens and underscores, beginning with a letter or digit.
bool FitsFileName(std::string_view ticker) {
  if (ticker.empty() || std::isalnum(static_cast<unsigned char>(ticker.front())) == 0) return false;
  return std::all_of(ticker.begin(), ticker.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
  });
}

// `year`: the data date's, when it is a date.
std::string FileStem(const analysis::RecordTexts& texts, std::optional<int> year, int line) {
  const std::string& ticker = texts[kTickerText];
  if (!year) year = YearOf(texts[kDateText]);
  if (FitsFileName(ticker) && year) return ticker + "-" + std::to_string(*year);
  return "row-" + std::to_string(line);
}

// Takes the fields libcsv finds, row by row: the first row that is not
// blank as the header, each later one as a company. Only the fields of
// named columns are kept, so a row's memory does not grow with its width.
class RowReader {
 public:
  explicit RowReader(Spreadsheet& sheet) : sheet_(sheet) {}

  static void OnField(void* data, std::size_t size, void* reader) {
    static_cast<RowReader*>(reader)->Field({static_cast<const char*>(data), size});
  }
  static void OnRowEnd(int terminator, void* reader) {
    static_cast<RowReader*>(reader)->RowEnd(terminator);
  }

  int rowLine() const { return rowLine_; }
  bool headerRead() const { return headerRead_; }
  // Why the header makes the file unreadable, if it does.
  const std::optional<std::string>& headerFault() const { return headerFault_; }

 private:
  void Field(std::string_view text) {
    line_ += LineEndsIn(text);
    const std::size_t column = column_++;
    if (!base::TrimBlanks(text).empty()) rowBlank_ = false;
    if (!headerRead_) {
      if (column < kMaxColumns) header_.emplace_back(text);
      return;
    }
    if (column >= fieldOfColumn_.size()) {
      if (!base::TrimBlanks(text).empty() && !fault_) {
        fault_ = "more columns than the header's " + std::to_string(fieldOfColumn_.size());
      }
      return;
    }
    if (column == currencyColumn_) {
      currency_ = std::string(base::TrimBlanks(text));
      if (!fault_) fault_ = CurrencyFault(header_[column], currency_);
      return;
    }
    const std::optional<int> field = fieldOfColumn_[column];
    if (!field) return;
    texts_[*field] = std::string(base::TrimBlanks(text));
    if (!fault_) fault_ = TextFault(*field, header_[column], texts_[*field]);
  }

  // What is wrong with the currency code `code` from column `name`.
  static std::optional<std::string> CurrencyFault(std::string_view name, const std::string& code) {
    const bool isCode = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
                          return c >= 'A' && c <= 'Z';
                        });
    if (code.empty() || isCode) return std::nullopt;
    return std::string(base::TrimBlanks(name)) + ": " + QuotedCell(code) +
           " is not a currency code (three capital letters, as USD)";
  }

  // What is wrong with the text of field `field` from column `name`, made
  // plain first when the field is a figure, and MM/DD/YY when it is a date.
  std::optional<std::string> TextFault(int field, std::string_view name, std::string& text) {
    const std::string shown = std::string(base::TrimBlanks(name)) + ": " + QuotedCell(text);
    const bool figure = field >= analysis::kFirstFigureText;
    const analysis::FileField& fileField = analysis::kFileFields[field];
    std::size_t length = text.size();
    if (fileField.utf8) {
      const std::optional<std::u32string> characters = base::DecodeUtf8(text);
      if (!characters) return shown + " is not valid UTF-8";
      if (std::any_of(characters->begin(), characters->end(), base::IsControlCharacter)) {
        return shown + " has a control character";
      }
      length = characters->size();
    } else if (!figure) {
      const auto odd = std::find_if_not(text.begin(), text.end(), IsPrintableAscii);
      if (odd != text.end()) {
        return shown + " has a character that is not printable ASCII: " +
               base::CharacterName(text, static_cast<std::size_t>(odd - text.begin()));
      }
    }
    if (field == kDateText) {
      if (const std::optional<Day> day = DayOfSheetDate(text)) {
        const int year = DateOfDay(*day).year;
        if (year < kFirstDataDateYear || year > kLastDataDateYear) {
          return shown + " is outside the years a data date holds (" +
                 std::to_string(kFirstDataDateYear) + " to " + std::to_string(kLastDataDateYear) +
                 ")";
        }
        text = DataDate(*day);
        dateYear_ = year;
      }
    }
    if (figure) text = PlainFigure(text);
    if (!fileField.utf8) length = text.size();
    if (const std::size_t max = fileField.maxLength; length > max) {
      if (field == kDateText) return shown + " " + std::string(kNotADate);
      return shown + " is longer than " + std::to_string(max) + " characters";
    }
    if (!figure) return std::nullopt;
    if (const auto fault = analysis::FindNumberFault(text)) {
      return shown + " is not a number (" + fault->reason + ")";
    }
    return std::nullopt;
  }

  // Why the row names no company: no name or no ticker, where the header
  // has their columns (a row of totals has neither).
  std::optional<std::string> Unnamed() const {
    const bool noName = hasColumn_[kNameText] && texts_[kNameText].empty();
    const bool noTicker = hasColumn_[kTickerText] && texts_[kTickerText].empty();
    if (noName && noTicker) return "no company name or ticker";
    if (noName) return "no company name";
    if (noTicker) return "no ticker";
    return std::nullopt;
  }

  void RowEnd(int terminator) {
    // The LF of a CRLF comes as a row of its own, after the CR's.
    const bool lineFeedOfCr = terminator == '\n' && afterCr_ && column_ == 0;
    if (!lineFeedOfCr && !rowBlank_) (headerRead_ ? TakeRow() : TakeHeader());
    if (terminator == '\n' || terminator == '\r') {
      if (!lineFeedOfCr) ++line_;
      afterCr_ = terminator == '\r';
    }
    column_ = 0;
    rowBlank_ = true;
    fault_.reset();
    texts_ = {};
    currency_.clear();
    dateYear_.reset();
    rowLine_ = line_;
  }

  void TakeHeader() {
    headerRead_ = true;
    if (column_ > kMaxColumns) {
      headerFault_ = "the header row has more than " + std::to_string(kMaxColumns) + " columns";
      return;
    }
    std::set<std::string> ignored;
    std::array<std::optional<std::size_t>, analysis::kRecordTexts> columnOfField;
    for (std::size_t column = 0; column < header_.size(); ++column) {
      if (ComparedName(header_[column]) == analysis::kCurrencyName) {
        currencyColumn_ = column;
        fieldOfColumn_.push_back(std::nullopt);
        continue;
      }
      // A report's period columns are made from its data date; one named so
      // is no other name for the date.
      const std::optional<int> field =
          IsPeriodColumn(header_[column]) ? std::nullopt : FieldOfColumn(header_[column]);
      fieldOfColumn_.push_back(field);
      if (field) {
        if (auto& first = columnOfField[*field]) {
          headerFault_ = "columns " + std::to_string(*first + 1) + " and " +
                         std::to_string(column + 1) + " both name the field " +
                         std::string(analysis::kFileFields[*field].name);
          return;
        }
        columnOfField[*field] = column;
        hasColumn_[*field] = true;
      } else if (!ComparedName(header_[column]).empty() && !IsReportColumn(header_[column]) &&
                 ignored.insert(header_[column]).second) {
        sheet_.ignoredColumns.push_back(QuotedCell(base::TrimBlanks(header_[column])));
      }
    }
    if (std::none_of(columnOfField.begin(), columnOfField.end(),
                     [](const auto& column) { return column.has_value(); })) {
      headerFault_ = "no header row (line " + std::to_string(rowLine_) + " names no field)";
    }
  }

  void TakeRow() {
    if (headerFault_) return;
    if (std::all_of(texts_.begin(), texts_.end(), [](const std::string& t) { return t.empty(); }) &&
        !fault_) {
      return;
    }
    if (const auto why = Unnamed()) {
      sheet_.skippedRows.push_back("line " + std::to_string(rowLine_) + ", " + *why + ": skipped");
      return;
    }
    if (fault_) {
      sheet_.refusedRows.push_back("line " + std::to_string(rowLine_) + ", " + *fault_);
      return;
    }
    std::optional<std::string> currency;
    if (!currency_.empty() && currency_ != analysis::kDefaultCurrency) currency = currency_;
    sheet_.rows.push_back(
        {rowLine_, FileStem(texts_, dateYear_, rowLine_), std::move(texts_), std::move(currency)});
  }

  Spreadsheet& sheet_;
  bool headerRead_ = false;
  std::vector<std::string> header_;
  std::optional<std::string> headerFault_;
  std::vector<std::optional<int>> fieldOfColumn_;
  // By field: whether a column of the header names it.
  std::array<bool, analysis::kRecordTexts> hasColumn_{};
  std::size_t column_ = 0;            // the column of the next field
  bool rowBlank_ = true;              // no field of the row so far holds more than blanks
  std::optional<std::string> fault_;  // the row's first fault
  analysis::RecordTexts texts_;
  std::optional<std::size_t> currencyColumn_;  // a "currency" column of the header
  std::string currency_;                       // the row's currency code, as written
  std::optional<int> dateYear_;                // the row's data date's year, when it is a date
  int line_ = 1;                               // the line the parser is on
  int rowLine_ = 1;                            // the line the row began on
  bool afterCr_ = false;
};

int SpaceIsBlank(unsigned char c) { return c == ' ' ? 1 : 0; }

}  // namespace

Spreadsheet ReadSpreadsheet(std::string_view text) {
  Spreadsheet sheet;
  const auto refused = [&sheet](std::string error) {
    sheet = {};
    sheet.error = std::move(error);
    return sheet;
  };
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    return refused("not a text file (a NUL byte on line " +
                   std::to_string(1 + LineEndsIn(text.substr(0, nul))) + ")");
  }

  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
    return refused("out of memory");
  }
  csv_set_delim(&parser, SeparatorOf(text));
  // Blanks around an unquoted field, and around a quoted one's quotes, are
  // no part of it; a tab may be the separator.
  csv_set_space_func(&parser, SpaceIsBlank);
  RowReader reader(sheet);
  // libcsv grows its field buffer by a fixed block; given the text in
  // pieces, with the block as large as the buffer after each, a huge field
  // costs a few copies of itself, not one for every block.
  std::size_t parsed = 0;
  while (parsed < text.size()) {
    const std::size_t piece = std::min(kParsePiece, text.size() - parsed);
    const std::size_t taken = csv_parse(&parser, text.data() + parsed, piece, RowReader::OnField,
                                        RowReader::OnRowEnd, &reader);
    parsed += taken;
    if (taken < piece) break;
    csv_set_blk_size(&parser, std::max(kParsePiece, csv_get_buffer_size(&parser)));
  }
  const bool complete = parsed == text.size() &&
                        csv_fini(&parser, RowReader::OnField, RowReader::OnRowEnd, &reader) == 0;
  const int status = csv_error(&parser);
  csv_free(&parser);
  if (!complete) {
    if (status == CSV_EPARSE && parsed == text.size()) {
      return refused("line " + std::to_string(reader.rowLine()) + ": a quote that is never closed");
    }
    if (status == CSV_EPARSE) {
      return refused("line " + std::to_string(1 + LineEndsIn(text.substr(0, parsed))) +
                     ": a quote inside a field that is not quoted whole");
    }
    return refused("out of memory");
  }
  if (reader.headerFault()) return refused(*reader.headerFault());
  if (!reader.headerRead()) return refused("the file is empty");
  return sheet;
}

}  // namespace quillmark::sources
