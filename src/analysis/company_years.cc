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
  if (!file.identity.empty()) {
    company = companies_.try_emplace(file.identity, companyCount_).first->second;
  }
  if (company == companyCount_) ++companyCount_;
  files_.push_back({company, file.periodEnd ? DayOf(*file.periodEnd) : kNoPeriodEnd, file.values});
}

void CompanyYears::Group() {
  companies_ = {};
  order_.resize(files_.size());
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const Kept &x = files_[a], &y = files_[b];
    if (x.company != y.company) return x.company < y.company;
    if (x.periodEnd != y.periodEnd) return x.periodEnd < y.periodEnd;
    return a < b;
  });
  position_.resize(files_.size());
  companyStart_.resize(files_.size());
  for (std::size_t p = 0; p < order_.size(); ++p) {
    position_[order_[p]] = static_cast<std::uint32_t>(p);
    const bool starts = p == 0 || files_[order_[p - 1]].company != files_[order_[p]].company;
    companyStart_[p] = starts ? static_cast<std::uint32_t>(p) : companyStart_[p - 1];
  }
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
  const Kept& kept = files_[file];
  const std::size_t start = companyStart_[position_[file]];
  // A file without a period end has no earlier year, nor has one whose
  // company's first file ends after the latest day the earlier year may
  // end, 12N - 1 months before, which is at least 28 days a month.
  constexpr Day kShortestMonth = 28;
  if (kept.periodEnd == kNoPeriodEnd ||
      files_[order_[start]].periodEnd > kept.periodEnd - (12 * years - 1) * kShortestMonth) {
    return std::nullopt;
  }
  const CivilDate end = DateOfDay(kept.periodEnd);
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
  std::optional<std::size_t> before[kLongestGrowthSpan + 1];
  bool looked[kLongestGrowthSpan + 1] = {};
  for (std::size_t i = 0; i < kGrowthFigures.size(); ++i) {
    const GrowthFigure& figure = kGrowthFigures[i];
    const auto span = static_cast<std::size_t>(figure.years);
    if (!looked[span]) {
      before[span] = YearsBefore(file, figure.years);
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
