/*
 * Builds one more fiscal year out of three pieces that filings already give: a full year, less its
 * opening quarters, plus the same quarters of the next year. The dates are settled first, since
 * the later look-ups are keyed on them; then the fields are combined one by one, the dividend is
 * checked for a change of share basis, and the record is filled in. The first piece that cannot be
 * had ends the work through Missing with a reason, while a value that does not fit its field comes
 * back as a refusal instead.
 */
#include "sources/trailing_year.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/company_file.h"
#include "analysis/figure_table.h"
#include "analysis/period.h"
#include "sources/field_values.h"

namespace quillmark::sources {
namespace {

// How much longer or shorter than Q's year to date the same quarter's a year
// before may be: a 53-week year's extra week, and the days calendar quarters
// differ by.
constexpr int kQuarterSlack = 14;

// Indexes of RecordTexts.
constexpr int kNameText = 0, kTickerText = 1, kDateText = 2;
// The field loop below starts at the dividend and so leaves out the price, which comes from the
// caller's choices; this relies on the price and the dividend being the first two figures, in that
// order.
constexpr int kPriceText = analysis::kFirstFigureText, kDividendText = kPriceText + 1;

bool IsQuarterlyForm(std::string_view form) { return form == "10-Q" || form == "10-Q/A"; }

bool IsQuarterly(const Fact& fact) { return IsQuarterlyForm(fact.form); }

// REQUIRES: IsPlainNumber(text).
bool IsZero(std::string_view text) {
  // Takes zero however it is spelled, such as "0", "-0" or "0.00". Empty text or a lone "-" would
  // pass as well, hence the precondition.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '0' || c == '.' || c == '-'; });
}

// The first filed 10-Q fact over a period ending `end` that `alsoTakes`:
// the quarter's own report.
template <typename Predicate>
const Fact* FirstFiled(const CompanyFacts& facts, Day end, Predicate alsoTakes) {
  const Fact* first = nullptr;
  for (const TagFacts& tag : facts.tags) {
    for (const Fact& fact : tag.facts) {
      // Facts without a start are values at one day, not over a period, and are passed over. On
      // equal filing days the fact met first stays. The pointer returned is into `facts`.
      if (IsQuarterly(fact) && fact.start && fact.end == end && alsoTakes(fact) &&
          (!first || fact.filed < first->filed)) {
        first = &fact;
      }
    }
  }
  return first;
}

// The latest end of a 10-Q's period after `after`.
std::optional<Day> LatestQuarterEnd(const CompanyFacts& facts, Day after) {
  std::optional<Day> latest;
  for (const TagFacts& tag : facts.tags) {
    for (const Fact& fact : tag.facts) {
      // The start is required because a share count on a report's cover is dated some days after
      // the quarter's end and would otherwise be taken for Q.
      if (IsQuarterly(fact) && fact.start && fact.end > after && (!latest || fact.end > *latest)) {
        latest = fact.end;
      }
    }
  }
  return latest;
}

// The end of a year-long period that ends after `after`, in an annual
// report: a later fiscal year.
std::optional<Day> LaterYearEnd(const CompanyFacts& facts, Day after) {
  std::optional<Day> later;
  for (const TagFacts& tag : facts.tags) {
    for (const Fact& fact : tag.facts) {
      if (!IsAnnualForm(fact.form) || !fact.start || fact.end <= after) continue;
      const int days = fact.end - *fact.start;
      if (days >= kShortestYear && days <= kLongestYear && (!later || fact.end > *later)) {
        later = fact.end;
      }
    }
  }
  return later;
}

// The end of the 10-Q year to date from `start` whose length is closest to
// `length` days, within kQuarterSlack, before `yearEnd`.
std::optional<Day> SameQuarterEnd(const CompanyFacts& facts, Day start, Day yearEnd, int length) {
  std::optional<Day> best;
  int bestGap = 0;
  for (const TagFacts& tag : facts.tags) {
    for (const Fact& fact : tag.facts) {
      if (!IsQuarterly(fact) || fact.start != start || fact.end >= yearEnd) continue;
      // Both lengths are end less start, so they compare directly. For calendar quarters, January
      // 1 to March 31 is 90 days in 2024 and 89 in 2023, a gap of 1, while the half year to June
      // 30, 2023 is 180, a gap of 90 that the slack shuts out.
      const int gap = std::abs(fact.end - start - length);
      // A tie goes to the earlier end, so the result does not hang on the order of the facts.
      if (gap <= kQuarterSlack &&
          (!best || gap < bestGap || (gap == bestGap && fact.end < *best))) {
        best = fact.end;
        bestGap = gap;
      }
    }
  }
  return best;
}

std::string_view FieldName(int text) { return analysis::kFileFields[text].name; }

std::string Span(Day start, Day end) { return DataDateText(start) + " to " + DataDateText(end); }

// The tag the latest year took for the field at `text`.
std::string YearTag(const FiscalYear& latest, int text) {
  for (const TakenTag& taken : latest.taken) {
    if (taken.field == FieldName(text)) return taken.tag;
  }
  return {};
}

// How a four-quarter value was made, for -v: its tag when every piece has
// the same.
std::string SumTag(const std::string& year, const std::string& before, const std::string& toDate) {
  if (year == before && before == toDate) return year;
  return year + " less " + before + " plus " + toDate;
}

TrailingYearOutcome Missing(std::string why) {
  TrailingYearOutcome outcome;
  outcome.missing = std::move(why);
  return outcome;
}

}  // namespace

// With a year from January 1 to December 31, 2023 and a latest 10-Q to March 31, 2024, `before` is
// March 31, 2023 and the result covers April 1, 2023 to March 31, 2024.
TrailingYearOutcome SelectTrailingYear(const CompanyFacts& facts, const FiscalYear& latest,
                                       const YearChoices& choices) {
  const std::string& currency = latest.currency;
  const Day yearStart = latest.start, yearEnd = latest.end;
  const std::string yearName = "the year ending " + DataDateText(yearEnd);
  if (const std::optional<Day> later = LaterYearEnd(facts, yearEnd)) {
    return Missing("the year ending " + DataDateText(*later) + " comes after " + yearName +
                   ", the latest written");
  }
  const std::optional<Day> quarterEnd = LatestQuarterEnd(facts, yearEnd);
  if (!quarterEnd) return Missing("no 10-Q after " + yearName);
  const Day q = *quarterEnd, toDateStart = yearEnd + 1;
  if (q - yearEnd >= kShortestYear) {
    return Missing("the latest 10-Q, to " + DataDateText(q) + ", is not of the year after " +
                   yearName);
  }
  const std::optional<Day> before = SameQuarterEnd(facts, yearStart, yearEnd, q - toDateStart);
  if (!before) {
    return Missing("no 10-Q of the same quarter a year before (a year to date from " +
                   DataDateText(yearStart) + ")");
  }
  // Neither look-up can come back null: `q` and `before` were each taken from a 10-Q fact that
  // meets the same conditions. Keep the conditions in step, as ownReport is used unchecked.
  const Fact* ownReport = FirstFiled(facts, q, [](const Fact&) { return true; });
  const Fact* reportBefore =
      FirstFiled(facts, *before, [&](const Fact& fact) { return fact.start == yearStart; });

  const FactFilter quarterly = IsQuarterly;
  const FieldValues toDate =
      PeriodValues(facts, currency, toDateStart, q, ownReport->accn, quarterly);
  // No single filing is asked for here, so a figure may be one that a later 10-Q restated; the
  // dividend check below depends on that.
  const FieldValues yearBefore = PeriodValues(facts, currency, yearStart, *before, {}, quarterly);

  FieldValues values;
  for (int text = kDividendText; text < analysis::kRecordTexts; ++text) {
    const std::string& yearText = latest.texts[text];
    // A value at one day is taken as it stands at Q, with nothing to add up. The year's text only
    // decides whether its absence is an error.
    if (!IsOverPeriod(text)) {
      if (!toDate[text] && !yearText.empty()) {
        return Missing(std::string(FieldName(text)) + " at " + DataDateText(q) + " is in no 10-Q");
      }
      values[text] = toDate[text];
      continue;
    }
    if (yearText.empty()) continue;
    if (!yearBefore[text]) {
      return Missing(std::string(FieldName(text)) + " over " + Span(yearStart, *before) +
                     " is in no 10-Q");
    }
    if (!toDate[text]) {
      return Missing(std::string(FieldName(text)) + " over " + Span(toDateStart, q) +
                     " is in no 10-Q");
    }
    // A year of 100 with 20 in its first quarter leaves 80 for the other three, and 25 in the new
    // quarter makes 105. Either step gives nothing when the digits are too many.
    const std::optional<std::string> lessBefore = SubtractPlain(yearText, yearBefore[text]->text);
    const std::optional<std::string> sum =
        lessBefore ? AddPlain(*lessBefore, toDate[text]->text) : std::nullopt;
    if (!sum) {
      return Missing(std::string(FieldName(text)) + " has more digits than are added exactly");
    }
    values[text] =
        TaggedValue{*sum, SumTag(YearTag(latest, text), yearBefore[text]->tag, toDate[text]->tag)};
  }

  // The dividend's pieces and the shares on one basis: the year to date a
  // year before, as Q's 10-Q restates it, is what its own 10-Q gave.
  if (values[kDividendText] && reportBefore) {
    const std::string_view accnBefore = reportBefore->accn;
    const FieldValues ownBefore = PeriodValues(
        facts, currency, yearStart, *before, {},
        [accnBefore](const Fact& fact) { return IsQuarterly(fact) && fact.accn == accnBefore; });
    // The dividend has a value only if its year-before piece was found, so this one is present.
    const std::string& restated = yearBefore[kDividendText]->text;
    const std::optional<TaggedValue>& own = ownBefore[kDividendText];
    const std::optional<std::string> change =
        own ? SubtractPlain(restated, own->text) : std::nullopt;
    // After a two-for-one split, 0.40 in the quarter's own report is restated as 0.20, and the
    // difference of -0.20 stops the work. Subtracting rather than comparing texts lets 0.4 equal
    // 0.40. A difference that cannot be worked out also stops it; an own report without a dividend
    // does not.
    if (own && (!change || !IsZero(*change))) {
      return Missing("Dividend over " + Span(yearStart, *before) + " is " + restated +
                     " in the 10-Q to " + DataDateText(q) + " but " + own->text +
                     " in its own: the year's is on another share basis");
    }
  }

  TrailingYearOutcome outcome;
  const CivilDate qDate = DateOfDay(q);
  const std::string yearSuffix = "-" + std::to_string(latest.year);
  // For the year 2023, "ACME-2023" gives "ACME"; a stem without that ending is kept whole.
  const std::string_view companyStem =
      std::string_view(latest.fileStem).ends_with(yearSuffix)
          ? std::string_view(latest.fileStem).substr(0, latest.fileStem.size() - yearSuffix.size())
          : std::string_view(latest.fileStem);
  const FilingUsed own{std::string(ownReport->accn), std::string(ownReport->form),
                       analysis::IsoDate(ownReport->filed)};
  FiscalYear trailing{
      qDate.year, analysis::TrailingYearStem(companyStem, qDate), {}, {}, *before + 1, q, currency,
      own};
  trailing.texts[kNameText] = latest.texts[kNameText];
  trailing.texts[kTickerText] = latest.texts[kTickerText];
  trailing.texts[kDateText] = DataDateText(q);
  values[kPriceText] = choices.price ? TaggedValue{*choices.price, "--price"}
                                     : CloseAt(choices, latest.texts[kTickerText], q);
  outcome.refusal = FitValues(values, "the twelve months to " + DataDateText(q), trailing);
  if (outcome.refusal) return outcome;
  outcome.filings.push_back(own);
  // When the earlier quarter is found only as a comparison in Q's own 10-Q, both pointers name one
  // filing, which is listed once.
  if (reportBefore && reportBefore->accn != ownReport->accn) {
    outcome.filings.push_back({std::string(reportBefore->accn), std::string(reportBefore->form),
                               analysis::IsoDate(reportBefore->filed)});
  }
  outcome.year = std::move(trailing);
  return outcome;
}

}  // namespace quillmark::sources
