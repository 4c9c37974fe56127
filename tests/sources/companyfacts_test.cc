// The companyfacts reader against hostile documents: each refused with one
// line, and what it keeps of a good one.
#include "sources/companyfacts.h"

#include <gtest/gtest.h>

#include "sources/fiscal_years.h"

namespace quillmark::sources {
namespace {

// A fact's texts last while its reader does: one reader for the tests.
CompanyFactsOutcome Read(std::string_view document) {
  // Built on the first call and shared by every later one, so the texts in an outcome outlive this
  // function. It also means most documents are read by a reader that has already refused others.
  static CompanyFactsReader reader(kUsedTags);
  return reader.Read(document);
}

// Wraps `members` as the single USD fact of us-gaap:Assets. The tail closes the fact, its array
// and the five objects opened before them, so a case can spoil one member and leave the nesting
// sound.
std::string Fact(std::string_view members) {
  return R"({"cik": 5, "facts": {"us-gaap": {"Assets": {"units": {"USD": [{)" +
         std::string(members) + "}]}}}}}";
}

// Has no start, so it is a fact of one day. The trailing zero of 12.50 is deliberate: it would be
// lost if the value went through a number instead of being kept as text.
constexpr std::string_view kWhole =
    R"("end": "2021-12-31", "val": 12.50, "accn": "x", "form": "10-K", "filed": "2022-01-05")";

TEST(CompanyFacts, RefusesHostileDocuments) {
  struct Case {
    std::string document;
    std::string error;
  };
  // The NUL is appended as a char, because a C string would end at it. The cut to 60 bytes falls
  // just after the colon of "USD", before its array.
  const Case kCases[] = {
      {"not json at all", "is not a companyfacts document"},
      {"[1, 2]", "is not a companyfacts document"},
      {R"({"cik": 5, "facts": )" + std::string(100, '[') + std::string(100, ']') + "}",
       "is nested too deep"},
      {std::string(R"({"cik": 5, "entityName": "a)") + '\0' + R"("})", "holds a NUL byte"},
      {R"({"entityName": "no number", "facts": {}})", "has no cik"},
      {R"({"cik": "12x", "facts": {}})", "cik is not a filer's number"},
      {R"({"cik": 12, "entityName": "no facts"})", "has no facts"},
      {R"({"cik": 5, "facts": {"us-gaap": {"Assets": {"label": "no units"}}}})",
       "us-gaap:Assets has no units"},
      {R"({"cik": 5, "facts": {"us-gaap": {"Assets": 5}}})", "us-gaap:Assets has no units"},
      {R"({"cik": 5, "facts": {}} {"cik": 6, "facts": {}})",
       "is not a companyfacts document: more follows its object"},
      {Fact(
           R"("end": "2021-12-31", "val": "12", "accn": "x", "form": "10-K", "filed": "2022-01-05")"),
       "a value of us-gaap:Assets is not a number"},
      {Fact(R"("end": "2021-12-31", "accn": "x", "form": "10-K", "filed": "2022-01-05")"),
       "a fact of us-gaap:Assets has no val"},
      {Fact(R"("end": "2021-02-30", "val": 1, "accn": "x", "form": "10-K", "filed": "2022-01-05")"),
       "a fact of us-gaap:Assets has end '2021-02-30', not a date"},
      {Fact(std::string(kWhole) + R"(, "start": 7)"), "is not a companyfacts document"},
      {Fact(kWhole).substr(0, 60), "is not a companyfacts document"},
  };
  for (const Case& c : kCases) {
    const CompanyFactsOutcome read = Read(c.document);
    EXPECT_FALSE(read.facts) << c.document;
    // Only the start of the line is compared, so a case may leave out the detail and byte position
    // that can follow. The next test compares whole lines.
    EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.document;
  }
}

// What is not JSON in the outline the reader parses refuses the document,
// told in our words with the document's byte (counted from 1) the fault
// is at, through the tags left out and a byte order mark.
TEST(CompanyFacts, RefusesWhatIsNotJsonAtItsByte) {
  // These 347 bytes stand before Assets and are missing from what the parser sees, so a position
  // counted in the outline alone would come out too small.
  const std::string leftOut =
      R"("Other": {"label": ")" + std::string(300, 'x') + R"(", "units": {"USD": [1]}}, )";
  // The fy member ends the fact, which makes "2021}" unique in the document. The cases below
  // search for it and overwrite its four digits, leaving the brace.
  const auto withVal = [](std::string_view val, std::string_view before = "") {
    return R"({"cik": 5, "facts": {"us-gaap": {)" + std::string(before) +
           R"("Assets": {"units": {"USD": [{"end": "2021-12-31", "val": )" + std::string(val) +
           R"(, "accn": "x", "form": "10-K", "filed": "2022-01-05", "fy": 2021}]}}}}})";
  };
  const struct {
    std::string document;
    // The first match in the document counts, so the text must not occur earlier. The lone minus
    // is therefore sought as "-,", since a bare "-" would be found in "us-gaap".
    std::string fault;  // the text the fault is at, or empty for none
    std::string what;
  } kCases[] = {
      {withVal("12abc"), "12abc", "'12abc' is not a JSON number"},
      {withVal("-Infinity"), "-Infinity", "'-Infinity' is not a JSON number"},
      {withVal("-"), "-,", "'-' is not a JSON number"},
      {withVal("1.2.3"), "1.2.3", "'1.2.3' is not a JSON number"},
      {withVal("012"), "012", "'012' is not a JSON number"},
      {withVal("12abc", leftOut), "12abc", "'12abc' is not a JSON number"},
      {"\xEF\xBB\xBF" + withVal("12abc", leftOut), "12abc", "'12abc' is not a JSON number"},
      // In a member of a kept fact that the import does not use.
      {withVal("1").replace(withVal("1").find("2021}"), 4, "NaN"), "NaN",
       "a missing or extra comma, colon, bracket or value"},
      {withVal("1").replace(withVal("1").find(", \"accn\""), 1, ",,"), ", \"accn",
       "a missing or extra comma, colon, bracket or value"},
      {withVal("1").replace(withVal("1").find("2021}"), 4, "tru"), "tru",
       "a value of the wrong type"},
      {R"({"cik": 5, "facts": {}, "more": [1, 2, x]})", "x]",
       "a missing or extra comma, colon, "
       "bracket or value"},
      {R"({"cik": 5, "facts": {}} [])", "[]", "more follows its object"},
      {"[1, 2]", "", "the document is an array"},
      {"\"text\"", "", "the document is a string"},
      {"  -12", "", "the document is a number"},
      {" \n", "", "the document is empty"},
      {"no JSON at all", "no", "the document is no JSON object"},
  };
  for (const auto& c : kCases) {
    std::string line = "is not a companyfacts document: " + c.what;
    // find counts from 0 and the message from 1. For 12abc the offset is 91, so byte 92; with the
    // tag left out before it, byte 439; with the three bytes of the byte order mark as well, byte
    // 442.
    if (!c.fault.empty()) line += " (at byte " + std::to_string(c.document.find(c.fault) + 1) + ")";
    EXPECT_EQ(Read(c.document).error, line) << c.document;
  }
  // A document cut short is told where it ends, within a tag left out too.
  for (const std::string& whole : {withVal("1"), withVal("1", leftOut)}) {
    // The cuts fall before the value of facts, around the middle, and before the last three
    // closing braces. With the tag left out in front, byte 90 lies inside its label, yet the
    // message still speaks of an object or array, not of a string.
    for (const std::size_t cut : {std::size_t{20}, std::size_t{90}, whole.size() - 3}) {
      EXPECT_EQ(Read(whole.substr(0, cut)).error,
                "is not a companyfacts document: the document ends inside an object or array (at "
                "byte " +
                    std::to_string(cut) + ")")
          << whole.substr(0, cut);
    }
  }
  // The 67 bytes end with the opening quote and letters of "end", a name in a kept tag whose
  // closing quote is gone, hence the other message.
  EXPECT_EQ(Read(withVal("1").substr(0, 67)).error,
            "is not a companyfacts document: the document ends inside a string (at byte 67)");
  for (const std::string_view val : {"-0", "0.25", "-12.5e-1", "1E+2"}) {
    EXPECT_TRUE(Read(withVal(val)).facts) << val;
  }
}

TEST(CompanyFacts, KeepsOnlyTheTagsAskedFor) {
  const std::string document =
      R"({"cik": 320193, "entityName": "Name", "facts": {"us-gaap": {"Unused": {"label":
      "brackets in a text are no nesting: [[[[[[[[[[[[[[[[ {{{{{{{{{{{{{{{{ \"[[[[[[[[[[[[[[[[\" \\",
      "units": {"USD":
      [{"val": "not even a fact"}]}}, "Assets": {"units": {"USD": [{)" +
      std::string(kWhole) + R"(}, {"end": "2022-12-31", "val": 2.5e3, "accn": "y", "form": "10-Q",
      "filed": "2023-01-05"}]}}}}})";
  const CompanyFactsOutcome read = Read(document);
  ASSERT_TRUE(read.facts) << read.error;
  EXPECT_EQ(read.facts->cik, 320193U);
  EXPECT_EQ(read.facts->entityName, "Name");
  // Unused is dropped without its facts being looked at: its USD entry has a text for val and no
  // other member, which would refuse a kept tag.
  ASSERT_EQ(read.facts->tags.size(), 1U);
  const TagFacts& assets = read.facts->tags[0];
  EXPECT_EQ(assets.tag, "us-gaap:Assets");
  EXPECT_EQ(assets.unit, "USD");
  ASSERT_EQ(assets.facts.size(), 2U);
  EXPECT_EQ(assets.facts[0].value, "12.50");  // as the document writes it
  EXPECT_EQ(assets.facts[1].value, "2500");   // an exponent made plain
  EXPECT_FALSE(assets.facts[0].start);
  EXPECT_EQ(assets.facts[0].end, *DayOfDate("2021-12-31"));
  EXPECT_EQ(assets.facts[1].form, "10-Q");
}

