// The number type against the exact-arithmetic vector files: every line of
// real-arith.tsv, real-parse.tsv and real-format.tsv.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/real.h"

namespace quillmark::base {
namespace {

// An unset and an empty variable both fall back to the built-in folder. QUILLMARK_TEST_DATA must
// be a string literal, since the compiler joins it to "/vectors".
std::string VectorDirectory() {
  if (const char* dir = std::getenv("QUILLMARK_VECTORS"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return QUILLMARK_TEST_DATA "/vectors";
}

// N tabs always give N + 1 fields, with empty ones kept: "add\t\t" gives "add", "" and "".
// CheckFile relies on that when it compares the count with what the file should have.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// "OVERFLOW" or the 12 hex digits of the stored form.
std::optional<Real> ValueFromText(const std::string& text) {
  if (text == "OVERFLOW") return Real::Overflow();
  // Both checks must come before std::stoul, which throws on text without a digit and would accept
  // a sign or a leading space.
  if (text.size() != 12 || text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
    return std::nullopt;
  }
  Real::Bytes bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Byte i comes from digits 2i and 2i + 1, so text that starts with "81" gives bytes[0] = 0x81.
    bytes[i] = static_cast<std::uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
  }
  return Real::FromBytes(bytes);
}

// Goes the opposite way to ValueFromText, in upper case. It only words the reports: the tests
// compare Real values, so lower-case digits in a vector file match too.
std::string ValueToText(Real value) {
  if (value.IsOverflow()) return "OVERFLOW";
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : value.ToBytes()) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

// Checks a file line by line. `check` gives "" for a line that matches, else
// what was found instead.
template <typename Check>
void CheckFile(const std::string& name, std::size_t fieldCount, Check check) {
  const std::string path = VectorDirectory() + "/" + name;
  std::ifstream in(path);
  // ASSERT_TRUE returns from this function alone, which is why it must return void.
  ASSERT_TRUE(in) << "cannot read " << path;
  int checked = 0;
  int mismatches = 0;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // Skipped lines are counted in lineNumber but not in checked, so a report names the line as an
    // editor shows it.
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitTabs(line);
    ++checked;
    const std::string problem =
        fields.size() == fieldCount ? check(fields) : std::string("malformed line");
    // The count goes on after reports stop: 25 bad lines give 20 failures and a total of 25.
    if (!problem.empty() && ++mismatches <= 20) {
      ADD_FAILURE() << name << ":" << lineNumber << ": " << line << "\n  got: " << problem;
    }
  }
  std::cout << name << ": " << checked << " lines checked, " << mismatches << " mismatches\n";
  // Without this, a file with nothing but comments would pass.
  EXPECT_GT(checked, 0) << path << " holds no vectors";
  EXPECT_EQ(mismatches, 0) << name;
}

TEST(RealVectorsTest, Arithmetic) {
  CheckFile("real-arith.tsv", 4, [](const std::vector<std::string>& f) -> std::string {
    const std::optional<Real> a = ValueFromText(f[1]);
    const std::optional<Real> b = ValueFromText(f[2]);
    const std::optional<Real> expected = ValueFromText(f[3]);
    if (!a || !b || !expected) return "malformed value";
    Real result;
    if (f[0] == "add") {
      result = *a + *b;
    } else if (f[0] == "sub") {
      result = *a - *b;
    } else if (f[0] == "mul") {
      result = *a * *b;
    } else if (f[0] == "div") {
      result = *a / *b;
    } else {
      return "unknown operation";
    }
    return result == *expected ? "" : ValueToText(result);
  });
}

TEST(RealVectorsTest, Parsing) {
  CheckFile("real-parse.tsv", 4, [](const std::vector<std::string>& f) -> std::string {
    if (f[0] != "parse") return "unknown operation";
    const ParseResult result = ParseReal(f[1]);
    const std::string got = ValueToText(result.value) + " " + std::to_string(result.position);
    if (f[2] == "FAIL") {
      // A failed parse shows as a nonzero position together with a zero value; "*" in the last
      // field accepts any such position.
      const bool failed = result.position != 0 && result.value.IsZero();
      const bool atPosition = f[3] == "*" || std::to_string(result.position) == f[3];
      return failed && atPosition ? "" : got;
    }
    const std::optional<Real> expected = ValueFromText(f[2]);
    // Position 0 stands for success, so a line that gives a value and another position contradicts
    // itself.
    if (!expected || f[3] != "0") return "malformed expectation";
    return result.position == 0 && result.value == *expected ? "" : got;
  });
}

TEST(RealVectorsTest, Formatting) {
  CheckFile("real-format.tsv", 5, [](const std::vector<std::string>& f) -> std::string {
    if (f[0] != "format") return "unknown operation";
    const std::optional<Real> value = ValueFromText(f[1]);
    if (!value) return "malformed value";
    const std::string text = FormatFixed(*value, std::stoi(f[2]), std::stoi(f[3]));
    // The quotes make leading and trailing spaces of the result visible in the report.
    return text == f[4] ? "" : "\"" + text + "\"";
  });
}

}  // namespace
}  // namespace quillmark::base
