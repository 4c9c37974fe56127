#include "analysis/company_file.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "analysis/figure_table.h"
#include "analysis/figure_text.h"
#include "platform/user_files.h"

namespace quillmark::analysis {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFormatMember = "Format";
constexpr std::string_view kVersionMember = "Version";
// The longest field name; a longer member name in a message is cut.
constexpr std::size_t kShownNameMax = 28;

std::array<FileField, kRecordTexts> MakeFileFields() {
  // The edited widths of the input fields: name 20, ticker 5, date, price
  // and dividend 8, every other figure 20.
  std::array<FileField, kRecordTexts> fields{{{"CompanyName", 20}, {"Ticker", 5}, {"DataDate", 8}}};
  for (int i = 0; i < kFigureCount; ++i) {
    fields[3 + i] = {kFigureFields[i].name, i < 2 ? std::size_t{8} : std::size_t{20}};
  }
  return fields;
}

bool IsPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// A member name from the file as a message may show it: printable, short.
std::string Shown(std::string_view name) {
  std::string shown;
  for (char c : name.substr(0, kShownNameMax)) shown += IsPrintableAscii(c) ? c : '?';
  if (name.size() > kShownNameMax) shown += "...";
  return shown;
}

CompanyFileOutcome Fault(std::string error) { return {std::nullopt, std::move(error)}; }

// A member of the top object as the reader keeps it: whether it was there,
// and its text when its value is a JSON string.
struct MemberValue {
  bool present = false;
  bool isText = false;
  std::string text;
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
  if (!std::all_of(value.text.begin(), value.text.end(), IsPrintableAscii)) {
    return fault("has a non-printable character");
  }
  if (value.text.size() > field.maxLength) {
    return fault("is longer than " + std::to_string(field.maxLength) + " characters");
  }
  return std::nullopt;
}

// How deep a document may nest. A company file is one object of texts, one
// level; a few levels more still let a member that is an array or an object
// be named in the message. Deeper documents are refused while they are read.
constexpr int kMaxDepth = 4;

// Reads a document as a stream of events, keeping only what the top level
// says of the members a company file may hold: each field's text (the last
// of equal names), the format's name and the version, and the first name
// given twice and the first unknown name. So no tree is built, and nothing of
// ours or of the library's grows with the document's depth: reading stops at
// the first level too deep.
class TopLevelReader final : public nlohmann::json_sax<Json> {
 public:
  bool isObject = false;                         // the document is an object
  std::array<MemberValue, kRecordTexts> fields;  // in the order of kFileFields
  MemberValue format;
  Json version = nullptr;               // the version member's value; null when absent
  std::optional<std::string> repeated;  // the first member name given twice
  std::optional<std::string> unknown;   // the first name of no member of the file
  std::optional<std::string> fault;     // why reading stopped early

  // Not defaulted: a defaulted one is noexcept, and the exception-escape
  // lint cannot see that nothing the library's base and members do throws.
  TopLevelReader() {}
  // It points into itself at the member being read.
  TopLevelReader(const TopLevelReader&) = delete;
  TopLevelReader& operator=(const TopLevelReader&) = delete;

