#include "analysis/company_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include <simdjson.h>

#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "base/json_number.h"
#include "base/user_files.h"
#include "base/utf8.h"

namespace quillmark::analysis {
namespace {

constexpr std::string_view kFormatMember = "Format";
constexpr std::string_view kVersionMember = "Version";
constexpr std::string_view kCurrencyMember = "Currency";
constexpr std::string_view kSourceMember = "Source";
constexpr std::uint64_t kLargestCik = 9'999'999'999;
constexpr std::array<std::string_view, 5> kSourceMembers = {"CIK", "Accession", "Form", "Filed",
                                                            "Tags"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The longest field name; a longer member name in a message is cut.
constexpr std::size_t kShownNameMax = 28;

std::array<FileField, kRecordTexts> MakeFileFields() {
  // The edited widths of the input fields: name 20, ticker 5, date, price
  // and dividend 8, every other figure 20.
  std::array<FileField, kRecordTexts> fields{
      {{"CompanyName", 20, true}, {"Ticker", 5}, {"DataDate", 8}}};
  for (int i = 0; i < kFigureCount; ++i) {
    fields[3 + i] = {kFigureFields[i].name, i < 2 ? std::size_t{8} : std::size_t{20}};
  }
  return fields;
}

bool IsPrintableAscii(char c) { return c >= ' ' && c <= '~'; }
// Every text of every file is looked at, so eight bytes at a time: a byte
// b is printable when its top bit, that of b - 20h and that of b + 1 are all
// clear. Where every byte is printable no byte borrows from or carries into
// the next, and where one is not, the lowest such byte shows it.
bool IsPrintableAscii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x80 * kOnes;
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text.data() + i, sizeof bytes);
    if (((bytes | (bytes - 0x20 * kOnes) | (bytes + kOnes)) & kTops) != 0) return false;
  }
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                     [](char c) { return IsPrintableAscii(c); });
}

bool IsCurrencyCode(std::string_view code) {
  return code.size() == 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A member name from the file as a message may show it: printable, short.
std::string Shown(std::string_view name) {
  std::string shown;
  for (char c : name.substr(0, kShownNameMax)) shown += IsPrintableAscii(c) ? c : '?';
  if (name.size() > kShownNameMax) shown += "...";
  return shown;
}

CompanyFileOutcome Fault(std::string error) { return {std::nullopt, std::move(error), {}, {}}; }

// A member of the top object as the reader keeps it: whether it was there,
// and its text when its value is a JSON string.
struct MemberValue {
  bool present = false;
  bool isText = false;
  std::string_view text;  // in the parser's buffers, which last until the next document
};

// The fault of one field's value, if it has one.
std::optional<std::string> FieldFault(const FileField& field, const MemberValue& value) {
  // Made only for a fault: most files have none, and most names are too
  // long for a string's own buffer.
  const auto fault = [&field](std::string_view what) {
    return "field " + std::string(field.name) + " " + std::string(what);
  };
  if (!value.present) return fault("is missing");
  if (!value.isText) return fault("is not a text");
  std::size_t length = value.text.size();
  // Most texts are printable ASCII, a character a byte, decoded no further.
  if (!IsPrintableAscii(value.text)) {
    if (!field.utf8) return fault("has a non-printable character");
    // The document is valid UTF-8, but an escape can still make a control
    // character or half of a surrogate pair.
    const std::optional<std::u32string> characters = base::DecodeUtf8(value.text);
    if (!characters ||
        std::any_of(characters->begin(), characters->end(), base::IsControlCharacter)) {
      return fault("has a non-printable character");
    }
    length = characters->size();
  }
  if (length > field.maxLength) {
    return fault("is longer than " + std::to_string(field.maxLength) + " characters");
  }
  return std::nullopt;
}

// How deep a document may nest. A company file is one object of texts, one
// level; a few levels more still let a member that is an array or an object
// be named in the message. Deeper documents are refused while they are read.
constexpr int kMaxDepth = 4;

namespace ondemand = simdjson::ondemand;

// The version member's value, when it is a number.
struct VersionNumber {
  bool present = false;
  bool integer = false;
  std::string digits;  // as the file writes it
};

// The reader's parsers and the document with the padding they need after
// it, kept per thread so that their buffers are made once, not for each
// file; a file is read straight into it. The tree parser
// checks a whole document fast and refuses one nested too deeply; the
// stream parser reads a refused one again in order, to tell where and why.
struct ParserBuffers {
  simdjson::dom::parser tree;
  ondemand::parser stream;
  std::string padded;
  ParserBuffers() {
    // It fails only when memory runs out, and then the first parse tells it.
    [[maybe_unused]] const simdjson::error_code allocated =
        tree.allocate(kCompanyFileMaxBytes, kMaxDepth + 1);
  }
};
thread_local ParserBuffers Buffers;

// Where the first control character inside a string of `text` is (JSON
// wants it escaped), or the text's size when there is none.
std::size_t FirstRawControlInString(std::string_view text) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!inString) {
      inString = byte == '"';
    } else if (byte < 0x20) {
      return i;
    } else if (byte == '\\') {
      // What follows a backslash is escaped, but a control character still
      // may not be.
      if (++i < text.size() && static_cast<unsigned char>(text[i]) < 0x20) return i;
    } else if (byte == '"') {
      inString = false;
    }
  }
  return text.size();
}

