// A document's outline: the tags not kept left out, the rest byte for byte,
// and the whole document checked, by every scanner the processor has.
#include "sources/document_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark::sources {
namespace {

const std::vector<std::string> kKept = {"dei:Shares", "us-gaap:Assets"};

struct Outlined {
  Outline result;
  std::string outline;
};

// The outline by each scanner, which must all agree.
Outlined OutlineOf(const std::string& document) {
  std::optional<Outlined> first;
  for (const Scanner scanner : AvailableScanners()) {
    Outlined outlined{Outline::kMade, "not yet written"};
    outlined.result = OutlineDocumentWith(scanner, document, kKept, outlined.outline);
    if (outlined.result != Outline::kMade) outlined.outline.clear();
    if (!first) {
      first = outlined;
    } else {
      EXPECT_EQ(outlined.result, first->result) << static_cast<int>(scanner) << ": " << document;
      EXPECT_EQ(outlined.outline, first->outline) << static_cast<int>(scanner);
    }
  }
  return *first;
}

// `text` followed by blanks to a length, so that what follows begins where
// a test wants it: a scanner reads 64 bytes at a time.
std::string Padded(std::string text, std::size_t length) {
  text.resize(std::max(text.size(), length), ' ');
  return text;
}

TEST(DocumentOutline, LeavesOutTheTagsNotKept) {
  const std::string filler(200, 'x');  // several blocks of a scanner within one value
  const struct {
    std::string document, outline;
  } kCases[] = {
      {R"({"cik": 1, "facts": {"us-gaap": {"Other": {"label": ")" + filler +
           R"(", "units": {"USD": [{"val": 1}, [[]]]}}, "Assets": {"units": {"USD": [{"val": 2}]}}}}})",
       R"({"cik": 1, "facts": {"us-gaap": {"Other": 0, "Assets": {"units": {"USD": [{"val": 2}]}}}}})"},
      // Brackets and escaped quotes inside strings are no nesting, in a tag
      // left out and in one kept.
      {R"({"facts": {"us-gaap": {"Other": {"l": "}}]] \"}}\" \\"}, "Assets": {"l": "]]}} \"[\""}}}})",
       R"({"facts": {"us-gaap": {"Other": 0, "Assets": {"l": "]]}} \"[\""}}}})"},
      // The names are the taxonomy's and the tag's together.
      {R"({"facts": {"dei": {"Assets": [1], "Shares": [2]}, "us-gaap": {"Shares": [3]}}})",
       R"({"facts": {"dei": {"Assets": 0, "Shares": [2]}, "us-gaap": {"Shares": 0}}})"},
      // A name with an escape is the parser's to read: its tag is kept.
      {R"({"facts": {"us-gaap": {"Asse\u0074s": [1], "Other\"": [2]}}})",
       R"({"facts": {"us-gaap": {"Asse\u0074s": [1], "Other\"": [2]}}})"},
      // Values that are no object or array stay as they are; what lies as
      // deep under a member other than facts is left out as a tag would be.
      {R"({"facts": {"us-gaap": {"Other": "text", "More": 12}}, "extra": {"a": {"b": {"c": 1}}}})",
       R"({"facts": {"us-gaap": {"Other": "text", "More": 12}}, "extra": {"a": {"b": 0}}})"},
      // A backslash that ends one block of 64 bytes escapes the first byte
      // of the next.
      {Padded(R"({"facts": {"us-gaap": {"Other": {"l": ")", 62) +
           R"(\"]]]]]]]]"}, "Assets": []}}})",
       R"({"facts": {"us-gaap": {"Other": 0, "Assets": []}}})"},
  };
  for (const auto& c : kCases) {
    const Outlined outlined = OutlineOf(c.document);
    EXPECT_EQ(outlined.result, Outline::kMade) << c.document;
    EXPECT_EQ(outlined.outline, c.outline) << c.document;
  }
}

