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
#include "platform/blanks.h"
#include "platform/utf8_text.h"

namespace quillmark::sources {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The most columns a spreadsheet program has; a wider header is no export.
constexpr std::size_t kMaxColumns = 16384;
// How much of the text libcsv is given at a time.
constexpr std::size_t kParsePiece = std::size_t{64} * 1024;
// How much of a text from the file a message shows.
constexpr std::size_t kShownMax = 40;
constexpr int kTickerText = 1;
constexpr int kDateText = 2;
constexpr std::array<std::string_view, 4> kCurrencySigns = {"$", "\xE2\x82\xAC", "\xC2\xA3",
                                                            "\xC2\xA5"};  // $ euro pound yen

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// A text from the file as a message may show it: printable, short, quoted.
std::string Shown(std::string_view text) {
  std::string shown = "\"";
  for (char c : text.substr(0, kShownMax)) shown += IsPrintableAscii(c) ? c : '?';
  if (text.size() > kShownMax) shown += "...";
  return shown + "\"";
}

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
  return std::nullopt;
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

// Digits grouped in threes by commas, the first group of one to three.
bool IsGroupedInThrees(std::string_view digits) {
  const std::size_t firstComma = digits.find(',');
  if (firstComma == 0 || firstComma > 3 || firstComma == std::string_view::npos) return false;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const bool commaPlace = i >= firstComma && (i - firstComma) % 4 == 0;
    if (commaPlace ? digits[i] != ',' : !IsDigit(digits[i])) return false;
  }
  return (digits.size() - firstComma) % 4 == 0;
}

// A figure as a spreadsheet shows it, as the plain text the input screen
// takes: blanks around, an accounting negative's parentheses, a currency
// sign before or after the sign, and thousands separators dropped. A text
// that is none of these comes back as it was, blanks aside, for the number
// check to tell what is wrong with it.
std::string PlainNumber(std::string_view cell) {
  const std::string_view text = platform::TrimBlanks(cell);
  std::string_view rest = text;
  std::string sign;
  if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
    sign = "-";
    rest = platform::TrimBlanks(rest.substr(1, rest.size() - 2));
  }
  const auto takeSign = [&] {
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
      sign += rest.front();
      rest.remove_prefix(1);
    }
  };
  takeSign();
  for (std::string_view currency : kCurrencySigns) {
    if (rest.starts_with(currency)) {
      rest = platform::TrimBlanks(rest.substr(currency.size()));
      if (sign.empty()) takeSign();
      break;
    }
  }
  if (rest.empty()) return std::string(text);
  std::string_view integerPart = rest.substr(0, rest.find_first_of(".eE"));
  std::string plain = sign;
  if (IsGroupedInThrees(integerPart)) {
    std::copy_if(integerPart.begin(), integerPart.end(), std::back_inserter(plain),
                 [](char c) { return c != ','; });
    plain += rest.substr(integerPart.size());
  } else {
    plain += rest;
  }
  return plain;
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

std::string FileStem(const analysis::RecordTexts& texts, int line) {
  const std::string& ticker = texts[kTickerText];
  if (FitsFileName(ticker)) {
    if (const auto year = YearOf(texts[kDateText])) return ticker + "-" + std::to_string(*year);
  }
  return "row-" + std::to_string(line);
}

int LineEndsIn(std::string_view text) {
  int ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++ends;
    }
  }
  return ends;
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
    if (!platform::TrimBlanks(text).empty()) rowBlank_ = false;
    if (!headerRead_) {
      if (column < kMaxColumns) header_.emplace_back(text);
      return;
    }
    if (column >= fieldOfColumn_.size()) {
      if (!platform::TrimBlanks(text).empty() && !fault_) {
        fault_ = "more columns than the header's " + std::to_string(fieldOfColumn_.size());
      }
      return;
    }
    const std::optional<int> field = fieldOfColumn_[column];
    if (!field) return;
    texts_[*field] = std::string(platform::TrimBlanks(text));
    if (!fault_) fault_ = TextFault(*field, header_[column], texts_[*field]);
  }

  // What is wrong with the text of field `field` from column `name`, made
  // plain first when the field is a figure.
  static std::optional<std::string> TextFault(int field, std::string_view name, std::string& text) {
    const std::string shown = std::string(platform::TrimBlanks(name)) + ": " + Shown(text);
    const bool figure = field >= analysis::kFirstFigureText;
    const analysis::FileField& fileField = analysis::kFileFields[field];
    std::size_t length = text.size();
    if (fileField.utf8) {
      const std::optional<std::u32string> characters = platform::DecodeUtf8(text);
      if (!characters) return shown + " is not valid UTF-8";
      if (std::any_of(characters->begin(), characters->end(), platform::IsControlCharacter)) {
        return shown + " has a control character";
      }
      length = characters->size();
    } else if (!figure && !std::all_of(text.begin(), text.end(), IsPrintableAscii)) {
      return shown + " has a character that is not printable ASCII";
    }
    if (figure) {
      text = PlainNumber(text);
      length = text.size();
    }
    if (const std::size_t max = fileField.maxLength; length > max) {
      return shown + " is longer than " + std::to_string(max) + " characters";
    }
    if (!figure) return std::nullopt;
    if (const auto fault = analysis::FindNumberFault(text)) {
      return shown + " is not a number (" + std::string(fault->reason) + ")";
    }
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
      const std::optional<int> field = FieldOfColumn(header_[column]);
      fieldOfColumn_.push_back(field);
      if (field) {
        if (auto& first = columnOfField[*field]) {
          headerFault_ = "columns " + std::to_string(*first + 1) + " and " +
                         std::to_string(column + 1) + " both name the field " +
                         std::string(analysis::kFileFields[*field].name);
          return;
        }
        columnOfField[*field] = column;
      } else if (!ComparedName(header_[column]).empty() && ignored.insert(header_[column]).second) {
        sheet_.ignoredColumns.push_back(Shown(platform::TrimBlanks(header_[column])));
      }
    }
    if (std::none_of(columnOfField.begin(), columnOfField.end(),
                     [](const auto& column) { return column.has_value(); })) {
      headerFault_ = "no header row (line " + std::to_string(rowLine_) + " names no field)";
    }
  }

  void TakeRow() {
    if (headerFault_) return;
    if (fault_) {
      sheet_.refusedRows.push_back("line " + std::to_string(rowLine_) + ", " + *fault_);
      return;
    }
    if (std::all_of(texts_.begin(), texts_.end(), [](const std::string& t) { return t.empty(); })) {
      return;
    }
    sheet_.rows.push_back({rowLine_, FileStem(texts_, rowLine_), std::move(texts_)});
  }

  Spreadsheet& sheet_;
  bool headerRead_ = false;
  std::vector<std::string> header_;
  std::optional<std::string> headerFault_;
  std::vector<std::optional<int>> fieldOfColumn_;
  std::size_t column_ = 0;            // the column of the next field
  bool rowBlank_ = true;              // no field of the row so far holds more than blanks
  std::optional<std::string> fault_;  // the row's first fault
  analysis::RecordTexts texts_;
  int line_ = 1;     // the line the parser is on
  int rowLine_ = 1;  // the line the row began on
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