// Where a document stops being JSON in what reading it in order does not
// check: a control character inside a text, anything after the top value
// but blanks, or the end before the top value is complete (the document's
// size). Nothing when it is whole.
std::optional<std::size_t> EndFault(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i == text.size()) return text.size();
  if (text[i] == '{' || text[i] == '[' || text[i] == '"') {
    int depth = 0;
    bool inText = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (inText) {
        if (c == '\\') {
          ++i;
        } else if (c == '"') {
          inText = false;
          if (depth == 0) break;
        } else if (static_cast<unsigned char>(c) < ' ') {
          return i;
        }
      } else if (c == '"') {
        inText = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        break;
      }
    }
    if (i >= text.size()) return text.size();
    ++i;
  } else {
    while (i < text.size() && !isBlank(text[i]) &&
           std::string_view(",:[]{}\"").find(text[i]) == std::string_view::npos) {
      ++i;
    }
  }
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size()) return i;
  return std::nullopt;
}

// Reads a document in order, keeping only what the top level says of the
// members a company file may hold: each field's text (the last of equal
// names), the format's name and the version, and the first name given twice
// and the first unknown name. Every other value is read through to check it
// is valid JSON, and reading stops at the first level too deep, so nothing
// grows with the document's depth.
class TopLevelReader {
 public:
  bool isObject = false;                         // the document is an object
  std::array<MemberValue, kRecordTexts> fields;  // in the order of kFileFields
  MemberValue format;
  MemberValue currency;
  MemberValue sourceMember;             // present when the file has a source
  std::optional<CompanySource> source;  // as read, when it is one
  std::optional<std::string> sourceFault;
  VersionNumber version;                // the version member's number, if it is one
  std::optional<std::string> repeated;  // the first member name given twice
  std::optional<std::string> unknown;   // the first name of no member of the file
  std::optional<std::string> fault;     // why reading stopped early

  // A UTF-8 byte-order mark, which some editors write first, is no part of
  // the document; messages still count its bytes.
  // REQUIRES: `document` is in Buffers.padded, with the padding after it.
  explicit TopLevelReader(std::string_view document) : document_(document) {
    if (document_.starts_with(kByteOrderMark)) {
      document_.remove_prefix(kByteOrderMark.size());
      skipped_ = kByteOrderMark.size();
    }
  }
  // It points into itself at the member being read.
  TopLevelReader(const TopLevelReader&) = delete;
  TopLevelReader& operator=(const TopLevelReader&) = delete;

