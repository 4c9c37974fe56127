#include "sources/companyfacts.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>
#include <utility>

#include "base/json_number.h"
#include "sources/document_outline.h"

namespace quillmark::sources {
namespace {

namespace od = simdjson::ondemand;

static_assert(kDocumentPadding >= simdjson::SIMDJSON_PADDING);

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

// A fault of JSON the reading found itself, at `at` within the outline.
struct GrammarFault {
  std::string what;
  const char* at;
};

// The texts of the facts made here rather than found in the outline: they
// last as the outline does, until the next document is read.
using MadeTexts = std::deque<std::string>;

// The first quote or backslash from `text` on, 8 bytes at a time where the
// bytes' order allows. REQUIRES: `text` is within a string of the outline,
// which ends in a quote and is followed by the outline's padding.
const char* QuoteOrBackslash(const char* text) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
    for (;; text += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text, sizeof word);
      // A byte of the word that is a quote or a backslash is 0 in one of
      // these; the lowest such byte sets the lowest bit found.
      const std::uint64_t quotes = word ^ (kOnes * '"'), backslashes = word ^ (kOnes * '\\');
      const std::uint64_t found =
          (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighBits;
      if (found != 0) return text + __builtin_ctzll(found) / 8;
    }
  }
  while (*text != '"' && *text != '\\') ++text;
  return text;
}

// A member's name as the document means it: as it stands when it holds no
// escape, else unescaped.
std::string_view NameOf(od::field& field) {
  const char* raw = field.key().raw();  // the name's first byte, within the outline
  const char* end = QuoteOrBackslash(raw);
  if (*end == '"') return {raw, static_cast<std::size_t>(end - raw)};
  return field.unescaped_key();
}

// A string's text: as the outline holds it when it holds no escape, else
// unescaped into the parser's buffer. A value of another type is refused.
std::string_view TextOf(od::value value) {
  const std::string_view token = value.raw_json_token();  // with its quotes
  if (!token.empty() && token.front() == '"') {
    const char* end = QuoteOrBackslash(token.data() + 1);
    if (*end == '"') return {token.data() + 1, static_cast<std::size_t>(end - token.data() - 1)};
  }
  return value.get_string();
}