TEST(DocumentOutline, ChecksTheValuesLeftOut) {
  const std::string deep = std::string(12, '[') + std::string(12, ']');
  const std::string nul(1, '\0');
  const auto inOther = [](const std::string& value) {
    return R"({"facts": {"us-gaap": {"Other": {"label": ")" + std::string(100, 'y') +
           R"(", "v": )" + value + "}}}}";
  };
  const struct {
    std::string document;
    Outline result;
  } kCases[] = {
      {inOther(deep), Outline::kTooDeep},
      {inOther(std::string(7, '[') + std::string(7, ']')), Outline::kMade},
      {inOther("\"a" + nul + "\""), Outline::kNul},
      {Padded(inOther("1"), 200) + nul, Outline::kNul},  // in the last bytes, fewer than 64
      {inOther("\"\\" + nul + "\""), Outline::kNul},     // escaped
      {inOther("\"\xC3\x28\""), Outline::kNotUtf8},
      {inOther("\"caf\xC3\xA9\""), Outline::kMade},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(OutlineOf(c.document).result, c.result) << c.document;
  }
}

// A NUL byte at any place of a block the scan would take whole, in a value
// left out, is found by each scanner.
TEST(DocumentOutline, FindsANulAnywhereInABlock) {
  const std::string start = R"({"facts": {"us-gaap": {"Other": {"label": ")";
  for (std::size_t at = 0; at < 64; ++at) {
    std::string document = Padded(start, 64) + std::string(128, 'y') + R"("}}}})";
    document[64 + at] = '\0';
    EXPECT_EQ(OutlineOf(document).result, Outline::kNul) << at;
  }
}

// A block that would take the nesting back to the tag names is read byte
// by byte, so the value left out ends there and the next tag is kept,
// wherever in the block the value's closing brace falls.
TEST(DocumentOutline, AValueLeftOutEndsWithinABlock) {
  for (std::size_t filler = 0; filler < 64; ++filler) {
    const std::string document = R"({"facts": {"us-gaap": {"Other": {"label": ")" +
                                 std::string(64 + filler, 'x') + R"("}, "Assets": {"label": ")" +
                                 std::string(100, 'z') + R"("}}}})";
    EXPECT_EQ(OutlineOf(document).outline,
              R"({"facts": {"us-gaap": {"Other": 0, "Assets": {"label": ")" +
                  std::string(100, 'z') + R"("}}}})")
        << filler;
  }
}

// A byte of the outline maps back to the document's: before, within and
// after the values left out.
TEST(DocumentOutline, MapsItsBytesBackToTheDocument) {
  const std::string document =
      R"({"facts": {"us-gaap": {"A": {"u": [1, 2]}, "Assets": 1, "B": [3], "C": 4}}})";
  std::string outline;
  std::vector<LeftOut> leftOut;
  ASSERT_EQ(OutlineDocument(document, kKept, outline, &leftOut), Outline::kMade);
  ASSERT_EQ(outline, R"({"facts": {"us-gaap": {"A": 0, "Assets": 1, "B": 0, "C": 4}}})");
  const struct {
    std::string_view inOutline, inDocument;
  } kCases[] = {
      {"{\"facts\"", "{\"facts\""},
      {"\"A\"", "\"A\""},
      {"0, \"Assets\"", "{\"u\""},
      {"\"Assets\"", "\"Assets\""},
      {"0, \"C\"", "[3]"},
      {"\"C\"", "\"C\""},
      {"4}", "4}"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DocumentOffset(leftOut, outline.find(c.inOutline)), document.find(c.inDocument))
        << c.inOutline;
  }
}

// A document that ends within a value left out leaves an outline no parser
// takes for whole.
TEST(DocumentOutline, ATruncatedDocumentGivesATruncatedOutline) {
  const Outlined outlined = OutlineOf(R"({"facts": {"us-gaap": {"Other": {"units": [1, 2)");
  EXPECT_EQ(outlined.result, Outline::kMade);
  EXPECT_EQ(outlined.outline, R"({"facts": {"us-gaap": {"Other": 0)");
}

}  // namespace
}  // namespace quillmark::sources