// A reader gives back the memory of a document whose kept tags take more
// than it keeps room for, and reads the next ones, refused or not, as before.
TEST(CompanyFacts, AReaderGoesOnAfterAHugeDocument) {
  // A reader of its own, so that the order of the documents below is exactly what it has seen. The
  // label alone fills kReusedBytes, and as Assets is a kept tag, it stays in the outline.
  CompanyFactsReader reader(kUsedTags);
  const std::string huge = R"({"cik": 5, "facts": {"us-gaap": {"Assets": {"label": ")" +
                           std::string(kReusedBytes, 'x') + R"(", "units": {"USD": [{)" +
                           std::string(kWhole) + "}]}}}}}";
  const std::string deep =
      R"({"cik": 5, "facts": )" + std::string(20, '[') + std::string(20, ']') + "}";
  const struct {
    std::string document;
    // The order matters: a refusal and a small document each follow a huge one, and the last huge
    // one shows that the reader can grow again.
    std::string error;  // empty for a document read whole
  } kCases[] = {{huge, ""}, {deep, "is nested too deep"}, {Fact(kWhole), ""}, {huge, ""}};
  for (const auto& c : kCases) {
    const CompanyFactsOutcome read = reader.Read(c.document);
    EXPECT_EQ(read.error, c.error);
    if (!c.error.empty()) continue;
    ASSERT_TRUE(read.facts);
    ASSERT_EQ(read.facts->tags.size(), 1U);
    EXPECT_EQ(read.facts->tags[0].facts.at(0).value, "12.50");
  }
}

TEST(CompanyFacts, DatesAndDaysAgree) {
  for (const char* date :
       {"1970-01-01", "2000-02-29", "2021-12-31", "1899-03-01", "2100-02-28", "0000-01-01"}) {
    const std::optional<Day> day = DayOfDate(date);
    ASSERT_TRUE(day) << date;
    const CivilDate civil = DateOfDay(*day);
    // Ten characters and the closing NUL. The padding to four digits is what lets year 0 come back
    // as "0000".
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", civil.year, civil.month, civil.day);
    EXPECT_STREQ(text, date);
  }
  // Day 0 is 1970-01-01, so earlier dates are negative. The next line spans 2020, a leap year,
  // hence 366.
  EXPECT_EQ(*DayOfDate("1970-01-02"), 1);
  EXPECT_EQ(*DayOfDate("2021-01-01") - *DayOfDate("2020-01-01"), 366);
  // ":" follows "9" and "/" precedes "0" in ASCII, so a reader that only subtracted "0" would take
  // "0:" for month 10. 2100 is no leap year, as 400 does not divide it, while 2000 above is one.
  for (const char* bad : {"2021-13-01", "2021-2-01", "2100-02-29", "20210101", "", "2021-0:-01",
                          "2021-00-10", "2021-04-31", "/021-01-01"}) {
    EXPECT_FALSE(DayOfDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace quillmark::sources
