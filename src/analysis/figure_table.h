// The figure table: every figure of a company as data, apart from any screen.
//
// A company is nineteen texts (name, ticker, date, then sixteen input
// figures) and the 26 figures of its report. Each has a public name, the
// snake_case name that scripts, exports, databases and the command line use
// ("stock_price", "price_to_earnings"), and a label for people. The public
// names are an interface: they never change when a label on a screen is
// reworded. A report figure also has the short names analysts use ("pe",
// "roe"), the input figures it is computed from (directly or through
// earnings or book value per share) and its formula in words. The report
// screen, the printed report and the command line all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "analysis/figures.h"

namespace quillmark::analysis {

// Index of the first figure text in RecordTexts; before it stand the name,
// the ticker and the date.
inline constexpr int kFirstFigureText = kRecordTexts - kFigureCount;

// One of the nineteen texts, in RecordTexts order.
struct RecordField {
  std::string_view name;   // public: "stock_price"
  std::string_view label;  // the input screen's label, as written there, blanks included
};
inline constexpr std::array<RecordField, kRecordTexts> kRecordFields = {{
    {"company_name", "Name of Company"},
    {"ticker", "Ticker Symbol "},
    {"data_date", "Data Date"},
    {"stock_price", "Stock Price"},
    {"dividend", "Dividend"},
    {"shares_outstanding", "Share Outstanding"},
    {"gross_income", "Gross Income"},
    {"net_income", "Net Income"},
    {"total_assets", "Total Assets"},
    {"current_assets", "Current Assets"},
    {"current_liabilities", "Current Liabilities"},
    {"stockholder_equity", "Stockholder Equity "},
    {"fixed_assets", "Fixed Assets(plants, equip)"},
    {"accounts_receivable", "Accounts Recievable"},
    {"inventory", "Inventory"},
    {"total_debt", "Total Debt"},
    {"income_before_interest_and_taxes", "Income Before Interest & Taxes"},
    {"interest_expense", "Interest Expense"},
    {"preferred_stock_obligation", "Prefered Stock Obligation"},
}};

// A set of the nineteen texts: bit i stands for RecordTexts index i.
using TextSet = std::uint32_t;
constexpr TextSet TextBit(int index) { return TextSet{1} << index; }

inline constexpr int kReportFigureCount = 26;

struct Figure {
  int number;                                     // 1 to 26, report order
  std::string_view name;                          // public: "price_to_earnings"
  std::string_view label;                         // "Price to Earnings"
  std::array<std::string_view, 2> shortNames;     // "pe"; an empty second when there is one
  TextSet inputs;                                 // the input figures it is computed from
  std::string_view formula;                       // in words
  FigureResult (*compute)(const CompanyRecord&);  // noValue where the guard's 0 stands in
};
extern const std::array<Figure, kReportFigureCount> kFigures;

// The figure's public name followed by its short names, as a person reads
// them: "price_to_earnings (pe)", "return_on_investments (roi, roa)".
std::string NamesOf(const Figure& figure);
// The same of any name and its short names.
std::string NamesOf(std::string_view name, const std::array<std::string_view, 2>& shortNames);

// A figure's value as the report writes it: 2 decimals, right-aligned in
// `width` (0: no blanks added), "Overflow" for an overflow.
std::string FigureText(Real value, int width);
// FigureText(value, 0), made in `buffer` rather than in a string of its own.
std::string_view FigureText(Real value, base::FixedTextBuffer& buffer);

// The figure texts of `texts` that are blank: a figure computed from one of
// them is not available (the screen takes a blank as 0; the command line
// does not make a figure from nothing).
TextSet BlankFigureTexts(const RecordTextViews& texts);
inline TextSet BlankFigureTexts(const RecordTexts& texts) {
  return BlankFigureTexts(ViewsOf(texts));
}
// Whether `figure` can be computed without a blank input.
inline bool IsAvailable(const Figure& figure, TextSet blanks) {
  return (figure.inputs & blanks) == 0;
}

// The figure as every reader shows it, the report screen and each export:
// computed from `record`, and without a value (noValue) also where one of
// its inputs is among `blanks`. A figure without a value is "not
// available": "n/a", an empty cell, null or NULL, "-".
FigureResult ShownFigure(const Figure& figure, const CompanyRecord& record, TextSet blanks);

// What a name given on the command line stands for: an input text (a
// RecordTexts index), a report figure (a kFigures index) or a growth figure
// (a kGrowthFigures index, growth.h).
struct NamedValue {
  enum class Kind { kText, kFigure, kGrowth };
  Kind kind;
  int index;
};

// The value `name` names: a figure's or a growth figure's public or short
// name or a text's public name, without regard to case.
std::optional<NamedValue> FindNamed(std::string_view name);

// The edits (insert, delete, replace, swap two neighbours) that turn a into
// b, without regard to case.
std::size_t EditDistance(std::string_view a, std::string_view b);
// The most edits a slip of the keyboard makes in typing `name`: about a
// third of its length, at least 2; a name more edits away is another word.
std::size_t SlipEdits(std::string_view name);
// Whether `a` and `b` are one name but for the case of their letters.
bool SameName(std::string_view a, std::string_view b);

// The public names nearest to `name` (few edits apart), best first, at most
// `count`; a figure's is followed by its short names: "price_to_earnings (pe)".
std::vector<std::string> NearestNames(std::string_view name, std::size_t count);

}  // namespace quillmark::analysis
