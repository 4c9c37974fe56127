// Screening: which companies a command shows, and in what order.
//
// A condition is "NAME OP NUMBER", blanks allowed around the parts: NAME any
// figure's public or short name or an input figure's public name (without
// regard to case), OP one of < <= > >= = !=, NUMBER a number as a figure
// text is typed. A value compares as the outputs show it (ShownValue: a
// figure's two-decimal text), so what passes is what a user reads; a value
// that is not available fails every comparison. A sort order is NAME
// (ascending) or -NAME (descending), the values not available last, equal
// values in the order given. A top count keeps the first N that pass.
//
// CompanyScreen applies a screen to companies as they are read: without a
// sort each company that passes is handed on at once, and nothing is kept;
// with one, only the companies' names and texts are kept, packed into one
// string each (at most about twice the top count of them when there is
// one), and handed on in order at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figure_table.h"
#include "cli/company_input.h"
#include "cli/options.h"

namespace quillmark::cli {

enum class Comparison { kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kEqual, kNotEqual };

struct Condition {
  analysis::NamedValue value;
  Comparison comparison;
  analysis::Real number;
};

struct SortOrder {
  analysis::NamedValue value;
  bool descending = false;
};

struct Screen {
  std::vector<Condition> conditions;  // all must hold
  std::optional<SortOrder> sort;
  std::optional<std::size_t> top;
};

// A condition or sort order read, or the usage error that tells what is wrong.
template <typename T>
struct Reading {
  std::optional<T> value;
  std::string error;  // when there is no value: one line naming the culprit
};

Reading<Condition> ReadCondition(std::string_view text);
Reading<SortOrder> ReadSortOrder(std::string_view text);
// A positive whole number of companies.
Reading<std::size_t> ReadTop(std::string_view text);

// Whether `shown`, a value as ShownValue gives it, passes `condition`.
bool Holds(const Condition& condition, std::optional<analysis::Real> shown);
// Whether a company showing `a` goes before one showing `b` in `order`
// (neither goes before the other when they are equal).
bool GoesBefore(const SortOrder& order, std::optional<analysis::Real> a,
                std::optional<analysis::Real> b);

// The options that screen, for the commands that take them, and their lines
// in those commands' help.
inline constexpr OptionSpec kWhereOption{"where", 'W', true};
inline constexpr OptionSpec kSortOption{"sort", 's', true};
inline constexpr OptionSpec kTopOption{"top", 'n', true};
inline constexpr std::string_view kScreenOptionLines =
    "SCREEN chooses and orders the companies (NAME: a figure, short or input name):\n"
    "  -W, --where EXPR    only those where NAME OP NUMBER holds, OP one of\n"
    "                      < <= > >= = !=; repeated, all must hold\n"
    "  -s, --sort [-]NAME  ascending by NAME, descending with -; not available last\n"
    "  -n, --top N         only the first N\n";

// The screen those options give (every --where, the last --sort and --top).
Reading<Screen> ReadScreen(const ParsedOptions& parsed);

class CompanyScreen {
 public:
  using Use = std::function<void(const CompanyInput&)>;
  CompanyScreen(Screen screen, Use use);

  void Add(const CompanyInput& company);
  // Hands on the kept companies, in order. REQUIRES: called once, last.
  void Finish();

 private:
  struct Kept {
    std::optional<analysis::Real> key;
    std::size_t order;   // in the order given
    std::string fields;  // the name, then the nineteen texts, each after its length
    analysis::CompanyOrigin origin;
  };
  bool KeptBefore(const Kept& a, const Kept& b) const;
  void KeepBest(std::size_t count);

  Screen screen_;
  Use use_;
  std::size_t passed_ = 0;
  std::vector<Kept> kept_;
};

}  // namespace quillmark::cli
