#include "sources/companyfacts.h"

#include <simdjson.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace quillmark::sources {
namespace {

namespace od = simdjson::ondemand;

static_assert(kDocumentPadding >= simdjson::SIMDJSON_PADDING);

// A companyfacts document nests seven levels (document, facts, taxonomy,
// tag, units, unit, fact); a little more leaves room for members we do not
// read.
constexpr std::size_t kMaxDepth = 12;
// How much of a text from the document a message shows.
constexpr std::size_t kShownMax = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Shown(std::string_view text) {
  std::string shown = "'";
  for (char c : text.substr(0, kShownMax)) shown += c >= ' ' && c <= '~' ? c : '?';
  if (text.size() > kShownMax) shown += "...";
  return shown + "'";
}

// A refusal of the document, thrown from deep in the reading.
struct Refusal {
  std::string line;
};

// A JSON number as plain text: as the document writes it when that is
// digits with an optional minus and point, else (an exponent) the shortest
// plain decimal of its double.
std::string PlainNumber(od::value value, std::string_view tag) {
  if (value.type() != od::json_type::number) {
    throw Refusal{"a value of " + std::string(tag) + " is not a number"};
  }
  std::string_view raw = value.raw_json_token();
  while (!raw.empty() &&
         (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r')) {
    raw.remove_suffix(1);
  }
  if (raw.find_first_of("eE") == std::string_view::npos) return std::string(raw);
  const double number = value.get_double();
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  if (ec != std::errc()) throw Refusal{"a value of " + std::string(tag) + " is out of range"};
  return {text, end};
}

Day DateMember(od::value value, std::string_view tag, std::string_view member) {
  const std::string_view text = value.get_string();
  const std::optional<Day> day = DayOfDate(text);
  if (!day) {
    throw Refusal{"a fact of " + std::string(tag) + " has " + std::string(member) + " " +
                  Shown(text) + ", not a date"};
  }
  return *day;
}

Fact ReadFact(od::object object, std::string_view tag) {
  Fact fact{};
  bool hasEnd = false, hasValue = false, hasAccn = false, hasForm = false, hasFiled = false;
  for (auto field : object) {
    const std::string_view key = field.unescaped_key();
    od::value value = field.value();
    if (key == "start") {
      fact.start = DateMember(value, tag, key);
    } else if (key == "end") {
      fact.end = DateMember(value, tag, key);
      hasEnd = true;
    } else if (key == "val") {
      fact.value = PlainNumber(value, tag);
      hasValue = true;
    } else if (key == "accn") {
      fact.accn = std::string_view(value.get_string());
      hasAccn = true;
    } else if (key == "form") {
      fact.form = std::string_view(value.get_string());
      hasForm = true;
    } else if (key == "filed") {
      fact.filed = DateMember(value, tag, key);
      hasFiled = true;
    }
  }
  const auto missing = [&tag](std::string_view member) {
    return Refusal{"a fact of " + std::string(tag) + " has no " + std::string(member)};
  };
  if (!hasEnd) throw missing("end");
  if (!hasValue) throw missing("val");
  if (!hasAccn) throw missing("accn");
  if (!hasForm) throw missing("form");
  if (!hasFiled) throw missing("filed");
  return fact;
}

void ReadTag(od::object object, const std::string& tag, std::vector<TagFacts>& tags) {
  bool hasUnits = false;
  for (auto field : object) {
    const std::string_view key = field.unescaped_key();
    if (key != "units") continue;
    hasUnits = true;
    for (auto unit : field.value().get_object()) {
      TagFacts facts{tag, std::string(std::string_view(unit.unescaped_key())), {}};
      for (auto fact : unit.value().get_array()) facts.facts.push_back(ReadFact(fact, tag));
      tags.push_back(std::move(facts));
    }
  }
  if (!hasUnits) throw Refusal{std::string(tag) + " has no units"};
}

// Bit i set when an odd count of bits 0..i of `bits` is set.
std::uint64_t PrefixXor(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

// The bits set in `bits`, few in a block of JSON; a loop beats the
// library's count on machines the build may not assume have the instruction.
std::size_t BitCount(std::uint64_t bits) {
  std::size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

// What one pass over the whole document finds before it is parsed: a NUL
// byte, or nesting deeper than kMaxDepth, in the parts the reader passes
// over too. (The parser never recurses, so depth is no matter of its stack: a
// document that deep is simply no companyfacts document.)
enum class Scan { kFine, kNul, kTooDeep };

class DocumentScan {
 public:
  // Takes the byte at `at`, one of those IsMarker says; false to stop.
  bool Visit(char c, std::size_t at) {
    if (at == escapedAt_) return true;  // the byte after a backslash in a string
    if (c == '\0') return Stop(Scan::kNul);
    if (inString_) {
      if (c == '"') inString_ = false;
      if (c == '\\') escapedAt_ = at + 1;
    } else if (c == '"') {
      inString_ = true;
    } else if (c == '{' || c == '[') {
      if (++depth_ > kMaxDepth) return Stop(Scan::kTooDeep);
    } else if (c == '}' || c == ']') {
      depth_ -= depth_ > 0;
    }
    return true;
  }
  // Takes a block of 64 bytes at `at` that holds no backslash by its masks
  // of quotes and of opening and closing brackets, when that is safe (see
  // ScanDocument); false, with nothing taken, otherwise.
  bool TakeBlock(std::uint64_t quotes, std::uint64_t opens, std::uint64_t closes, std::size_t at) {
    if (escapedAt_ == at) return false;
    std::uint64_t inside = PrefixXor(quotes);
    // Its top bit: whether the block holds an odd count of quotes.
    const bool oddQuotes = (inside >> 63) != 0;
    if (inString_) inside = ~inside;
    const std::size_t opened = BitCount(opens & ~inside), closed = BitCount(closes & ~inside);
    if (depth_ + opened > kMaxDepth || closed > depth_) return false;
    depth_ = depth_ + opened - closed;
    inString_ = inString_ != oddQuotes;
    return true;
  }
  Scan result() const { return result_; }

  static bool IsMarker(char c) {
    return c == '"' || c == '\\' || c == '{' || c == '}' || c == '[' || c == ']' || c == '\0';
  }

 private:
  bool Stop(Scan result) {
    result_ = result;
    return false;
  }
  std::size_t depth_ = 0;
  bool inString_ = false;
  std::size_t escapedAt_ = std::string_view::npos;
  Scan result_ = Scan::kFine;
};

// The markers of 64 bytes as bit masks, bit i for byte i.
struct Markers {
  std::uint64_t quotes = 0, backslashes = 0, opens = 0, closes = 0, nuls = 0;
};

Markers MarkersOf(const char* bytes) {
  Markers markers;
#ifdef __SSE2__
  // '[' and '{' differ only in the bit 0x20, and so do ']' and '}'.
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'),
                open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'),
                caseBit = _mm_set1_epi8(0x20), nul = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + std::ptrdiff_t{16} * part));
    const __m128i folded = _mm_or_si128(block, caseBit);
    const auto bits = [](__m128i equal, int shift) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal))) << shift;
    };
    const int shift = 16 * part;
    markers.quotes |= bits(_mm_cmpeq_epi8(block, quote), shift);
    markers.backslashes |= bits(_mm_cmpeq_epi8(block, backslash), shift);
    markers.opens |= bits(_mm_cmpeq_epi8(folded, open), shift);
    markers.closes |= bits(_mm_cmpeq_epi8(folded, close), shift);
    markers.nuls |= bits(_mm_cmpeq_epi8(block, nul), shift);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = bytes[i];
    if (c == '"') markers.quotes |= bit;
    if (c == '\\') markers.backslashes |= bit;
    if (c == '{' || c == '[') markers.opens |= bit;
    if (c == '}' || c == ']') markers.closes |= bit;
    if (c == '\0') markers.nuls |= bit;
  }
