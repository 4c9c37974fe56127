// The facts of one SEC companyfacts document, read strictly.
//
// A companyfacts document is one JSON object per filer:
//
//   {"cik": 320193, "entityName": "...", "facts": {"us-gaap": {TAG: {"units":
//     {"USD": [{"start": ..., "end": ..., "val": ..., "accn": ..., "form": ...,
//     "filed": ...}, ...], ...}}, ...}, "dei": {...}}}
//
// CompanyFactsReader keeps the filer's number and name and the facts of the
// tags it is asked for. It parses only the document's outline (see
// document_outline.h), the other tags left out, so a document of many
// megabytes costs little more than one scan of its bytes; all else of the
// outline is parsed to its end, every number checked against JSON's grammar.
// A byte order mark before the document is passed over. It refuses, with
// one lower-case line (a fault of JSON in words, with the document's byte it
// is at), a document that is not a JSON object, nests deeper
// than a companyfacts document does, holds a NUL byte or bytes that are not
// UTF-8, lacks the filer's number or its facts, is larger than
// kMaxDocumentBytes, or has a fact of a kept tag that is not whole: a tag
// without units, a fact without its end date, value, filing or form, a date
// that is no YYYY-MM-DD, a value that is not a number. A reader owns the
// memory it parses with and reuses it, so each thread keeps one reader; what
// it took for an outline larger than kReusedBytes it gives back when it
// reads the next document or is trimmed, so a reader that met one huge
// document does not keep its memory for the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/period.h"
#include "sources/document_outline.h"

namespace quillmark::sources {

// The largest document read. The largest filers' documents are a few tens of
// megabytes; a member of an archive declared larger is refused before it is
// inflated.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{256} * 1024 * 1024;
// The bytes a buffer that simdjson parses must hold beyond its end (it
// reads ahead in blocks).
inline constexpr std::size_t kDocumentPadding = 64;
// The largest document whose memory a reader, or an archive's worker, keeps
// for the next: several times a typical filer's document.
inline constexpr std::size_t kReusedBytes = std::size_t{4} * 1024 * 1024;

using analysis::CivilDate;
using analysis::DateOfDay;
using analysis::Day;
using analysis::DayOfDate;

// A fact's texts are the reader's: they last until it reads the next
// document, or is destroyed.
struct Fact {
  std::optional<Day> start;  // only for a figure over a period
  Day end;                   // the period's end, or the instant
  std::string_view value;    // plain digits, a minus, a point
  std::string_view accn;     // the filing
  std::string_view form;     // its kind: 10-K, 10-Q, ...
  Day filed;
};

// The facts of one tag in one unit ("USD", "shares", "USD/shares", ...).
struct TagFacts {
  std::string tag;  // "taxonomy:name", as "us-gaap:Assets"
  std::string unit;
  std::vector<Fact> facts;
};

struct CompanyFacts {
  std::uint64_t cik = 0;
  std::string entityName;
  std::vector<TagFacts> tags;  // in document order
  // The taxonomies ("us-gaap", "ifrs-full", "dei", ...) that hold a tag,
  // kept or not, in document order: what a document without the facts
  // wanted is told by them.
  std::vector<std::string> taxonomies;
};

struct CompanyFactsOutcome {
  std::optional<CompanyFacts> facts;
  std::string error;  // why the document was refused, otherwise
};

class CompanyFactsReader {
 public:
  // Keeps the facts of `keptTags` ("taxonomy:name" each) only.
  explicit CompanyFactsReader(std::span<const std::string_view> keptTags);
  ~CompanyFactsReader();
  CompanyFactsReader(const CompanyFactsReader&) = delete;
  CompanyFactsReader& operator=(const CompanyFactsReader&) = delete;

  // The facts of `document`, whose texts last until the next Read or Trim.
  CompanyFactsOutcome Read(std::string_view document);
  // Gives back what the last document took beyond what is kept for the
  // next, so that a reader done with a huge document does not hold its
  // memory while others read theirs. The facts read last are gone.
  void Trim();

 private:
  struct Parser;
  CompanyFactsOutcome Parse(std::string_view document);

  std::vector<std::string> keptTags_;
  std::string outline_;           // the document read, less the tags not kept
  std::vector<LeftOut> leftOut_;  // where the tags not kept were
  std::unique_ptr<Parser> parser_;
};

// `text` copied into a buffer with the padding a reader needs after it.
class PaddedText {
 public:
  explicit PaddedText(std::string_view text);
  PaddedText() = default;
  // Room for `size` bytes and the padding; the contents are undefined until
  // written through data().
  void Resize(std::size_t size);
  char* data() { return buffer_.data(); }
  std::string_view view() const { return {buffer_.data(), size_}; }
  // The bytes it holds room for, the padding's too.
  std::size_t capacity() const { return buffer_.capacity(); }

 private:
  std::vector<char> buffer_;
  std::size_t size_ = 0;
};

}  // namespace quillmark::sources