  void Read() {
    simdjson::dom::element root;
    if (Buffers.tree.parse(document_.data(), document_.size(), false).get(root) ==
        simdjson::SUCCESS) {
      ReadTree(root);
      return;
    }
    ReadStream();
    if (fault) return;
    // What reading in order does not check: a control character inside a
    // text, text after the top value, and the top value's end.
    if (const auto where = EndFault(document_)) InvalidAt(*where);
  }

 private:
  // A document the tree parser took: valid JSON, shallow enough.
  void ReadTree(simdjson::dom::element root) {
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) return;
    isObject = true;
    for (const auto [name, value] : object) {
      Key(name);
      if (member_ == nullptr) continue;
      if (member_ == &sourceMember) {
        ReadSource(value);
      } else if (std::string_view text; value.get_string().get(text) == simdjson::SUCCESS) {
        member_->isText = true;
        member_->text = text;
      } else if (member_ == &versionMember_ && value.is_number()) {
        if (std::int64_t number = 0; value.get_int64().get(number) == simdjson::SUCCESS) {
          version = {true, true, std::to_string(number)};
        } else if (std::uint64_t unsignedNumber = 0;
                   value.get_uint64().get(unsignedNumber) == simdjson::SUCCESS) {
          version = {true, true, std::to_string(unsignedNumber)};
        } else {
          version = {true, false, {}};
        }
      }
    }
  }

  // The source member's value: an object of the filer's number, the
  // filing's texts and the figures' tags.
  void ReadSource(simdjson::dom::element value) {
    const auto fault = [this](std::string_view what) {
      if (!sourceFault) sourceFault = "field Source " + std::string(what);
    };
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) return fault("is not an object");
    CompanySource read;
    unsigned seen = 0;  // bit i: kSourceMembers[i] was read
    for (const auto [name, member] : object) {
      const auto* known = std::find(kSourceMembers.begin(), kSourceMembers.end(), name);
      if (known == kSourceMembers.end()) return fault("has an unknown member " + Shown(name));
      const unsigned bit = 1U << (known - kSourceMembers.begin());
      if ((seen & bit) != 0) return fault("has " + Shown(name) + " more than once");
      seen |= bit;
      std::string_view text;
      const bool isText = member.get_string().get(text) == simdjson::SUCCESS;
      const bool printable = isText && IsPrintableAscii(text);
      if (name == "CIK") {
        std::uint64_t cik = 0;
        if (member.get_uint64().get(cik) != simdjson::SUCCESS || cik == 0 || cik > kLargestCik)
          return fault("has a CIK that is not a filer's number");
        read.cik = cik;
      } else if (name == "Tags") {
        if (!ReadSourceTags(member, read.tags, fault)) return;
      } else {
        if (!printable || text.size() > kSourceTextMax) {
          return fault("member " + std::string(name) + " is not a text of at most " +
                       std::to_string(kSourceTextMax) + " printable characters");
        }
        (name == "Accession" ? read.accession : name == "Form" ? read.form : read.filed) = text;
      }
    }
    for (std::size_t i = 0; i < kSourceMembers.size(); ++i) {
      if ((seen & (1U << i)) == 0) return fault("has no " + std::string(kSourceMembers[i]));
    }
    source = std::move(read);
  }
  template <typename Fault>
  static bool ReadSourceTags(simdjson::dom::element value,
                             std::vector<std::pair<std::string, std::string>>& tags,
                             const Fault& fault) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
      fault("has Tags that are not an object");
      return false;
    }
    for (const auto [key, member] : object) {
      const std::string_view name = key;  // a lambda may not take a binding
      const bool figure = std::any_of(kFigureFields.begin(), kFigureFields.end(),
                                      [name](const FigureField& f) { return f.name == name; });
      const bool repeated = std::any_of(tags.begin(), tags.end(),
                                        [name](const auto& tag) { return tag.first == name; });
      std::string_view text;
      if (!figure || repeated) {
        fault("has a tag for " + Shown(name) + (figure ? " more than once" : ", no figure"));
        return false;
      }
      if (member.get_string().get(text) != simdjson::SUCCESS || text.size() > kSourceTagMax ||
          !IsPrintableAscii(text)) {
        fault("has a tag for " + std::string(name) + " that is not a text of at most " +
              std::to_string(kSourceTagMax) + " printable characters");
        return false;
      }
      tags.emplace_back(name, text);
    }
    return true;
  }

  // A document the tree parser refused, read again in order: the first
  // fault on the way is the one told.
  void ReadStream() {
    ondemand::document document;
    const simdjson::padded_string_view view(document_.data(), document_.size(),
                                            document_.size() + simdjson::SIMDJSON_PADDING);
    if (const auto error = Buffers.stream.iterate(view).get(document)) {
      Invalid(error, nullptr);
      return;
    }
    ondemand::json_type type;
    if (const auto error = document.type().get(type)) {
      Invalid(error, &document);
      return;
    }
    if (type == ondemand::json_type::object) {
      isObject = true;
      ondemand::object object;
      if (const auto error = document.get_object().get(object)) {
        Invalid(error, &document);
        return;
      }
      ReadMembers(object, 1, document);
    } else if (type == ondemand::json_type::array) {
      ondemand::array array;
      if (const auto error = document.get_array().get(array)) {
        Invalid(error, &document);
        return;
      }
      ReadElements(array, 1, document);
    } else {
      // A document that is one scalar is read as such, not as a value.
      ReadScalar(document, type, nullptr, document);
    }
  }

  // The members of an object at `depth` (the top object being 1), kept as
  // a company file's at the top.
  bool ReadMembers(ondemand::object& object, int depth, ondemand::document& document) {
    for (auto member : object) {
      std::string_view name;
      if (const auto error = member.unescaped_key().get(name)) return Invalid(error, &document);
      if (depth == 1) Key(name);
      ondemand::value value;
      if (const auto error = member.value().get(value)) return Invalid(error, &document);
      if (!ReadValue(value, depth, document)) return false;
    }
    return true;
  }
  bool ReadElements(ondemand::array& array, int depth, ondemand::document& document) {
    for (auto element : array) {
      ondemand::value value;
      if (const auto error = element.get(value)) return Invalid(error, &document);
      if (!ReadValue(value, depth, document)) return false;
    }
    return true;
  }
  // A value inside a container at `depth`; at depth 1 it is the value of
  // member_.
  bool ReadValue(ondemand::value& value, int depth, ondemand::document& document) {
    MemberValue* member = depth == 1 ? member_ : nullptr;
    if (member != nullptr) member->isText = false;
    ondemand::json_type type;
    if (const auto error = value.type().get(type)) return Invalid(error, &document);
    if (type == ondemand::json_type::object) {
      if (depth + 1 > kMaxDepth) return TooDeep();
      ondemand::object object;
      if (const auto error = value.get_object().get(object)) return Invalid(error, &document);
      return ReadMembers(object, depth + 1, document);
    }
    if (type == ondemand::json_type::array) {
      if (depth + 1 > kMaxDepth) return TooDeep();
      ondemand::array array;
      if (const auto error = value.get_array().get(array)) return Invalid(error, &document);
      return ReadElements(array, depth + 1, document);
    }
    return ReadScalar(value, type, member, document);
  }
  // A string, number, true, false or null: a value, or the whole document.
  template <typename Node>
  bool ReadScalar(Node& node, ondemand::json_type type, MemberValue* member,
                  ondemand::document& document) {
    switch (type) {
      case ondemand::json_type::string: {
        std::string_view text;
        if (const auto error = node.get_string().get(text)) return Invalid(error, &document);
        if (member != nullptr) {
          member->isText = true;
          member->text = text;
        }
        return true;
      }
      case ondemand::json_type::number: {
        std::string_view token;
        if (const auto error =
                simdjson::simdjson_result<std::string_view>(node.raw_json_token()).get(token)) {
          return Invalid(error, &document);
        }
        return Number(token, member);
      }
      case ondemand::json_type::boolean: {
        bool truth = false;
        if (const auto error = node.get_bool().get(truth)) return Invalid(error, &document);
        return true;
      }
      case ondemand::json_type::null: {
        bool null = false;
        if (const auto error = node.is_null().get(null); error || !null) {
          return Invalid(error ? error : simdjson::N_ATOM_ERROR, &document);
        }
        return true;
      }
      default: return Invalid(simdjson::TAPE_ERROR, &document);
    }
  }

  // A number, checked as JSON writes it and against a double's range; the
  // version's is kept.
  bool Number(std::string_view token, MemberValue* member) {
    // The token ends where the value does, blanks aside.
    while (!token.empty() && IsJsonBlank(token.back())) token.remove_suffix(1);
    if (const auto where = base::JsonNumberFault(token))
      return InvalidAt(OffsetOf(token.data()) + *where);
    const bool integer = token.find_first_of(".eE") == std::string_view::npos;
    const std::string digits(token);
    if (!integer || digits.size() > 19) {
      // A number beyond a double's range, such as 1e999, is valid JSON that
      // the reader will not take.
      if (!std::isfinite(std::strtod(digits.c_str(), nullptr))) {
        fault = "a number in the file is out of range";
        return false;
      }
    }
    if (member == &versionMember_) {
      // An integer beyond 64 bits is read as a double, as a fraction is.
      version = {true, integer && FitsIn64Bits(digits), digits};
    }
    return true;
  }
  static bool FitsIn64Bits(const std::string& digits) {
    errno = 0;
    if (digits.front() == '-') {
      std::strtoll(digits.c_str(), nullptr, 10);
    } else {
      std::strtoull(digits.c_str(), nullptr, 10);
    }
    return errno == 0;
  }
  static bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  bool TooDeep() {
    fault = "not a Quillmark company file (nested too deeply)";
    return false;
  }
  // A document the stream parser refused: the byte it stopped at, or the
  // end when it ran out; for bad UTF-8, the first byte that is not; for a
  // control character in a string, that character; when
  // the top value is not closed where the parser expects, whatever else
  // ends the document early.
  bool Invalid(simdjson::error_code error, ondemand::document* document) {
    if (error == simdjson::UTF8_ERROR) return InvalidAt(base::FirstInvalidUtf8(document_));
    if (error == simdjson::UNESCAPED_CHARS) return InvalidAt(FirstRawControlInString(document_));
    if (error == simdjson::INCOMPLETE_ARRAY_OR_OBJECT) {
      return InvalidAt(EndFault(document_).value_or(document_.size()));
    }
    const char* where = nullptr;
    if (document != nullptr && error != simdjson::UNCLOSED_STRING && error != simdjson::EMPTY) {
      if (document->current_location().get(where)) where = nullptr;
    }
    return InvalidAt(OffsetOf(where));
  }
  // Where `where` is in the document: its offset, or the document's size
  // for a place past its end or unknown.
  std::size_t OffsetOf(const char* where) const {
    const char* start = document_.data();
    if (where == nullptr || where < start || where >= start + document_.size()) {
      return document_.size();
    }
    return static_cast<std::size_t>(where - start);
  }
  // The document is no valid JSON from the 0-based `byte` on.
  bool InvalidAt(std::size_t byte) {
    fault = "not valid JSON (error at byte " + std::to_string(skipped_ + byte + 1) + ")";
    return false;
  }

  void Key(std::string_view name) {
    member_ = Member(name);
    if (member_ == nullptr) return UnknownKey(name);
    if (member_->present) NoteRepeated(name);
    member_->present = true;
    member_->isText = false;
    if (member_ == &versionMember_) version = {};
  }
  // No member of the file: its name is kept only to tell a repeated one.
  // Out of the way of the members every file has.
  [[gnu::cold]] void UnknownKey(std::string_view name) {
    if (!unknownNames_.emplace(name).second) NoteRepeated(name);
    if (!unknown) unknown = name;
  }
  MemberValue* Member(std::string_view name) {
    if (name == kFormatMember) return &format;
    if (name == kVersionMember) return &versionMember_;
    if (name == kCurrencyMember) return &currency;
    if (name == kSourceMember) return &sourceMember;
    // Files are written in field order: the field after the last one found
    // is tried first.
    std::size_t i = nextField_;
    for (std::size_t tried = 0; tried < kFileFields.size(); ++tried, ++i) {
      if (i == kFileFields.size()) i = 0;
      if (kFileFields[i].name == name) {
        nextField_ = i + 1;
        return &fields[i];
      }
    }
    return nullptr;
  }
  void NoteRepeated(std::string_view name) {
    if (!repeated) repeated = name;
  }

  std::string_view document_;
  std::size_t skipped_ = 0;  // bytes before document_
  MemberValue versionMember_;
  std::set<std::string, std::less<>> unknownNames_;
  MemberValue* member_ = nullptr;  // the member whose value comes next
  std::size_t nextField_ = 0;      // the field expected next
};

}  // namespace