// A number's token, checked: the parser passes over one it is not asked to
// convert, and takes the digits it needs of one it converts.
std::string_view NumberToken(od::value value) {
  std::string_view raw = value.raw_json_token();
  while (!raw.empty() &&
         (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r')) {
    raw.remove_suffix(1);
  }
  if (base::JsonNumberFault(raw))
    throw GrammarFault{Shown(raw) + " is not a JSON number", raw.data()};
  return raw;
}

// A JSON number as plain text: as the document writes it when that is
// digits with an optional minus and point, else (an exponent) the shortest
// plain decimal of its double.
std::string_view PlainNumber(od::value value, std::string_view tag, MadeTexts& made) {
  if (value.type() != od::json_type::number) {
    throw Refusal{"a value of " + std::string(tag) + " is not a number"};
  }
  const std::string_view raw = NumberToken(value);
  if (std::none_of(raw.begin(), raw.end(), [](char c) { return c == 'e' || c == 'E'; })) return raw;
  const double number = value.get_double();
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  if (ec != std::errc()) throw Refusal{"a value of " + std::string(tag) + " is out of range"};
  return made.emplace_back(text, end);
}

// Reads a value the import does not use through to its end, so that a fault
// of JSON in it is found as one in the values used is.
void CheckValue(od::value value) {
  switch (value.type()) {
    case od::json_type::object:
      for (od::field member : value.get_object()) {
        NameOf(member);
        CheckValue(member.value());
      }
      return;
    case od::json_type::array:
      for (od::value element : value.get_array()) CheckValue(element);
      return;
    case od::json_type::string: TextOf(value); return;
    case od::json_type::number: NumberToken(value); return;
    case od::json_type::boolean: {
      [[maybe_unused]] const bool truth = value.get_bool();
      return;
    }
    case od::json_type::null:
      if (!value.is_null()) throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
      return;
  }
}

Day DateMember(od::value value, std::string_view tag, std::string_view member) {
  const std::string_view text = TextOf(value);
  const std::optional<Day> day = DayOfDate(text);
  if (!day) {
    throw Refusal{"a fact of " + std::string(tag) + " has " + std::string(member) + " " +
                  Shown(text) + ", not a date"};
  }
  return *day;
}

Fact ReadFact(od::object object, std::string_view tag, MadeTexts& made) {
  Fact fact{};
  bool hasEnd = false, hasValue = false, hasAccn = false, hasForm = false, hasFiled = false;
  for (od::field member : object) {
    const std::string_view key = NameOf(member);
    od::value value = member.value();
    if (key == "start") {
      fact.start = DateMember(value, tag, key);
    } else if (key == "end") {
      fact.end = DateMember(value, tag, key);
      hasEnd = true;
    } else if (key == "val") {
      fact.value = PlainNumber(value, tag, made);
      hasValue = true;
    } else if (key == "accn") {
      fact.accn = TextOf(value);
      hasAccn = true;
    } else if (key == "form") {
      fact.form = TextOf(value);
      hasForm = true;
    } else if (key == "filed") {
      fact.filed = DateMember(value, tag, key);
      hasFiled = true;
    } else {
      CheckValue(value);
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

void ReadTag(od::object object, const std::string& tag, std::vector<TagFacts>& tags,
             MadeTexts& made) {
  bool hasUnits = false;
  for (od::field member : object) {
    if (NameOf(member) != "units") {
      CheckValue(member.value());
      continue;
    }
    hasUnits = true;
    for (auto unit : member.value().get_object()) {
      TagFacts facts{tag, std::string(std::string_view(unit.unescaped_key())), {}};
      for (auto fact : unit.value().get_array()) facts.facts.push_back(ReadFact(fact, tag, made));
      tags.push_back(std::move(facts));
    }
  }
  if (!hasUnits) throw Refusal{std::string(tag) + " has no units"};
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

// Where the object that `outline` opens with ends (the byte after its
// closing brace), or none when it does not. Brackets are counted outside
// strings only.
std::optional<std::size_t> EndOfObject(std::string_view outline) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t at = 0; at < outline.size(); ++at) {
    const char c = outline[at];
    if (inString) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && depth > 0 && --depth == 0) {
      return at + 1;
    }
  }
  return std::nullopt;
}

// A fault simdjson found, in our words.
std::string FaultOf(simdjson::error_code error) {
  switch (error) {
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE: return "a number that is not JSON or out of range";
    case simdjson::STRING_ERROR: return "a string with a bad escape";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR: return "a word that is not JSON (true, false or null)";
    case simdjson::INCORRECT_TYPE: return "a value of the wrong type";
    case simdjson::EMPTY: return "the document is empty";
    case simdjson::MEMALLOC: return "out of memory";
    default: return "a missing or extra comma, colon, bracket or value";
  }
}

// The lines that tell a document's faults of JSON in our words, each with
// the document's byte it is at, counted from 1, found through the values
// its outline left out.
class FaultLines {
 public:
  // `outline` without its padding.
  FaultLines(std::string_view document, std::size_t markBytes, std::string_view outline,
             std::span<const LeftOut> leftOut)
      : document_(document), markBytes_(markBytes), outline_(outline), leftOut_(leftOut) {}

  // The fault `what` at `at` in the outline, or at no byte.
  std::string At(std::string_view what, const char* at) const {
    return Line(what, at ? std::optional(ByteOf(at)) : std::nullopt);
  }

  // The fault simdjson found at `at`, or at no byte it could tell. The
  // parser takes a document cut short, or one with more after its object,
  // for one of another fault: they are told as what they are, where they are.
  std::string Of(simdjson::error_code error, const char* at) const {
    const std::optional<std::size_t> end = EndOfObject(outline_);
    if (!end || error == simdjson::UNCLOSED_STRING) {
      return Line(error == simdjson::UNCLOSED_STRING
                      ? "the document ends inside a string"
                      : "the document ends inside an object or array",
                  document_.size() - 1);
    }
    const std::size_t more = outline_.find_first_not_of(kBlanks, *end);
    if (more != std::string_view::npos)
      return At("more follows its object", outline_.data() + more);
    return At(FaultOf(error), at);
  }

  // Why the outline holds no JSON object, if it does not.
  std::optional<std::string> NoObject() const {
    const std::size_t first = outline_.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return Line("the document is empty", std::nullopt);
    const char c = outline_[first];
    if (c == '{') return std::nullopt;
    if (c == '[') return Line("the document is an array", std::nullopt);
    if (c == '"') return Line("the document is a string", std::nullopt);
    if (c == '-' || IsDigit(c)) return Line("the document is a number", std::nullopt);
    return At("the document is no JSON object", outline_.data() + first);
  }

 private:
  static constexpr std::string_view kBlanks = " \t\r\n";

  std::size_t ByteOf(const char* at) const {
    const auto outlineAt =
        static_cast<std::size_t>(std::max<const char*>(at, outline_.data()) - outline_.data());
    return std::min(DocumentOffset(leftOut_, outlineAt), document_.size() - 1);
  }

  std::string Line(std::string_view what, std::optional<std::size_t> byte) const {
    std::string line = "is not a companyfacts document: " + std::string(what);
    if (byte) line += " (at byte " + std::to_string(markBytes_ + *byte + 1) + ")";
    return line;
  }

  std::string_view document_;  // without its byte order mark
  std::size_t markBytes_;
  std::string_view outline_;
  std::span<const LeftOut> leftOut_;
};

}  // namespace

struct CompanyFactsReader::Parser {
  // Room for documents up to kReusedBytes from the start, so that the
  // parser does not grow by steps (each a new index, its pages touched
  // afresh); pages the documents do not reach are never touched.
  Parser() { ok = parser.allocate(kReusedBytes, kMaxOutlineDepth) == simdjson::SUCCESS; }
  od::parser parser{kMaxDocumentBytes};
  bool ok;
  MadeTexts made;
};

CompanyFactsReader::CompanyFactsReader(std::span<const std::string_view> keptTags)
    : keptTags_(keptTags.begin(), keptTags.end()), parser_(std::make_unique<Parser>()) {
  std::sort(keptTags_.begin(), keptTags_.end());
}

CompanyFactsReader::~CompanyFactsReader() = default;

CompanyFactsOutcome CompanyFactsReader::Read(std::string_view document) {
  // The last document's facts, which the outline and the parser held, are
  // done with.
  Trim();
  return Parse(document);
}

void CompanyFactsReader::Trim() {
  if (outline_.capacity() > kReusedBytes) {
    parser_ = std::make_unique<Parser>();
    std::string().swap(outline_);
    std::vector<LeftOut>().swap(leftOut_);
  }
  parser_->made.clear();
}

CompanyFactsOutcome CompanyFactsReader::Parse(std::string_view document) {
  if (document.size() > kMaxDocumentBytes) {
    return {std::nullopt, "is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB"};
  }
  // A byte order mark, as some editors write, is no part of the JSON.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::size_t markBytes = document.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  document.remove_prefix(markBytes);
  switch (OutlineDocument(document, keptTags_, outline_, &leftOut_)) {
    case Outline::kNul: return {std::nullopt, "holds a NUL byte"};
    case Outline::kTooDeep: return {std::nullopt, "is nested too deep"};
    case Outline::kNotUtf8:
      return {std::nullopt, "is not a companyfacts document: bytes that are not UTF-8"};
    case Outline::kMade: break;
  }
  // The depth is set when the parser is made, so an outline deeper than a
  // companyfacts document is refused while it is read.
  if (!parser_->ok) return {std::nullopt, "cannot be read: out of memory"};
  // The padding is zeros, as reads of a few bytes past a string's end find.
  const std::size_t outlineSize = outline_.size();
  outline_.resize(outlineSize + kDocumentPadding, '\0');
  const FaultLines faults(document, markBytes, std::string_view(outline_).substr(0, outlineSize),
                          leftOut_);
  if (std::optional<std::string> line = faults.NoObject()) return {std::nullopt, std::move(*line)};
  CompanyFacts facts;
  bool hasCik = false, hasFacts = false;
  od::document doc;
  if (const simdjson::error_code error =
          parser_->parser
              .iterate(simdjson::padded_string_view(outline_.data(), outlineSize, outline_.size()))
              .get(doc)) {
    return {std::nullopt, faults.Of(error, nullptr)};
  }
  try {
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
          bool anyTag = false;
          for (auto tagMember : taxonomy.value().get_object()) {
            if (!anyTag) facts.taxonomies.emplace_back(prefix, 0, prefix.size() - 1);
            anyTag = true;
            tag = prefix;
            tag += std::string_view(tagMember.unescaped_key());
            // A tag not kept has 0 for its value in the outline, unless its
            // name holds an escape.
            if (std::binary_search(keptTags_.begin(), keptTags_.end(), tag)) {
              od::value value = tagMember.value();
              if (value.type() != od::json_type::object) throw Refusal{tag + " has no units"};
              ReadTag(value.get_object(), tag, facts.tags, parser_->made);
            } else {
              CheckValue(tagMember.value());
            }
          }
        }
      } else {
        CheckValue(member.value());
      }
    }
    // Past the document's object the parser is at the end, or at more.
    const char* more = nullptr;
    if (doc.current_location().get(more) == simdjson::SUCCESS) {
      throw GrammarFault{"more follows its object", more};
    }
  } catch (const simdjson::simdjson_error& error) {
    if (error.error() == simdjson::DEPTH_ERROR) return {std::nullopt, "is nested too deep"};
    const char* at = nullptr;
    if (doc.current_location().get(at) != simdjson::SUCCESS) at = nullptr;
    return {std::nullopt, faults.Of(error.error(), at)};
  } catch (const GrammarFault& fault) {
    return {std::nullopt, faults.At(fault.what, fault.at)};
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
