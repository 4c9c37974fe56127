// The company file: a company record's texts as a JSON document.
//
// A company file holds the nineteen texts a record is made from, exactly as
// they were typed, so a record read back converts to exactly the same
// numbers. It is one JSON object with the format's name and version and one
// text member per record field, named as the record's fields:
//
//   { "Format": "Quillmark company file", "Version": 1,
//     "CompanyName": "Example Corporation", "Ticker": "EXC", ...,
//     "PreferredStockObligation": "0" }
//
// Two members may follow the fields: "Currency", the ISO 4217 code of the
// money's currency (three capital letters; a file without it is in US
// dollars), and "Source", where an imported company came from (see
// CompanySource):
//
//   "Currency": "USD",
//   "Source": { "CIK": 320193, "Accession": "0000320193-23-000106",
//     "Form": "10-K", "Filed": "2023-11-03",
//     "Tags": { "GrossIncome": "us-gaap:Revenues", ... } }
//
// The source's CIK is a filer's number (1 to 10 digits), its other members
// printable ASCII texts of at most kSourceTextMax characters, and its tags
// one text per figure field at most, each of at most kSourceTagMax.
// ParseCompanyFile checks a document whole before it gives anything back: it
// must be valid JSON, an object of this format and version, with every field
// present once, no other member, and each field a text of printable ASCII
// characters no longer than its input field takes; the company name may hold
// any character but a control character, counted as characters, not bytes. Otherwise the result is
// a short, lower-case account of the first fault found, naming the field. Last, each figure text
// must be a number or blank, as the input screens take it; the first that is not is told with the
// input screen's message for it (NumberFaultMessage, whole: the field's label, the text and the
// reason). A NUL byte anywhere is refused, and so is a document nested more than a few levels deep,
// before it is read further: the reader's memory and stack stay small whatever it is given.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/company.h"

namespace quillmark::analysis {

inline constexpr std::string_view kCompanyFileFormat = "Quillmark company file";
inline constexpr int kCompanyFileVersion = 1;
// Far more than the largest valid file, which is a few kilobytes even with
// every character escaped; a reader refuses anything larger unread.
inline constexpr std::size_t kCompanyFileMaxBytes = std::size_t{64} * 1024;

// One field of the file: its member name and the most characters it may
// hold, the width the input screens let the user type; whether it is UTF-8
// (the company name) rather than printable ASCII.
struct FileField {
  std::string_view name;
  std::size_t maxLength;
  bool utf8 = false;
};
// In the order of RecordTexts.
extern const std::array<FileField, kRecordTexts> kFileFields;

inline constexpr std::size_t kSourceTextMax = 40;
inline constexpr std::size_t kSourceTagMax = 160;

// The document for `texts` and `origin`, indented, ending with a line end.
// REQUIRES: every text is as its field takes it, and so is the origin as
// the reader takes it.
std::string CompanyFileText(const RecordTexts& texts, const CompanyOrigin& origin = {});

// The message for the first figure text of `texts`, in record order, that
// is neither a number nor blank (NumberFaultMessage, whole), if there is
// one: a company file holding such a text is refused.
std::optional<std::string> FigureTextFault(const RecordTexts& texts);
// The same, for texts whose record, RecordFromTexts(texts), is made already.
std::optional<std::string> FigureTextFault(const RecordTexts& texts, const CompanyRecord& record);

struct CompanyFileOutcome {
  std::optional<RecordTexts> texts;  // when the document is a valid company file
  std::string error;                 // the first fault, otherwise
  CompanyRecord record{};            // what the texts make (RecordFromTexts), with them
  CompanyOrigin origin;              // the currency and source the file gives
};

CompanyFileOutcome ParseCompanyFile(std::string_view document);

// Reads the company file at `path` as a file the user names (a regular file
// of at most kCompanyFileMaxBytes) and parses it; the error says why the file
// could not be read or was refused.
CompanyFileOutcome ReadCompanyFile(const std::string& path);

}  // namespace quillmark::analysis
