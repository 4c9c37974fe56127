/*
 * Turns the screening options into a Filter and applies it to companies one at a time. ReadFilter
 * hands each option's text to its reader and stops at the first error, so a Filter comes back only
 * when all of them were understood. Names become export column numbers there, and ShownValue later
 * looks up those columns for each company. CompanyFilter::Add tests the conditions, then either
 * passes the company on or, when there is a sort, packs it away. With a sort, nothing reaches the
 * callback until Finish has put the kept companies in order.
 */
#include "cli/company_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "analysis/period.h"
#include "base/blanks.h"
#include "base/whole_number.h"
#include "cli/exported_values.h"
#include "cli/packed_company.h"

namespace quillmark::cli {
namespace {

using analysis::Real;

constexpr std::string_view kOperatorCharacters = "<>=!";
constexpr std::string_view kOperatorList = "<, <=, >, >=, = or !=";

struct Operator {
  std::string_view text;
  Comparison comparison;
};
// An operator is compared as a whole text, so "<" does not shadow "<=" and the order of the rows
// does not matter.
constexpr std::array<Operator, 6> kOperators = {{
    {"<", Comparison::kLess},
    {"<=", Comparison::kLessOrEqual},
    {">", Comparison::kGreater},
    {">=", Comparison::kGreaterOrEqual},
    {"=", Comparison::kEqual},
    {"!=", Comparison::kNotEqual},
}};

// A condition may be written with blanks and tabs around its parts.
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) { return base::TrimBlanks(text, kBlanks); }

// The export column a NAME stands for, when it is one that sorts: a number
// or the period end.
Reading<int> ReadName(std::string_view name) {
  const std::optional<int> column = FindExportColumn(name);
  if (!column) {
    return {std::nullopt, "unknown name " + Quoted(name) + NearestNamesHint(name, false)};
  }
  // The period end passes although it is no number column, because its date can be ordered as a
  // day number.
  if (!IsNumberColumn(*column) && *column != kPeriodEndColumn) {
    return {std::nullopt, Quoted(name) + " is a text, not a number"};
  }
  return {column, {}};
}

}  // namespace

Reading<Condition> ReadCondition(std::string_view text) {
  const std::string culprit = "--where " + Quoted(text) + ": ";
  const std::string_view trimmed = Trimmed(text);
  // The name ends at the first operator character or blank, or with the text when there is
  // neither. "fiscal_year>=2020" gives a name of 11 characters and leaves ">=2020".
  const std::size_t nameEnd =
      std::min(trimmed.find_first_of(kOperatorCharacters), trimmed.find_first_of(kBlanks));
  const std::string_view name = trimmed.substr(0, nameEnd);
  if (name.empty()) return {std::nullopt, culprit + "no name before the operator"};
  const Reading<int> named = ReadName(name);
  if (!named.value) return {std::nullopt, culprit + named.error};

  const std::string_view rest = Trimmed(trimmed.substr(name.size()));
  // Takes the whole run of operator characters, so "=>" is refused as one unknown operator instead
  // of being read as "=" with a bad number after it.
  const std::string_view op =
      rest.substr(0, std::min(rest.find_first_not_of(kOperatorCharacters), rest.size()));
  const auto known = std::find_if(kOperators.begin(), kOperators.end(),
                                  [op](const Operator& o) { return o.text == op; });
  if (known == kOperators.end()) {
    // Without one, what stands there is a stray word, or already the number.
    const std::string_view shown = op.empty() ? rest.substr(0, rest.find_first_of(kBlanks)) : op;
    // "fiscal_year 2020" shows "2020", which parses as a number, so the operator is missing;
    // "fiscal_year is 2020" shows "is" and is told as an unknown operator.
    const bool missing = shown.empty() || base::ParseReal(shown).position == 0;
    const std::string what = missing ? "no operator" : "unknown operator " + Quoted(shown);
    return {std::nullopt, culprit + what + " (" + std::string(kOperatorList) + ")"};
  }

  const std::string_view number = Trimmed(rest.substr(op.size()));
  if (number.empty()) return {std::nullopt, culprit + "no number after " + Quoted(op)};
  if (*named.value == kPeriodEndColumn) {
    const std::optional<analysis::Day> day = analysis::DayOfDate(number);
    if (!day) return {std::nullopt, culprit + Quoted(number) + " is not a date (YYYY-MM-DD)"};
    // As a day number a date goes through the same comparisons as any figure, so ShownValue must
    // give the period end on that same scale.
    return {Condition{*named.value, known->comparison, Real::FromInteger(*day)}, {}};
  }
  const base::ParseResult parsed = base::ParseReal(number);
  if (parsed.position != 0) return {std::nullopt, culprit + Quoted(number) + " is not a number"};
  return {Condition{*named.value, known->comparison, parsed.value}, {}};
}

Reading<SortOrder> ReadSortOrder(std::string_view text) {
  const bool descending = text.starts_with('-');
  // Only a minus that is the very first character means descending; blanks between it and the name
  // are dropped.
  const Reading<int> named = ReadName(Trimmed(descending ? text.substr(1) : text));
  if (!named.value) return {std::nullopt, "--sort " + Quoted(text) + ": " + named.error};
  return {SortOrder{*named.value, descending}, {}};
}

