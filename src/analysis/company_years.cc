#include "analysis/company_years.h"

#include <algorithm>
#include <numeric>

namespace quillmark::analysis {

void CompanyYears::Reserve(std::size_t count) {
  files_.reserve(count);
  companies_.reserve(count);
}

void CompanyYears::Add(const FileYear& file) {
  std::uint32_t company = companyCount_;
  // A company's files mostly come one after another (a folder in name
  // order), so the last file's company is tried before the table.
  if (!file.identity.empty() && file.identity == lastIdentity_) {
    company = lastCompany_;
  } else if (!file.identity.empty()) {
    company = companies_.try_emplace(file.identity, companyCount_).first->second;
    lastIdentity_ = file.identity;
    lastCompany_ = company;
  }
  if (company == companyCount_) ++companyCount_;
  files_.push_back({company, file.periodEnd ? DayOf(*file.periodEnd) : kNoPeriodEnd, file.values});
}

void CompanyYears::Group() {
  companies_ = {};
  lastIdentity_ = {};
  // Companies are numbered in the order of their first file, so counting
  // the files of each places them by company, in the order given, in one
  // pass; each company's few files are then sorted by period end, then order
  // given. The counts and starts are made where the positions' starts go,
  // so that grouping needs no more room than the set keeps.
  const std::size_t count = companyCount_;
  std::vector<std::uint32_t>& starts = companyStart_;
  starts.assign(files_.size() + 1, 0);
  for (const Kept& kept : files_) ++starts[kept.company + 1];
  std::partial_sum(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(count) + 1,
                   starts.begin());
  order_.resize(files_.size());
  for (std::size_t file = 0; file < files_.size(); ++file) {
    order_[starts[files_[file].company]++] = static_cast<std::uint32_t>(file);
  }
  // Each start has moved on to the next company's; move them back.
  std::copy_backward(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(count),
                     starts.begin() + static_cast<std::ptrdiff_t>(count) + 1);
  starts[0] = 0;
  position_.resize(files_.size());
  // Last company first: a company's positions lie at or after its number,
  // so writing them leaves the starts of the companies before it.
  for (std::size_t company = count; company-- > 0;) {
    const std::uint32_t begin = starts[company], end = starts[company + 1];
    std::sort(order_.begin() + begin, order_.begin() + end,
              [this](std::uint32_t a, std::uint32_t b) {
                const Day x = files_[a].periodEnd, y = files_[b].periodEnd;
                return x != y ? x < y : a < b;
              });
    for (std::uint32_t p = begin; p < end; ++p) {
      position_[order_[p]] = p;
      companyStart_[p] = begin;
    }
  }
  companyStart_.resize(files_.size());
}

std::size_t CompanyYears::CompanyEnd(std::size_t position) const {
  const std::uint32_t company = files_[order_[position]].company;
  while (position < order_.size() && files_[order_[position]].company == company) ++position;
  return position;
}

bool CompanyYears::IsLatest(std::size_t file) const {
  const std::size_t p = position_[file];
  const Day periodEnd = files_[file].periodEnd;
  const std::size_t next = p + 1;
  const bool lastOfCompany =
      next == order_.size() || files_[order_[next]].company != files_[file].company;
  // Files without a period end sort last: one is the latest only when the
  // company has no dated file, the latest dated file when it has.
  if (periodEnd == kNoPeriodEnd) {
    return lastOfCompany && files_[order_[companyStart_[p]]].periodEnd == kNoPeriodEnd;
  }
  return lastOfCompany || files_[order_[next]].periodEnd == kNoPeriodEnd;
}

std::optional<std::size_t> CompanyYears::YearsBefore(std::size_t file, int years) const {
  if (!HasEarlierFile(file)) return std::nullopt;
  return YearsBefore(file, years, DateOfDay(files_[file].periodEnd));
}

bool CompanyYears::HasEarlierFile(std::size_t file) const {
  // The company's files are in order of period end, those without one last.
  const std::size_t p = position_[file];
  return files_[file].periodEnd != kNoPeriodEnd && p != companyStart_[p];
}

std::optional<std::size_t> CompanyYears::YearsBefore(std::size_t file, int years,
                                                     CivilDate end) const {
  const Kept& kept = files_[file];
  const std::size_t start = companyStart_[position_[file]];
  // None when the company's first file ends after the latest day the
  // earlier year may end, 12N - 1 months before, which is at least 28 days
  // a month.
  constexpr Day kShortestMonth = 28;
  if (files_[order_[start]].periodEnd > kept.periodEnd - (12 * years - 1) * kShortestMonth) {
    return std::nullopt;
  }
  const Day first = DayOf(MonthsLater(end, -(12 * years + 1)));
  const Day target = DayOf(MonthsLater(end, -12 * years));
  const Day last = DayOf(MonthsLater(end, -(12 * years - 1)));
  const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(start);
  const auto here = order_.begin() + position_[file];
  const auto dayAt = [this](std::uint32_t index) { return files_[index].periodEnd; };
  // The first file on or after the target day, and the last one before it.
  const auto after =
      std::partition_point(begin, here, [&](std::uint32_t i) { return dayAt(i) < target; });
  std::optional<std::size_t> best;
  Day bestDistance = 0;
  if (after != begin && dayAt(*(after - 1)) >= first) {
    best = *(after - 1);
    bestDistance = target - dayAt(*(after - 1));
  }
  if (after != here && dayAt(*after) <= last) {
    // Of several files with that end, the one given last.
    const Day day = dayAt(*after);
    const auto lastOfDay =
        std::partition_point(after, here, [&](std::uint32_t i) { return dayAt(i) == day; });
    if (!best || day - target <= bestDistance) best = *(lastOfDay - 1);
  }
  return best;
}

GrowthValues CompanyYears::GrowthOf(std::size_t file) const {
  GrowthValues growth;
  // Most files of a set are a company's first or its only one: none.
  if (!HasEarlierFile(file)) return growth;
  const CivilDate end = DateOfDay(files_[file].periodEnd);
  std::optional<std::size_t> before[kLongestGrowthSpan + 1];
  bool looked[kLongestGrowthSpan + 1] = {};
  for (std::size_t i = 0; i < kGrowthFigures.size(); ++i) {
    const GrowthFigure& figure = kGrowthFigures[i];
    const auto span = static_cast<std::size_t>(figure.years);
    if (!looked[span]) {
      before[span] = YearsBefore(file, figure.years, end);
      looked[span] = true;
    }
    if (!before[span]) continue;
    const std::optional<Real> later = files_[file].values.Value(figure.base);
    const std::optional<Real> earlier = files_[*before[span]].values.Value(figure.base);
    if (!later || !earlier) continue;
    growth[i] = figure.years == 1 ? GrowthRate(*earlier, *later)
                                  : CompoundGrowthRate(*earlier, *later, figure.years);
  }
  return growth;
}

std::optional<CivilDate> CompanyYears::PeriodEnd(std::size_t file) const {
  const Day day = files_[file].periodEnd;
  if (day == kNoPeriodEnd) return std::nullopt;
  return DateOfDay(day);
}

std::vector<std::vector<std::size_t>> CompanyYears::Companies() const {
  std::vector<std::vector<std::size_t>> companies;
  for (std::size_t p = 0; p < order_.size();) {
    const std::size_t end = CompanyEnd(p);
    companies.emplace_back(order_.begin() + static_cast<std::ptrdiff_t>(p),
                           order_.begin() + static_cast<std::ptrdiff_t>(end));
    p = end;
  }
  return companies;
}

}  // namespace quillmark::analysis