  bool null() override { return Value(nullptr); }
  bool boolean(bool value) override { return Value(value); }
  bool number_integer(number_integer_t value) override { return Value(value); }
  bool number_unsigned(number_unsigned_t value) override { return Value(value); }
  bool number_float(number_float_t value, const string_t&) override { return Value(value); }
  bool string(string_t& value) override {
    Value(nullptr);
    if (depth_ == 1 && member_ != nullptr) {
      member_->isText = true;
      member_->text = std::move(value);
    }
    return true;
  }
  bool binary(binary_t&) override { return Value(nullptr); }  // not in JSON text
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth_ == 1) Key(name);
    return true;
  }
  bool parse_error(std::size_t byte, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // A number beyond a double's range, such as 1e999, is valid JSON that
    // the library will not read.
    fault = error.id == kNumberOverflow
                ? "a number in the file is out of range"
                : "not valid JSON (error at byte " + std::to_string(byte) + ")";
    return false;
  }

 private:
  static constexpr int kNumberOverflow = 406;  // the library's out_of_range id

  void Key(const std::string& name) {
    member_ = Member(name);
    if (member_ == nullptr) {
      // No member of the file: its name is kept only to tell a repeated one.
      if (!unknownNames_.insert(name).second) NoteRepeated(name);
      if (!unknown) unknown = name;
      return;
    }
    if (member_->present) NoteRepeated(name);
    member_->present = true;
    member_->isText = false;
  }
  MemberValue* Member(std::string_view name) {
    for (std::size_t i = 0; i < kFileFields.size(); ++i) {
      if (kFileFields[i].name == name) return &fields[i];
    }
    if (name == kFormatMember) return &format;
    if (name == kVersionMember) return &versionMember_;
    return nullptr;
  }
  void NoteRepeated(const std::string& name) {
    if (!repeated) repeated = name;
  }
  // A value other than a string: at the top level, its member is no text;
  // the version's number is kept.
  bool Value(Json value) {
    if (depth_ == 1 && member_ != nullptr) {
      member_->isText = false;
      if (member_ == &versionMember_) version = std::move(value);
    }
    return true;
  }
  bool Open(bool object) {
    if (depth_ == 0) isObject = object;
    Value(nullptr);
    if (++depth_ > kMaxDepth) {
      fault = "not a Quillmark company file (nested too deeply)";
      return false;
    }
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  MemberValue versionMember_;
  std::set<std::string, std::less<>> unknownNames_;
  MemberValue* member_ = nullptr;  // the member whose value comes next
  int depth_ = 0;
};

}  // namespace

const std::array<FileField, kRecordTexts> kFileFields = MakeFileFields();

// A file holds what was typed on the input screens, so its figures are
// checked as typing is, and told with the same message.
std::optional<std::string> FigureTextFault(const RecordTexts& texts) {
  for (int i = kFirstFigureText; i < kRecordTexts; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    if (const auto fault = FindNumberFault(text)) {
      return NumberFaultMessage(kRecordFields[static_cast<std::size_t>(i)].label, text, *fault,
                                std::string::npos);
    }
  }
  return std::nullopt;
}

std::string CompanyFileText(const RecordTexts& texts) {
  Json document;
  document[std::string(kFormatMember)] = kCompanyFileFormat;
  document[std::string(kVersionMember)] = kCompanyFileVersion;
  for (int i = 0; i < kRecordTexts; ++i) document[std::string(kFileFields[i].name)] = texts[i];
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

CompanyFileOutcome ParseCompanyFile(std::string_view documentText) {
  if (documentText.empty()) return Fault("the file is empty");
  // The library takes a NUL byte for the end of its input, so text after one
  // would go unread.
  if (const auto nul = documentText.find('\0'); nul != std::string_view::npos) {
    return Fault("not valid JSON (a NUL byte at byte " + std::to_string(nul + 1) + ")");
  }

  TopLevelReader reader;
  Json::sax_parse(documentText.begin(), documentText.end(), &reader);
  if (reader.fault) return Fault(std::move(*reader.fault));
  if (!reader.isObject) return Fault("not a Quillmark company file");
  if (!reader.format.isText || reader.format.text != kCompanyFileFormat) {
    return Fault("not a Quillmark company file");
  }
  const Json& version = reader.version;
  if (!version.is_number_integer()) return Fault("no valid version number");
  if (version != kCompanyFileVersion) {
    return Fault("version " + version.dump() + " is not supported (this program reads version " +
                 std::to_string(kCompanyFileVersion) + ")");
  }
  if (reader.repeated) return Fault("field " + Shown(*reader.repeated) + " appears more than once");
  if (reader.unknown) return Fault("unknown field " + Shown(*reader.unknown));

  RecordTexts texts;
  for (int i = 0; i < kRecordTexts; ++i) {
    MemberValue& value = reader.fields[static_cast<std::size_t>(i)];
    if (auto fault = FieldFault(kFileFields[i], value)) return Fault(std::move(*fault));
    texts[i] = std::move(value.text);
  }
  if (auto fault = FigureTextFault(texts)) return Fault(std::move(*fault));
  return {std::move(texts), {}};
}

CompanyFileOutcome ReadCompanyFile(const std::string& path) {
  platform::ReadOutcome read = platform::ReadUserFile(path, kCompanyFileMaxBytes);
  if (!read.contents) return Fault(std::move(read.error));
  return ParseCompanyFile(*read.contents);
}

}  // namespace quillmark::analysis
