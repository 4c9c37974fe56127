/*
 * Reads date texts into calendar dates and day counts, writes them back, and builds the names that
 * group and mark company files. PeriodEndOf takes the slashed form as typed and DayOfDate the
 * strict ISO form; both check the day against the month's length and return nullopt for anything
 * else. DayOf and DateOfDay are inverses that count in 400-year eras starting in March.
 * IsTrailingYearFile recognises the names that TrailingYearStem builds, once ".qmk" is added to
 * them.
 */
#include "analysis/period.h"

#include <algorithm>

#include "base/blanks.h"
#include "base/whole_number.h"

namespace quillmark::analysis {

namespace {

constexpr bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so callers must have it within 1 to 12 beforehand.
constexpr int DaysInMonth(int year, int month) {
  constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

// The number that `text` is, whole, when it has `minDigits` to `maxDigits`
// digits and nothing else.
std::optional<int> DigitsOf(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
  // The minus sign is refused here so that "-5" cannot pass as a two-character number.
  if (text.size() < minDigits || text.size() > maxDigits || text.starts_with('-')) {
    return std::nullopt;
  }
  return base::WholeNumber<int>(text);
}

}  // namespace

std::optional<Day> DayOfDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const auto digit = [&date](std::size_t at) {
    // The subtraction is unsigned, so a character below '0' wraps to a huge value and the single
    // test against 9 catches both sides.
    return static_cast<unsigned>(static_cast<unsigned char>(date[at])) - unsigned{'0'};
  };
  const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3), d5 = digit(5),
                 d6 = digit(6), d8 = digit(8), d9 = digit(9);
  if (std::max({d0, d1, d2, d3, d5, d6, d8, d9}) > 9) return std::nullopt;
  const unsigned year = d0 * 1000 + d1 * 100 + d2 * 10 + d3, month = d5 * 10 + d6,
                 day = d8 * 10 + d9;
  // The month's range is tested before DaysInMonth is reached, as month 13 would read past its
  // table.
  if (month < 1 || month > 12 || day < 1 ||
      day > static_cast<unsigned>(DaysInMonth(static_cast<int>(year), static_cast<int>(month)))) {
    return std::nullopt;
  }
  return DayOf({static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)});
}

Day DayOf(CivilDate date) {
  const auto year = static_cast<unsigned>(date.year), month = static_cast<unsigned>(date.month),
             day = static_cast<unsigned>(date.day);
  // Days from the civil calendar, counting years from March so that the leap
  // day ends a year, and from 400 years (146097 days) early so that the year
  // 0 counts as well as the others.
  constexpr int kEraDays = 146097, kDaysTo1970 = 719468;
  // January and February belong to the year before. The added 400 keeps January of year 0 at 399
  // instead of wrapping below zero.
  const unsigned shiftedYear = year + 400 - (month <= 2 ? 1 : 0);
  const unsigned era = shiftedYear / 400, yearOfEra = shiftedYear % 400;
  // The fraction gives the days before a month counted from March: 0 for March, 31 for April, 61
  // for May.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<Day>(era * kEraDays + dayOfEra) - kDaysTo1970 - kEraDays;
}

CivilDate MonthsLater(CivilDate date, int months) {
  const int monthIndex = date.year * 12 + (date.month - 1) + months;
  // Rounds down for negative indexes, where plain division would round towards zero: index -1
  // gives year -1 and month 12.
  const int year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const int month = monthIndex - year * 12 + 1;
  // One month before 2024-03-31 has index 24289, which is February 2024, so day 31 becomes 29.
  return {year, month, std::min(date.day, DaysInMonth(year, month))};
}

CivilDate DateOfDay(Day day) {
  const int shifted = day + 719468;
  // Also rounds down, so that dayOfEra stays within 0 to 146096 for days before the first era.
  const int era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const int dayOfEra = shifted - era * 146097;
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 145999
  // and stays in year 399; without the last term it would reach 400.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthIndex = (5 * dayOfYear + 2) / 153;
  const int dayOfMonth = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // Month indexes 10 and 11 are January and February, which fall in the next calendar year. Day 0
  // gives year 369 of era 4, plus one: 1970.
  return {yearOfEra + era * 400 + (month <= 2), month, dayOfMonth};
}

