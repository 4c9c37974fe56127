#include "sources/companyfacts.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>
#include <utility>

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

// A JSON number as plain text: as the document writes it when that is
// digits with an optional minus and point, else (an exponent) the shortest
// plain decimal of its double.
std::string_view PlainNumber(od::value value, std::string_view tag, MadeTexts& made) {
  if (value.type() != od::json_type::number) {
    throw Refusal{"a value of " + std::string(tag) + " is not a number"};
  }
  std::string_view raw = value.raw_json_token();
  while (!raw.empty() &&
         (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r')) {
    raw.remove_suffix(1);
  }
  if (std::none_of(raw.begin(), raw.end(), [](char c) { return c == 'e' || c == 'E'; })) return raw;
  const double number = value.get_double();
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  if (ec != std::errc()) throw Refusal{"a value of " + std::string(tag) + " is out of range"};
  return made.emplace_back(text, end);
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
    if (NameOf(member) != "units") continue;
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

}  // namespace

std::optional<Day> DayOfDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const auto digit = [&date](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(date[at])) - unsigned{'0'};
  };
  const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3), d5 = digit(5),
                 d6 = digit(6), d8 = digit(8), d9 = digit(9);
  if (std::max({d0, d1, d2, d3, d5, d6, d8, d9}) > 9) return std::nullopt;
  const unsigned year = d0 * 1000 + d1 * 100 + d2 * 10 + d3, month = d5 * 10 + d6,
                 day = d8 * 10 + d9;
  constexpr unsigned kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1]) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  // Days from the civil calendar, counting years from March so that the leap
  // day ends a year, and from 400 years (146097 days) early so that the year
  // 0 counts as well as the others.
  constexpr int kEraDays = 146097, kDaysTo1970 = 719468;
  const unsigned shiftedYear = year + 400 - (month <= 2 ? 1 : 0);
  const unsigned era = shiftedYear / 400, yearOfEra = shiftedYear % 400;
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<Day>(era * kEraDays + dayOfEra) - kDaysTo1970 - kEraDays;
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
  // done with: the room it took beyond what is kept is given back.
  if (outline_.capacity() > kReusedBytes) {
    parser_ = std::make_unique<Parser>();
    std::string().swap(outline_);
  }
  parser_->made.clear();
  return Parse(document);
}

CompanyFactsOutcome CompanyFactsReader::Parse(std::string_view document) {
  if (document.size() > kMaxDocumentBytes) {
    return {std::nullopt, "is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB"};
  }
  switch (OutlineDocument(document, keptTags_, outline_)) {
    case Outline::kNul: return {std::nullopt, "holds a NUL byte"};
    case Outline::kTooDeep: return {std::nullopt, "is nested too deep"};
    case Outline::kNotUtf8:
      return {std::nullopt, "is not a companyfacts document: " +
                                std::string(simdjson::error_message(simdjson::UTF8_ERROR))};
    case Outline::kMade: break;
  }
  // The depth is set when the parser is made, so an outline deeper than a
  // companyfacts document is refused while it is read.
  if (!parser_->ok) return {std::nullopt, "cannot be read: out of memory"};
  // The padding is zeros, as reads of a few bytes past a string's end find.
  const std::size_t outlineSize = outline_.size();
  outline_.resize(outlineSize + kDocumentPadding, '\0');
  CompanyFacts facts;
  bool hasCik = false, hasFacts = false;
  try {
    od::document doc = parser_->parser.iterate(
        simdjson::padded_string_view(outline_.data(), outlineSize, outline_.size()));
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
            // A tag not kept has 0 for its value in the outline.
            if (std::binary_search(keptTags_.begin(), keptTags_.end(), tag)) {
              od::value value = tagMember.value();
              if (value.type() != od::json_type::object) throw Refusal{tag + " has no units"};
              ReadTag(value.get_object(), tag, facts.tags, parser_->made);
            }
          }
        }
      }
    }
    // Past the document's object the parser is at the end, or at more.
    const char* more = nullptr;
    if (doc.current_location().get(more) == simdjson::SUCCESS) {
      throw Refusal{"is not a companyfacts document: more follows its object"};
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
