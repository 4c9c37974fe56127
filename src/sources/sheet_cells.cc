/*
 * Converts cells between the forms spreadsheets write and the plain ones a company file takes, and
 * prepares cell text for messages. PlainFigure strips decoration without judging what remains,
 * which is left to the caller's number check, whereas DayOfSheetDate itself turns down a text that
 * is no date.
 */
#include "sources/sheet_cells.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "analysis/period.h"
#include "base/blanks.h"
#include "base/quoted_name.h"

namespace quillmark::sources {
namespace {

// How much of a cell's text a message shows.
constexpr std::size_t kShownMax = 40;
constexpr std::array<std::string_view, 4> kCurrencySigns = {"$", "\xE2\x82\xAC", "\xC2\xA3",
                                                            "\xC2\xA5"};  // $ euro pound yen

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits grouped in threes by commas, the first group of one to three.
bool IsGroupedInThrees(std::string_view digits) {
  const std::size_t firstComma = digits.find(',');
  if (firstComma == 0 || firstComma > 3 || firstComma == std::string_view::npos) return false;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For "1,234,567" the first comma is at 1, so commas belong at 1 and 5; the length test below
    // then wants a full last group: (9 - 1) % 4 is 0, but "1,23" leaves 3.
    const bool commaPlace = i >= firstComma && (i - firstComma) % 4 == 0;
    if (commaPlace ? digits[i] != ',' : !IsDigit(digits[i])) return false;
  }
  return (digits.size() - firstComma) % 4 == 0;
}

std::string TwoDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::string PlainFigure(std::string_view cell) {
  const std::string_view text = base::TrimBlanks(cell);
  std::string_view rest = text;
  std::string sign;
  if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
    sign = "-";
    rest = base::TrimBlanks(rest.substr(1, rest.size() - 2));
  }
  const auto takeSign = [&] {
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
      // Appended, not replaced: "(-5)" becomes "--5", so a doubled sign stays visible to the
      // number check.
      sign += rest.front();
      rest.remove_prefix(1);
    }
  };
  takeSign();
  for (std::string_view currency : kCurrencySigns) {
    if (rest.starts_with(currency)) {
      rest = base::TrimBlanks(rest.substr(currency.size()));
      if (sign.empty()) takeSign();
      break;
    }
  }
  // A lone "$" or "()" comes back as written instead of turning into an empty figure.
  if (rest.empty()) return std::string(text);
  // Grouping is tested on the integer part alone, so "1,234.5" loses its comma, while "1,23" keeps
  // it for the number check to see.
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

std::optional<Day> DayOfSheetDate(std::string_view cell) {
  const std::string_view text = base::TrimBlanks(cell);
  if (const std::optional<Day> iso = DayOfDate(text)) return iso;
  const std::optional<CivilDate> date = analysis::PeriodEndOf(text);
  if (!date) return std::nullopt;
  return analysis::DayOf(*date);
}

std::string DataDate(Day day) {
  const CivilDate date = DateOfDay(day);
  return TwoDigits(date.month) + "/" + TwoDigits(date.day) + "/" + TwoDigits(date.year % 100);
}

std::string QuotedCell(std::string_view text) {
  std::size_t shown = std::min(text.size(), kShownMax);
  // Steps back over UTF-8 continuation bytes (10xxxxxx): a euro sign starting at byte 39 would be
  // split at 40, so the cut moves to 39.
  while (shown > 0 && shown < text.size() &&
         (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) {
    --shown;
  }
  std::string quoted = base::QuotedName(text.substr(0, shown), base::Quoting::kAlways);
  if (shown < text.size()) quoted += "...";
  return quoted;
}

int LineEndsIn(std::string_view text) {
  int ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CRLF is counted once, at its LF: "a\r\nb\r" has two line ends.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++ends;
    }
  }
  return ends;
}

}  // namespace quillmark::sources
