/*
 * Turns --where, --sort and --top into a Screen and applies it to companies one at a time.
 * ReadScreen returns the screen, or the reason for the first option it refuses. CompanyScreen::Add
 * tests the conditions: without a sort, a company that meets them goes straight to use_; with one,
 * it is packed into kept_. Finish puts the kept companies in order, unpacks them and hands them to
 * use_, so it must follow the last Add.
 */
#include "cli/screening.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/blanks.h"
#include "base/whole_number.h"
#include "cli/exported_values.h"

namespace quillmark::cli {
namespace {

using analysis::NamedValue;
using analysis::Real;

// ReadCondition ends the name at the first of these and takes a whole run of them as the operator.
// A new operator needs its characters here, its entry in kOperators and its mention in
// kOperatorList.
constexpr std::string_view kOperatorCharacters = "<>=!";
constexpr std::string_view kOperatorList = "<, <=, >, >=, = or !=";

// The text is compared with the whole run of operator characters, so "<=" is never taken for "<"
// and the order of the table does not matter.
struct Operator {
  std::string_view text;
  Comparison comparison;
};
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

// The named value a NAME stands for, when it is one that holds a number.
Reading<NamedValue> ReadName(std::string_view name) {
  const std::optional<NamedValue> named = analysis::FindNamed(name);
  if (!named) {
    return {std::nullopt, "unknown name " + Quoted(name) + NearestNamesHint(name, false)};
  }
  // Texts from kFirstFigureText on are those of figures, which hold numbers, so only the ones
  // before it are refused.
  if (named->kind == NamedValue::Kind::kText && named->index < analysis::kFirstFigureText) {
    return {std::nullopt, Quoted(name) + " is a text, not a number"};
  }
  return {named, {}};
}

// A company's name and texts in one string, each after its length: a
// fraction of the memory of twenty strings of their own.
using FieldLength = std::uint32_t;
// The length goes in as the raw bytes of the integer, which NextField copies back out; a name of 4
// characters takes 4 + 4 = 8 bytes.
void AppendField(std::string& fields, std::string_view text) {
  const auto length = static_cast<FieldLength>(text.size());
  fields.append(reinterpret_cast<const char*>(&length), sizeof length);
  fields += text;
}
// The name comes first, then the texts in their order, and Finish must take them out in the same
// order. The size is added up beforehand so that the string is allocated once.
std::string PackedFields(const std::string& name, const analysis::RecordTexts& texts) {
  std::size_t size = (1 + texts.size()) * sizeof(FieldLength) + name.size();
  for (const std::string& text : texts) size += text.size();
  std::string fields;
  fields.reserve(size);
  AppendField(fields, name);
  for (const std::string& text : texts) AppendField(fields, text);
  return fields;
}
// Returns a view into the packed string, not a copy, and moves `fields` on to the next length. The
// caller must keep the packed string alive and must not ask for more fields than were packed.
std::string_view NextField(std::string_view& fields) {
  FieldLength length = 0;
  std::memcpy(&length, fields.data(), sizeof length);
  const std::string_view field = fields.substr(sizeof length, length);
  fields.remove_prefix(sizeof length + length);
  return field;
}

}  // namespace

Reading<Condition> ReadCondition(std::string_view text) {
  const std::string culprit = "--where " + Quoted(text) + ": ";
  const std::string_view trimmed = Trimmed(text);
  // The name ends at an operator or a blank, whichever is first, so "x>=5" and "x >= 5" both give
  // "x". With neither, both searches give npos and the whole text is the name.
  const std::size_t nameEnd =
      std::min(trimmed.find_first_of(kOperatorCharacters), trimmed.find_first_of(kBlanks));
  const std::string_view name = trimmed.substr(0, nameEnd);
  if (name.empty()) return {std::nullopt, culprit + "no name before the operator"};
  const Reading<NamedValue> named = ReadName(name);
  if (!named.value) return {std::nullopt, culprit + named.error};

  const std::string_view rest = Trimmed(trimmed.substr(name.size()));
  // Takes the longest run of operator characters: "=>5" gives "=>", which is then refused as
  // unknown instead of being read as "=" and a bad number.
  const std::string_view op =
      rest.substr(0, std::min(rest.find_first_not_of(kOperatorCharacters), rest.size()));
  const auto known = std::find_if(kOperators.begin(), kOperators.end(),
                                  [op](const Operator& o) { return o.text == op; });
  if (known == kOperators.end()) {
    // Without one, what stands there is a stray word, or already the number.
    const std::string_view shown = op.empty() ? rest.substr(0, rest.find_first_of(kBlanks)) : op;
    // A position of 0 from ParseReal means that the text is a number. So "x 5" is told as having
    // no operator, while "x is 5" is told that "is" is an unknown one.
    const bool missing = shown.empty() || base::ParseReal(shown).position == 0;
    const std::string what = missing ? "no operator" : "unknown operator " + Quoted(shown);
    return {std::nullopt, culprit + what + " (" + std::string(kOperatorList) + ")"};
  }

  const std::string_view number = Trimmed(rest.substr(op.size()));
  if (number.empty()) return {std::nullopt, culprit + "no number after " + Quoted(op)};
  const base::ParseResult parsed = base::ParseReal(number);
  if (parsed.position != 0) return {std::nullopt, culprit + Quoted(number) + " is not a number"};
  return {Condition{*named.value, known->comparison, parsed.value}, {}};
}

// A leading "-" asks for the largest first and is cut off before the name is looked up.
Reading<SortOrder> ReadSortOrder(std::string_view text) {
  const bool descending = text.starts_with('-');
  const Reading<NamedValue> named = ReadName(Trimmed(descending ? text.substr(1) : text));
  if (!named.value) return {std::nullopt, "--sort " + Quoted(text) + ": " + named.error};
  return {SortOrder{*named.value, descending}, {}};
}

Reading<std::size_t> ReadTop(std::string_view text) {
  const std::optional<std::size_t> count = base::WholeNumber<std::size_t>(text);
  // Zero is refused, so a count that is set is at least 1, which the halving in CompanyScreen::Add
  // relies on.
  if (!count || *count == 0) {
    return {std::nullopt, "invalid --top " + Quoted(text) + " (a whole number above 0)"};
  }
  return {*count, {}};
}

// A value that is not available meets no condition, not even "!=".
bool Holds(const Condition& condition, std::optional<Real> shown) {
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

// A missing value goes after a present one in both directions, and two missing ones are equal,
// neither before the other. That keeps this a valid ordering for the standard algorithms.
bool GoesBefore(const SortOrder& order, std::optional<Real> a, std::optional<Real> b) {
  if (!a || !b) return a.has_value() && !b.has_value();  // not available last
  return order.descending ? *a > *b : *a < *b;
}

Reading<Screen> ReadScreen(const ParsedOptions& parsed) {
  Screen screen;
  // Each --where adds a condition and all of them must hold, whereas of several --sort or --top
  // options the last one counts.
  for (const ParsedOptions::Given& given : parsed.given) {
    if (given.shortName != kWhereOption.shortName) continue;
    Reading<Condition> condition = ReadCondition(given.value);
    if (!condition.value) return {std::nullopt, std::move(condition.error)};
    screen.conditions.push_back(*condition.value);
  }
  if (const auto sort = LastValue(parsed, kSortOption.shortName)) {
    Reading<SortOrder> order = ReadSortOrder(*sort);
    if (!order.value) return {std::nullopt, std::move(order.error)};
    screen.sort = order.value;
  }
  if (const auto top = LastValue(parsed, kTopOption.shortName)) {
    Reading<std::size_t> count = ReadTop(*top);
    if (!count.value) return {std::nullopt, std::move(count.error)};
    screen.top = count.value;
  }
  return {std::move(screen), {}};
}

CompanyScreen::CompanyScreen(Screen screen, Use use)
    : screen_(std::move(screen)), use_(std::move(use)) {}

// Companies with equal keys keep the order in which they passed. As no two share an order number,
// the result does not depend on how nth_element or sort, which are not stable, treat equals.
bool CompanyScreen::KeptBefore(const Kept& a, const Kept& b) const {
  if (GoesBefore(*screen_.sort, a.key, b.key)) return true;
  if (GoesBefore(*screen_.sort, b.key, a.key)) return false;
  return a.order < b.order;
}

// Leaves the best `count` companies in no particular order, which costs less than a full sort. The
// early return also ensures that the position given to nth_element lies inside kept_.
void CompanyScreen::KeepBest(std::size_t count) {
  if (kept_.size() <= count) return;
  std::nth_element(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(count), kept_.end(),
                   [this](const Kept& a, const Kept& b) { return KeptBefore(a, b); });
  kept_.resize(count);
}

void CompanyScreen::Add(const CompanyInput& company) {
  // Without a sort the first companies to pass are the result, so once the count is reached the
  // rest are dropped untested. With a sort a later company may still be better, so none can be
  // skipped.
  if (!screen_.sort && screen_.top && passed_ == *screen_.top) return;
  // Only a screen that reads values needs the blank texts: most reports have none.
  const bool readsValues = !screen_.conditions.empty() || screen_.sort;
  const analysis::TextSet blanks = readsValues ? analysis::BlankFigureTexts(company.texts) : 0;
  for (const Condition& condition : screen_.conditions) {
    if (!Holds(condition, ShownValue(condition.value, company, blanks))) return;
  }
  ++passed_;
  if (!screen_.sort) {
    use_(company);
    return;
  }
  // The sort key is computed now and kept beside the packed texts, so ordering never has to unpack
  // a company.
  kept_.push_back({ShownValue(screen_.sort->value, company, blanks), passed_,
                   PackedFields(company.name, company.texts), company.origin});
  // Beyond twice the count the worse half goes, so keeping costs a bounded
  // amount of memory and, spread over the companies, little time.
  if (screen_.top && kept_.size() / 2 >= *screen_.top) KeepBest(*screen_.top);
}

void CompanyScreen::Finish() {
  if (!screen_.sort) return;
  // Add cuts only at twice the count, so more than the count may be left: with --top 3 it cuts 6
  // down to 3, and up to 5 can remain here.
  if (screen_.top) KeepBest(*screen_.top);
  std::sort(kept_.begin(), kept_.end(),
            [this](const Kept& a, const Kept& b) { return KeptBefore(a, b); });
  // Declared outside the loop so that their buffers serve one company after another.
  std::string name;
  analysis::RecordTexts texts;
  for (const Kept& company : kept_) {
    std::string_view fields = company.fields;
    name = NextField(fields);
    for (std::string& text : texts) text = NextField(fields);
    // The record was not kept, so it is made again from the texts.
    const analysis::CompanyRecord record = analysis::RecordFromTexts(texts);
    use_({name, texts, record, company.origin});
  }
  kept_.clear();
}

}  // namespace quillmark::cli
