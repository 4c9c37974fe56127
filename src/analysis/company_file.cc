#include "analysis/company_file.h"

#include <algorithm>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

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
  const std::string name(field.name);
  if (!value.is_string()) return "field " + name + " is not a text";
  const auto& text = value.get_ref<const std::string&>();
  if (!std::all_of(text.begin(), text.end(), IsPrintableAscii)) {
    return "field " + name + " has a non-printable character";
  }
  if (text.size() > field.maxLength) {
    return "field " + name + " is longer than " + std::to_string(field.maxLength) + " characters";
  }
  return std::nullopt;
}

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

  // The library keeps the last of two equal member names without a word;
  // a file that says one thing twice is refused instead.
  std::set<std::string> seen;
  std::optional<std::string> repeated;
  const Json::parser_callback_t noteRepeats = [&](int depth, Json::parse_event_t event,
                                                  Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 && !repeated) {
      const auto& name = parsed.get_ref<const std::string&>();
      if (!seen.insert(name).second) repeated = name;
    }
    return true;
  };
  Json document;
  try {
    document = Json::parse(documentText.begin(), documentText.end(), noteRepeats);
  } catch (const Json::parse_error& error) {
    return Fault("not valid JSON (error at byte " + std::to_string(error.byte) + ")");
  } catch (const Json::out_of_range&) {
    // A number beyond a double's range, such as 1e999, is valid JSON that
    // the library will not read.
    return Fault("a number in the file is out of range");
  }

  if (!document.is_object()) return Fault("not a Quillmark company file");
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

}  // namespace quillmark::analysis