const std::array<FileField, kRecordTexts> kFileFields = MakeFileFields();

// A file holds what was typed on the input screens, so its figures are
// checked as typing is, and told with the same message.
std::optional<std::string> FigureTextFault(const RecordTexts& texts) {
  return FigureTextFault(texts, RecordFromTexts(texts));
}

std::optional<std::string> FigureTextFault(const RecordTexts& texts, const CompanyRecord& record) {
  for (int i = kFirstFigureText; i < kRecordTexts; ++i) {
    // A text ParseReal rejects makes a 0 in the record: only a 0 can be one.
    if (!(record.*kFigureFields[static_cast<std::size_t>(i - kFirstFigureText)].member).IsZero()) {
      continue;
    }
    const std::string& text = texts[static_cast<std::size_t>(i)];
    if (const auto fault = FindNumberFault(text)) {
      return NumberFaultMessage(kRecordFields[static_cast<std::size_t>(i)].label, text, *fault,
                                std::string::npos);
    }
  }
  return std::nullopt;
}

std::string CompanyFileText(const RecordTexts& texts, const CompanyOrigin& origin) {
  // Printable ASCII and UTF-8 without control characters need no escape but
  // for the quote and the backslash.
  const auto quoted = [](std::string& document, std::string_view text) {
    document += '"';
    for (char c : text) {
      if (c == '"' || c == '\\') document += '\\';
      document += c;
    }
    document += '"';
  };
  // `name`: `text`, after a comma, on a line of its own at `indent`.
  const auto member = [&quoted](std::string& document, std::string_view indent,
                                std::string_view name, std::string_view text) {
    document += ",\n";
    document += indent;
    document += '"';
    document += name;
    document += "\": ";
    quoted(document, text);
  };
  std::string document = "{\n  \"" + std::string(kFormatMember) + "\": \"" +
                         std::string(kCompanyFileFormat) + "\",\n  \"" +
                         std::string(kVersionMember) + "\": " + std::to_string(kCompanyFileVersion);
  for (int i = 0; i < kRecordTexts; ++i) member(document, "  ", kFileFields[i].name, texts[i]);
  if (origin.currency) member(document, "  ", kCurrencyMember, *origin.currency);
  if (const auto& source = origin.source) {
    document += ",\n  \"" + std::string(kSourceMember) +
                "\": {\n    \"CIK\": " + std::to_string(source->cik);
    member(document, "    ", "Accession", source->accession);
    member(document, "    ", "Form", source->form);
    member(document, "    ", "Filed", source->filed);
    document += ",\n    \"Tags\": {";
    for (const auto& [field, tag] : source->tags) {
      // The first tag follows the brace, the others a comma.
      if (&field == &source->tags.front().first) {
        document += "\n      \"" + field + "\": ";
        quoted(document, tag);
      } else {
        member(document, "      ", field, tag);
      }
    }
    document += source->tags.empty() ? "}\n  }" : "\n    }\n  }";
  }
  return document + "\n}\n";
}

