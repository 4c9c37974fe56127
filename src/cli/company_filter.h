// Screening: which companies a command shows, and in what order.
//
// A condition is "NAME OP NUMBER", blanks allowed around the parts: NAME any
// figure's public or short name, an input figure's public name, fiscal_year
// or period_end (without regard to case), OP one of < <= > >= = !=, NUMBER a
// number as a figure text is typed, or for period_end a date as YYYY-MM-DD.
// A value compares as the outputs show it (ShownValue: a
// figure's two-decimal text), so what passes is what a user reads; a value
// that is not available fails every comparison. A sort order is NAME
// (ascending) or -NAME (descending), the values not available last, equal
// values in the order given. A top count keeps the first N that pass.
//
// CompanyFilter applies a filter to companies as they are read: without a
// sort each company that passes is handed on at once, and nothing is kept;
// with one, only the companies' names, texts and growth are kept, packed
// into one string each (at most about twice the top count of them when there is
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
  int column;  // the export column compared (exported_values.h)
  Comparison comparison;
  analysis::Real number;
};

struct SortOrder {
  int column;  // the export column sorted by
  bool descending = false;
};

struct Filter {
  std::vector<Condition> conditions;  // all must hold
  std::optional<SortOrder> sort;
  std::optional<std::size_t> top;
  bool latest = false;  // only each company's latest file (company_set.h), before the rest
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

// The options that filter, for the commands that take them, and their lines
// in those commands' help.
inline constexpr OptionSpec kWhereOption{"where", 'W', true};
inline constexpr OptionSpec kSortOption{"sort", 's', true};
inline constexpr OptionSpec kTopOption{"top", 'n', true};
inline constexpr OptionSpec kLatestOption{"latest", 'L', false};
inline constexpr std::string_view kFilterOptionLines =
    "SCREEN chooses and orders the companies (NAME: a figure, short or input name):\n"
    "  -L, --latest        of each company only the file of the newest period end;\n"
    "                      the others apply after it\n"
    "  -W, --where EXPR    only those where NAME OP NUMBER holds, OP one of\n"
    "                      < <= > >= = !=; repeated, all must hold; NAME also\n"
    "                      fiscal_year, or period_end with a YYYY-MM-DD date\n"
    "  -s, --sort [-]NAME  ascending by NAME, descending with -; not available last\n"
    "  -n, --top N         only the first N\n";

// The filter those options give (--latest, every --where, the last --sort
// and --top).
Reading<Filter> ReadFilter(const ParsedOptions& parsed);

class CompanyFilter {
 public:
  using Use = std::function<void(const CompanyInput&)>;
  CompanyFilter(Filter filter, Use use);

  void Add(const CompanyInput& company);
  // Hands on the kept companies, in order. REQUIRES: called once, last.
  void Finish();

 private:
  struct Kept {
    std::optional<analysis::Real> key;
    std::size_t order;   // in the order given
    std::string packed;  // packed_company.h
    analysis::CompanyOrigin origin;
  };
  bool KeptBefore(const Kept& a, const Kept& b) const;
  void KeepBest(std::size_t count);

  Filter filter_;
  Use use_;
  std::size_t passed_ = 0;
  std::vector<Kept> kept_;
};

}  // namespace quillmark::cli