std::optional<CivilDate> PeriodEndOf(std::string_view dataDate) {
  const std::string_view text = base::TrimBlanks(dataDate);
  const std::size_t firstSlash = text.find('/');
  const std::size_t secondSlash =
      firstSlash == std::string_view::npos ? firstSlash : text.find('/', firstSlash + 1);
  if (secondSlash == std::string_view::npos) return std::nullopt;
  const std::optional<int> month = DigitsOf(text.substr(0, firstSlash), 1, 2);
  const std::optional<int> day =
      DigitsOf(text.substr(firstSlash + 1, secondSlash - firstSlash - 1), 1, 2);
  const std::string_view yearText = text.substr(secondSlash + 1);
  std::optional<int> year;
  // The length of the text decides, not its value: "96" is 1996 but "0096" is the year 96, and
  // three digits are refused.
  if (yearText.size() == 2) {
    year = DigitsOf(yearText, 2, 2);
    if (year) *year += *year >= kTwoDigitYearPivot ? 1900 : 2000;
  } else {
    year = DigitsOf(yearText, 4, 4);
  }
  if (!month || !day || !year || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return CivilDate{*year, *month, *day};
}

std::string IsoDate(CivilDate date) {
  // Written digit by digit: an export writes one for every file.
  std::string text = "0000-00-00";
  const auto put = [&text](std::size_t end, int value, int digits) {
    // Fills from the last digit backwards, so short values keep their leading zeros. A year above
    // 9999 would lose its upper digits.
    for (int i = 0; i < digits; ++i, value /= 10)
      text[end - i] = static_cast<char>('0' + value % 10);
  };
  put(3, date.year, 4);
  put(6, date.month, 2);
  put(9, date.day, 2);
  return text;
}

std::string CompanyIdentity(std::string_view cik, std::string_view ticker, std::string_view name) {
  // "0000320193" and "320193" are one filer.
  cik = base::TrimBlanks(cik);
  // When the text is empty or all zeros the search finds nothing and the whole text is removed, so
  // the ticker is tried next.
  cik.remove_prefix(std::min(cik.find_first_not_of('0'), cik.size()));
  // The prefixes keep a ticker from matching a CIK or a name spelled the same.
  if (!cik.empty()) return "cik:" + std::string(cik);
  ticker = base::TrimBlanks(ticker);
  if (!ticker.empty()) {
    // Upper case as ASCII has it, whatever the locale: a ticker is ASCII.
    constexpr std::string_view kTicker = "ticker:";
    std::string identity(kTicker.size() + ticker.size(), '\0');
    std::copy(kTicker.begin(), kTicker.end(), identity.begin());
    std::transform(ticker.begin(), ticker.end(), identity.begin() + kTicker.size(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return identity;
  }
  name = base::TrimBlanks(name);
  // The name keeps its case, so two spellings that differ in case are two companies.
  if (!name.empty()) return "name:" + std::string(name);
  return {};
}

std::string TrailingYearStem(std::string_view companyStem, CivilDate end) {
  std::string stem(companyStem);
  stem += kTrailingYearMark;
  stem += IsoDate(end);
  return stem;
}

bool IsTrailingYearFile(std::string_view path) {
  constexpr std::string_view kExtension = ".qmk";
  constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD
  // Without a slash rfind gives npos, and adding 1 wraps to 0, which takes the whole path.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  if (!name.ends_with(kExtension)) return false;
  const std::string_view stem = name.substr(0, name.size() - kExtension.size());
  // At least one character must stand before the mark, so "-TTM-2024-06-29.qmk" is refused. The
  // test also keeps the subtractions below from wrapping.
  if (stem.size() <= kTrailingYearMark.size() + kDateLength) return false;
  const std::string_view date = stem.substr(stem.size() - kDateLength);
  // The date must exist in the calendar: a stem ending in "-TTM-2024-02-30" does not count.
  return stem.substr(0, stem.size() - kDateLength).ends_with(kTrailingYearMark) &&
         DayOfDate(date).has_value();
}

}  // namespace quillmark::analysis