namespace {

// The texts of `fields`, each made in its place.
template <std::size_t... Index>
RecordTexts FieldTexts(const std::array<MemberValue, kRecordTexts>& fields,
                       std::index_sequence<Index...> /*indexes*/) {
  return {std::string(fields[Index].text)...};
}

// The document in Buffers.padded, which it fills but for the padding.
CompanyFileOutcome ParsePadded() {
  std::string& padded = Buffers.padded;
  const std::size_t size = padded.size();
  padded.append(simdjson::SIMDJSON_PADDING, ' ');
  const std::string_view documentText(padded.data(), size);
  if (documentText.empty()) return Fault("the file is empty");
  // No JSON text holds a NUL byte; one is told by where it is.
  if (const auto nul = documentText.find('\0'); nul != std::string_view::npos) {
    return Fault("not valid JSON (a NUL byte at byte " + std::to_string(nul + 1) + ")");
  }

  TopLevelReader reader(documentText);
  reader.Read();
  if (reader.fault) return Fault(std::move(*reader.fault));
  if (!reader.isObject) return Fault("not a Quillmark company file");
  if (!reader.format.isText || reader.format.text != kCompanyFileFormat) {
    return Fault("not a Quillmark company file");
  }
  const VersionNumber& version = reader.version;
  if (!version.present || !version.integer) return Fault("no valid version number");
  if (version.digits != std::to_string(kCompanyFileVersion)) {
    return Fault("version " + version.digits + " is not supported (this program reads version " +
                 std::to_string(kCompanyFileVersion) + ")");
  }
  if (reader.repeated) return Fault("field " + Shown(*reader.repeated) + " appears more than once");
  if (reader.unknown) return Fault("unknown field " + Shown(*reader.unknown));

  for (int i = 0; i < kRecordTexts; ++i) {
    const MemberValue& value = reader.fields[static_cast<std::size_t>(i)];
    if (auto fault = FieldFault(kFileFields[i], value)) return Fault(std::move(*fault));
  }
  CompanyOrigin origin;
  if (reader.currency.present) {
    const std::string_view code = reader.currency.text;
    if (!reader.currency.isText || !IsCurrencyCode(code)) {
      return Fault("field Currency is not a currency code of three capital letters, as USD");
    }
    origin.currency = std::string(code);
  }
  if (reader.sourceMember.present) {
    if (!reader.source) return Fault(reader.sourceFault.value_or("field Source is not an object"));
    origin.source = std::move(reader.source);
  }
  RecordTexts texts = FieldTexts(reader.fields, std::make_index_sequence<kRecordTexts>());
  CompanyRecord record = RecordFromTexts(texts);
  if (auto fault = FigureTextFault(texts, record)) return Fault(std::move(*fault));
  return {std::move(texts), {}, std::move(record), std::move(origin)};
}

}  // namespace

CompanyFileOutcome ParseCompanyFile(std::string_view documentText) {
  Buffers.padded.assign(documentText);
  return ParsePadded();
}

CompanyFileOutcome ReadCompanyFile(const std::string& path) {
  if (auto error = base::ReadUserFileInto(path, kCompanyFileMaxBytes, Buffers.padded)) {
    return Fault(std::move(*error));
  }
  return ParsePadded();
}

}  // namespace quillmark::analysis