#endif
  return markers;
}

Scan ScanDocument(std::string_view text) {
  DocumentScan scan;
  std::size_t i = 0;
  // 64 bytes at a time: where a block has no backslash, the quotes alone
  // tell which brackets are outside strings, and the depth moves by their
  // counts unless it could pass the limit or fall below 0 within the block;
  // any other block is read marker by marker.
  for (; i + 64 <= text.size(); i += 64) {
    const Markers markers = MarkersOf(text.data() + i);
    if (markers.nuls != 0) return Scan::kNul;
    if (markers.backslashes == 0 &&
        scan.TakeBlock(markers.quotes, markers.opens, markers.closes, i)) {
      continue;
    }
    for (std::uint64_t all = markers.quotes | markers.backslashes | markers.opens | markers.closes;
         all != 0; all &= all - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(all));
      if (!scan.Visit(text[at], at)) return scan.result();
    }
  }
  for (; i < text.size(); ++i) {
    if (DocumentScan::IsMarker(text[i]) && !scan.Visit(text[i], i)) return scan.result();
  }
  return scan.result();
}

std::uint64_t CikOf(od::value value) {
  std::uint64_t cik = 0;
  if (value.type() == od::json_type::number) {
    if (value.get_uint64().get(cik) != simdjson::SUCCESS) cik = 0;
  } else if (value.type() == od::json_type::string) {
    const std::string_view text = value.get_string();
    if (!text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), IsDigit)) {
      std::from_chars(text.data(), text.data() + text.size(), cik);
    }
  }
  if (cik == 0 || cik > 9'999'999'999) throw Refusal{"cik is not a filer's number"};
  return cik;
}

}  // namespace

