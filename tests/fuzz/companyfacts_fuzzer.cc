// Fuzz target: an arbitrary document given to the companyfacts reader, as a
// member of the SEC's bulk archive comes to it, and the fiscal years and the
// trailing twelve months chosen from what it keeps.
//
// Every scanner the processor has must make the same outline of it, and
// the reader may only ever answer: a document it refuses comes back with a
// line saying why; the facts of one it accepts are whole.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sources/companyfacts.h"
#include "sources/document_outline.h"
#include "sources/fiscal_years.h"
#include "sources/trailing_year.h"

namespace {

using quillmark::sources::AvailableScanners;
using quillmark::sources::CompanyFactsReader;
using quillmark::sources::kUsedTags;
using quillmark::sources::Outline;
using quillmark::sources::OutlineDocumentWith;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

const std::vector<std::string>& KeptTags() {
  static const std::vector<std::string> kKept = [] {
    std::vector<std::string> kept(kUsedTags.begin(), kUsedTags.end());
    std::sort(kept.begin(), kept.end());
    return kept;
  }();
  return kKept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  std::string first, other;
  const std::vector<quillmark::sources::Scanner> scanners = AvailableScanners();
  const Outline result = OutlineDocumentWith(scanners.front(), document, KeptTags(), first);
  for (std::size_t i = 1; i < scanners.size(); ++i) {
    if (OutlineDocumentWith(scanners[i], document, KeptTags(), other) != result ||
        (result == Outline::kMade && other != first)) {
      Fail("two scanners disagree");
    }
  }
  static CompanyFactsReader reader(kUsedTags);
  const quillmark::sources::CompanyFactsOutcome read = reader.Read(document);
  if (!read.facts) {
    if (read.error.empty()) Fail("a refusal without a reason");
    return 0;
  }
  for (const quillmark::sources::TagFacts& tag : read.facts->tags) {
    for (const quillmark::sources::Fact& fact : tag.facts) {
      if (fact.value.empty() || fact.accn.data() == nullptr || fact.form.data() == nullptr) {
        Fail("a fact kept without its value, filing or form");
      }
    }
  }
  const quillmark::sources::YearSelection selection = SelectFiscalYears(*read.facts, {});
  if (!selection.years.empty()) {
    const quillmark::sources::TrailingYearOutcome trailing =
        SelectTrailingYear(*read.facts, selection.years.back(), {});
    if (!trailing.year && !trailing.refusal && trailing.missing.empty()) {
      Fail("no trailing twelve months, and no reason");
    }
  }
  return 0;
}
