#include "analysis/company_file.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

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

bool IsKnownMember(std::string_view name) {
  if (name == kFormatMember || name == kVersionMember) return true;
  const auto& fields = kFileFields;
  return std::any_of(fields.begin(), fields.end(),
                     [name](const FileField& field) { return field.name == name; });
}

// The fault of one field's value, if it has one.
std::optional<std::string> FieldFault(const FileField& field, const Json& value) {
  // Made only for a fault: most files have none, and most names are too
  // long for a string's own buffer.
  const auto fault = [&field](std::string_view what) {
    return "field " + std::string(field.name) + " " + std::string(what);
  };
  if (!value.is_string()) return fault("is not a text");
  const auto& text = value.get_ref<const std::string&>();
  if (!std::all_of(text.begin(), text.end(), IsPrintableAscii)) {
    return fault("has a non-printable character");
  }
  if (text.size() > field.maxLength) {
    return fault("is longer than " + std::to_string(field.maxLength) + " characters");
  }
  return std::nullopt;
}

// How deep a document may nest. A company file is one object of texts, one
// level; a few levels more still let a member that is an array or an object
// be named in the message. Deeper documents are refused while they are read.
constexpr int kMaxDepth = 4;

// Reads a document as a stream of events, keeping only the top level: each
// member of the top object with its value, an array or object value kept
// empty. So no tree is built, and nothing of ours or of the library's grows
// with the document's depth: reading stops at the first level too deep.
class TopLevelReader final : public nlohmann::json_sax<Json> {
 public:
  bool isObject = false;                // the document is an object
  Json members = Json::object();        // its members, the last of equal names
  std::optional<std::string> repeated;  // the first member name given twice
  std::optional<std::string> fault;     // why reading stopped early

  // Room for a company file's members from the start: growing the object
  // member by member was a tenth of the time of reading a file.
  TopLevelReader() { members.get_ref<Json::object_t&>().reserve(kRecordTexts + 2); }

  bool null() override { return Value(nullptr); }
  bool boolean(bool value) override { return Value(value); }
  bool number_integer(number_integer_t value) override { return Value(value); }
  bool number_unsigned(number_unsigned_t value) override { return Value(value); }
  bool number_float(number_float_t value, const string_t&) override { return Value(value); }
  bool string(string_t& value) override { return Value(value); }
  bool binary(binary_t&) override { return Value(nullptr); }  // not in JSON text
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      if (!repeated && members.contains(name)) repeated = name;
      key_ = name;
    }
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

  bool Value(Json value) {
    if (depth_ == 1) members[key_] = std::move(value);
    return true;
  }
  bool Open(Json empty) {
    if (depth_ == 0) isObject = empty.is_object();
    Value(std::move(empty));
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

  int depth_ = 0;
  std::string key_;
};

}  // namespace

const std::array<FileField, kRecordTexts> kFileFields = MakeFileFields();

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
  const Json& document = reader.members;
  const std::optional<std::string>& repeated = reader.repeated;

  const auto format = document.find(kFormatMember);
  if (format == document.end() || !format->is_string() ||
      format->get_ref<const std::string&>() != kCompanyFileFormat) {
    return Fault("not a Quillmark company file");
  }
  const auto version = document.find(kVersionMember);
  if (version == document.end() || !version->is_number_integer()) {
    return Fault("no valid version number");
  }
  if (*version != kCompanyFileVersion) {
    return Fault("version " + version->dump() + " is not supported (this program reads version " +
                 std::to_string(kCompanyFileVersion) + ")");
  }
  if (repeated) return Fault("field " + Shown(*repeated) + " appears more than once");
  for (const auto& member : document.items()) {
    if (!IsKnownMember(member.key())) return Fault("unknown field " + Shown(member.key()));
  }

  RecordTexts texts;
  for (int i = 0; i < kRecordTexts; ++i) {
    const FileField& field = kFileFields[i];
    const auto value = document.find(field.name);
    if (value == document.end()) return Fault("field " + std::string(field.name) + " is missing");
    if (auto fault = FieldFault(field, *value)) return Fault(std::move(*fault));
    texts[i] = value->get<std::string>();
  }
  return {std::move(texts), {}};
}

CompanyFileOutcome ReadCompanyFile(const std::string& path) {
  platform::ReadOutcome read = platform::ReadUserFile(path, kCompanyFileMaxBytes);
  if (!read.contents) return Fault(std::move(read.error));
  return ParseCompanyFile(*read.contents);
}

}  // namespace quillmark::analysis