Reading<std::size_t> ReadTop(std::string_view text) {
  const std::optional<std::size_t> count = base::WholeNumber<std::size_t>(text);
  if (!count || *count == 0) {
    return {std::nullopt, "invalid --top " + Quoted(text) + " (a whole number above 0)"};
  }
  return {*count, {}};
}

bool Holds(const Condition& condition, std::optional<Real> shown) {
  // A missing value therefore fails "!=" as well as "=": the two are not opposites.
  if (!shown) return false;
  const Real value = *shown;
  const Real number = condition.number;
  switch (condition.comparison) {
    case Comparison::kLess: return value < number;
    case Comparison::kLessOrEqual: return value <= number;
    case Comparison::kGreater: return value > number;
    case Comparison::kGreaterOrEqual: return value >= number;
    case Comparison::kEqual: return value == number;
    case Comparison::kNotEqual: return value != number;
  }
  return false;
}

bool GoesBefore(const SortOrder& order, std::optional<Real> a, std::optional<Real> b) {
  // Settled before the direction is looked at, so a missing value also stays last when descending;
  // two missing values are equal.
  if (!a || !b) return a.has_value() && !b.has_value();  // not available last
  return order.descending ? *a > *b : *a < *b;
}

Reading<Filter> ReadFilter(const ParsedOptions& parsed) {
  Filter filter;
  for (const ParsedOptions::Given& given : parsed.given) {
    if (given.shortName != kWhereOption.shortName) continue;
    Reading<Condition> condition = ReadCondition(given.value);
    if (!condition.value) return {std::nullopt, std::move(condition.error)};
    filter.conditions.push_back(*condition.value);
  }
  if (const auto sort = LastValue(parsed, kSortOption.shortName)) {
    Reading<SortOrder> order = ReadSortOrder(*sort);
    if (!order.value) return {std::nullopt, std::move(order.error)};
    filter.sort = order.value;
  }
  // Only carried along: neither Add nor Finish looks at it, so the latest files must be picked
  // before companies reach Add.
  filter.latest = WasGiven(parsed, kLatestOption.shortName);
  if (const auto top = LastValue(parsed, kTopOption.shortName)) {
    Reading<std::size_t> count = ReadTop(*top);
    if (!count.value) return {std::nullopt, std::move(count.error)};
    filter.top = count.value;
  }
  return {std::move(filter), {}};
}

CompanyFilter::CompanyFilter(Filter filter, Use use)
    : filter_(std::move(filter)), use_(std::move(use)) {}

// Equal keys fall back on the order of arrival, which is unique. Neither nth_element nor sort
// keeps equal elements in order, so without this ties could come out, or be cut, at random. Needs
// a sort order to be set.
bool CompanyFilter::KeptBefore(const Kept& a, const Kept& b) const {
  if (GoesBefore(*filter_.sort, a.key, b.key)) return true;
  if (GoesBefore(*filter_.sort, b.key, a.key)) return false;
  return a.order < b.order;
}

void CompanyFilter::KeepBest(std::size_t count) {
  if (kept_.size() <= count) return;
  // Moves the best `count` to the front in no particular order, which is cheaper than sorting at
  // each cut.
  std::nth_element(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(count), kept_.end(),
                   [this](const Kept& a, const Kept& b) { return KeptBefore(a, b); });
  kept_.resize(count);
}

void CompanyFilter::Add(const CompanyInput& company) {
  // Without a sort the first N to pass are the answer, so later companies are not even tested;
  // with one, a later company may still beat those kept.
  if (!filter_.sort && filter_.top && passed_ == *filter_.top) return;
  for (const Condition& condition : filter_.conditions) {
    if (!Holds(condition, ShownValue(condition.column, company))) return;
  }
  ++passed_;
  if (!filter_.sort) {
    use_(company);
    return;
  }
  // The string is first made as large as PackedRoom asks, then cut to the length PackCompany
  // returns.
  std::string packed(PackedRoom(company), '\0');
  packed.resize(PackCompany(packed.data(), company));
  kept_.push_back(
      {ShownValue(filter_.sort->column, company), passed_, std::move(packed), company.origin});
  // Beyond twice the count the worse half goes, so keeping costs a bounded
  // amount of memory and, spread over the companies, little time.
  if (filter_.top && kept_.size() / 2 >= *filter_.top) KeepBest(*filter_.top);
}

void CompanyFilter::Finish() {
  if (!filter_.sort) return;
  // Add cuts only at twice the count: with a top of 10, up to 19 may be left here.
  if (filter_.top) KeepBest(*filter_.top);
  std::sort(kept_.begin(), kept_.end(),
            [this](const Kept& a, const Kept& b) { return KeptBefore(a, b); });
  // One object serves every round and is overwritten by the next, so the callback should copy
  // whatever it needs after it returns.
  UnpackedCompany unpacked;
  for (const Kept& company : kept_) {
    std::string_view packed = company.packed;
    UnpackCompany(packed, unpacked);
    use_(unpacked.Input(company.origin));
  }
  kept_.clear();
}

}  // namespace quillmark::cli