std::optional<Day> DayOfDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!IsDigit(date[i])) return std::nullopt;
  }
  const auto number = [&date](std::size_t at, std::size_t length) {
    int n = 0;
    for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (date[i] - '0');
    return n;
  };
  int year = number(0, 4);
  const int month = number(5, 2), day = number(8, 2);
  constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1]) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  // Days from the civil calendar, counting years from March so that the leap
  // day ends a year.
  year -= month <= 2;
  const int era = year / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate DateOfDay(Day day) {
  const int shifted = day + 719468;
  const int era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const int dayOfEra = shifted - era * 146097;
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthIndex = (5 * dayOfYear + 2) / 153;
  const int dayOfMonth = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {yearOfEra + era * 400 + (month <= 2), month, dayOfMonth};
}

struct CompanyFactsReader::Parser {
  // Room for documents up to kReusedBytes from the start, so that the
  // parser does not grow by steps (each a new index, its pages touched
  // afresh); pages the documents do not reach are never touched.
  Parser() { ok = parser.allocate(kReusedBytes, kMaxDepth) == simdjson::SUCCESS; }
  od::parser parser{kMaxDocumentBytes};
  bool ok;
};

CompanyFactsReader::CompanyFactsReader(std::span<const std::string_view> keptTags)
    : keptTags_(keptTags.begin(), keptTags.end()), parser_(std::make_unique<Parser>()) {
  std::sort(keptTags_.begin(), keptTags_.end());
}

CompanyFactsReader::~CompanyFactsReader() = default;

CompanyFactsOutcome CompanyFactsReader::Read(std::string_view document) {
  CompanyFactsOutcome outcome = Parse(document);
  if (document.size() > kReusedBytes) parser_ = std::make_unique<Parser>();
  return outcome;
}

CompanyFactsOutcome CompanyFactsReader::Parse(std::string_view document) {
  if (document.size() > kMaxDocumentBytes) {
    return {std::nullopt, "is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB"};
  }
  switch (ScanDocument(document)) {
    case Scan::kNul: return {std::nullopt, "holds a NUL byte"};
    case Scan::kTooDeep: return {std::nullopt, "is nested too deep"};
    case Scan::kFine: break;
  }
  // The depth is set when the parser is made, so a document deeper than a
  // companyfacts document is refused while it is read.
  if (!parser_->ok) return {std::nullopt, "cannot be read: out of memory"};
  CompanyFacts facts;
  bool hasCik = false, hasFacts = false;
  try {
    od::document doc = parser_->parser.iterate(simdjson::padded_string_view(
        document.data(), document.size(), document.size() + kDocumentPadding));
    std::string tag;
    for (auto member : doc.get_object()) {
      const std::string_view key = member.unescaped_key();
      if (key == "cik") {
        facts.cik = CikOf(member.value());
        hasCik = true;
      } else if (key == "entityName") {
        facts.entityName = std::string_view(member.value().get_string());
      } else if (key == "facts") {
        hasFacts = true;
        for (auto taxonomy : member.value().get_object()) {
          const std::string prefix = std::string(std::string_view(taxonomy.unescaped_key())) + ":";
          for (auto tagMember : taxonomy.value().get_object()) {
            tag = prefix;
            tag += std::string_view(tagMember.unescaped_key());
            // A tag not kept is passed over unread when the loop moves on.
            if (std::binary_search(keptTags_.begin(), keptTags_.end(), tag)) {
              ReadTag(tagMember.value().get_object(), tag, facts.tags);
            }
          }
        }
      }
    }
  } catch (const simdjson::simdjson_error& error) {
    const std::string what = error.error() == simdjson::DEPTH_ERROR
                                 ? "is nested too deep"
                                 : "is not a companyfacts document: " +
                                       std::string(simdjson::error_message(error.error()));
    return {std::nullopt, what};
  } catch (const Refusal& refusal) {
    return {std::nullopt, refusal.line};
  }
  if (!hasCik) return {std::nullopt, "has no cik"};
  if (!hasFacts) return {std::nullopt, "has no facts"};
  return {std::move(facts), {}};
}

PaddedText::PaddedText(std::string_view text) {
  Resize(text.size());
  std::copy(text.begin(), text.end(), buffer_.begin());
}

void PaddedText::Resize(std::size_t size) {
  // Room for kReusedBytes at once: growing by steps would copy the text
  // each time.
  buffer_.reserve(std::max(size, kReusedBytes) + kDocumentPadding);
  if (buffer_.size() < size + kDocumentPadding) buffer_.resize(size + kDocumentPadding);
  size_ = size;
}

}  // namespace quillmark::sources
