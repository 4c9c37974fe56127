/*
 * Checks that the texts CompanyFileText writes come back unchanged from ParseCompanyFile, and that
 * a damaged document is refused with one exact message. The damage is done in two ways: a member
 * of the parsed example is changed and the document dumped again, or bytes are edited directly
 * where the JSON library would not write the fault itself. The two layouts differ. CompanyFileText
 * indents and puts a blank after each colon, while dump() writes neither, so a byte offset worked
 * out for one does not fit the other. The tests share only the constant worked example and change
 * copies of it.
 */
#include "analysis/company_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analysis/record_texts.h"
#include "support/scratch_files.h"

namespace quillmark::analysis {
namespace {

using Json = nlohmann::ordered_json;

// The tests index these texts by the field order of the file: 0 is CompanyName, 1 Ticker, 2
// DataDate, 3 StockPrice, 4 Dividend and so on, up to 16 for IncomeBeforeInterestAndTaxes. A
// change of that order shifts which field each indexed line below puts under test.
const RecordTexts kWorkedExample = analysis::testing::WorkedExampleTexts();

// The example as a parsed document, to be broken in one place by a test.
Json ExampleDocument() { return Json::parse(CompanyFileText(kWorkedExample)); }

// Reduces an outcome to one string, so that a table can list accepted and refused documents side
// by side and compare both in the same way.
std::string ErrorOf(const std::string& document) {
  const CompanyFileOutcome outcome = ParseCompanyFile(document);
  // An outcome carries either texts or an error, not both and not neither. Checking it here
  // applies the rule to every document that passes through this helper.
  EXPECT_EQ(outcome.texts.has_value(), outcome.error.empty()) << document;
  return outcome.texts ? "<accepted>" : outcome.error;
}

// Each variant goes through a full write and read, and the whole record is compared, so a text
// trimmed, re-escaped or normalised on either side fails.
TEST(CompanyFile, TextsComeBackExactlyAsTyped) {
  RecordTexts blanks = kWorkedExample;
  blanks[0] = "  Padded Name Inc.  ";
  blanks[1] = " EX ";
  // Blanks before a figure are accepted and kept. A blank after one is a fault, as the NetIncome
  // case "25 " further down shows.
  blanks[3] = "  50";
  blanks[4] = " ";  // blank, as typed
  RecordTexts quoting = kWorkedExample;
  // Quotes and the backslash need escaping in JSON and the braces do not; all of them must come
  // back as typed.
  quoting[0] = "Say \"Hi\" \\ Co {x}";
  RecordTexts printableEnds = kWorkedExample;  // the first and last printable characters
  printableEnds[0] = " ~Tilde~ ";
  RecordTexts accented = kWorkedExample;  // UTF-8 of two and of three bytes
  accented[0] = "Nestl\xC3\xA9 \xE2\x82\xAC";
  RecordTexts longest = kWorkedExample;
  // From here each text in this record is exactly as long as its field allows: 20 characters for
  // the name, 5 for the ticker, 8 for the date, 8 for the stock price and 20 for entry 16. One
  // character more is refused, which the test of the field limits covers.
  longest[0] = std::string(20, 'N');
  RecordTexts longestInUtf8 = kWorkedExample;  // 20 characters, 40 bytes
  longestInUtf8[0].clear();
  // Each round adds one character of two bytes, so a limit counted in bytes would refuse this name
  // at its eleventh character.
  for (int i = 0; i < 20; ++i) longestInUtf8[0] += "\xC3\xA9";
  longest[1] = "ABCDE";
  longest[2] = "1/2/1989";
  longest[3] = "12345678";
  longest[16] = std::string(20, '9');
  // Empty texts are valid content: a field that is present but empty is accepted, whereas a field
  // left out of the document is reported as missing.
  const RecordTexts empty{};
  for (const RecordTexts& texts :
       {kWorkedExample, blanks, quoting, printableEnds, accented, longest, longestInUtf8, empty}) {
    const CompanyFileOutcome outcome = ParseCompanyFile(CompanyFileText(texts));
    EXPECT_EQ(outcome.error, "") << texts[0];
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(outcome.texts.has_value()) << texts[0];
    EXPECT_EQ(*outcome.texts, texts);
  }
}

// An imported company's currency and source come back as written; a file
// without them, as every file before them, is in US dollars of no source.
TEST(CompanyFile, TheCurrencyAndSourceComeBackAsWritten) {
  // The tag texts are free text, not checked as tag names: one is a difference of two tags and one
  // is "--price". The TotalDebt text has 72 characters, more than the 40 allowed to Form or Filed
  // but within the 160 allowed to a tag.
  const CompanySource source{320193,
                             "0000320193-23-000106",
                             "10-K",
                             "2023-11-03",
                             {{"GrossIncome", "us-gaap:Revenues"},
                              {"TotalDebt",
                               "us-gaap:LiabilitiesAndStockholdersEquity less "
                               "us-gaap:StockholdersEquity"},
                              {"StockPrice", "--price"}}};
  // The four origins are the default one, a currency without a source, a source with tags, and a
  // source whose tags are empty and whose accession holds a quote that must be escaped.
  for (const CompanyOrigin& origin :
       {CompanyOrigin{}, CompanyOrigin{"CNY", std::nullopt}, CompanyOrigin{"USD", source},
        CompanyOrigin{"EUR", CompanySource{7, "a\"b", "20-F", "2024-01-02", {}}}}) {
    const std::string text = CompanyFileText(kWorkedExample, origin);
    const CompanyFileOutcome outcome = ParseCompanyFile(text);
    ASSERT_TRUE(outcome.texts) << outcome.error << "\n" << text;
    EXPECT_EQ(*outcome.texts, kWorkedExample);
    EXPECT_EQ(outcome.origin, origin) << text;
    // The Source member is left out altogether when there is no source, not written as null or as
    // an empty object.
    EXPECT_EQ(Json::parse(text).contains("Source"), origin.source.has_value());
  }
  // An origin left out and a default origin give the same bytes, so callers that pass no origin
  // write the same file as those that pass an empty one.
  EXPECT_EQ(CompanyFileText(kWorkedExample, {}), CompanyFileText(kWorkedExample));
  EXPECT_EQ(CurrencyOf(ParseCompanyFile(CompanyFileText(kWorkedExample)).origin), "USD");
  const Json written = Json::parse(CompanyFileText(kWorkedExample, {"USD", source}));
  // A currency and a source do not raise the format version; the file stays at version 1, the one
  // version the parser accepts.
  EXPECT_EQ(written["Version"], 1);
  EXPECT_EQ(written["Source"]["CIK"], 320193);
  EXPECT_EQ(written["Source"]["Tags"]["GrossIncome"], "us-gaap:Revenues");
}

TEST(CompanyFile, ABadCurrencyOrSourceIsRefusedByName) {
  // Starts from a document that already holds a valid currency and source, so the member replaced
  // here is the single fault in it.
  const auto with = [](const char* name, Json value) {
    Json document = Json::parse(CompanyFileText(
        kWorkedExample, {"USD", CompanySource{9, "acc", "10-K", "2023-01-01", {}}}));
    document[name] = std::move(value);
    return document.dump();
  };
  // Builds a valid Source and breaks one member. A null value means that the member is erased, so
  // this helper can test a missing member but not one that is present and null.
  const auto withSource = [&with](const char* member, Json value) {
    Json source = {{"CIK", 9},
                   {"Accession", "acc"},
                   {"Form", "10-K"},
                   {"Filed", "2023-01-01"},
                   {"Tags", Json::object()}};
    if (value.is_null()) {
      source.erase(member);
    } else {
      source[member] = std::move(value);
    }
    return with("Source", source);
  };
  // Several cases sit just past a limit: CIK 0, a CIK of eleven digits, and a Filed text of 41
  // characters where 40 are allowed. The tab in Accession is dumped as an escape, so the JSON
  // itself is valid and the check of the member has to find it. Ticker is a field of the record
  // but not a figure, so a tag for it is refused.
  const struct {
    std::string document;
    const char* error;
  } kCases[] = {
      {with("Currency", "usd"),
       "field Currency is not a currency code of three capital letters, as USD"},
      {with("Currency", "DOLLAR"),
       "field Currency is not a currency code of three capital letters, as USD"},
      {with("Currency", 840),
       "field Currency is not a currency code of three capital letters, as USD"},
      {with("Source", "SEC"), "field Source is not an object"},
      {withSource("CIK", 0), "field Source has a CIK that is not a filer's number"},
      {withSource("CIK", 10000000000ULL), "field Source has a CIK that is not a filer's number"},
      {withSource("CIK", "320193"), "field Source has a CIK that is not a filer's number"},
      {withSource("Form", nullptr), "field Source has no Form"},
      {withSource("Filed", std::string(41, '1')),
       "field Source member Filed is not a text of at most 40 printable characters"},
      {withSource("Accession", "\t"),
       "field Source member Accession is not a text of at most 40 printable characters"},
      {withSource("Extra", 1), "field Source has an unknown member Extra"},
      {withSource("Tags", Json::array()), "field Source has Tags that are not an object"},
      {withSource("Tags", {{"Ticker", "x"}}), "field Source has a tag for Ticker, no figure"},
      {withSource("Tags", {{"NetIncome", 5}}),
       "field Source has a tag for NetIncome that is not a text of at most 160 printable "
       "characters"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorOf(c.document), c.error) << c.document;
}

// As an editor that starts its files with a byte-order mark saves one.
TEST(CompanyFile, AByteOrderMarkFirstIsNoPartOfTheDocument) {
  const std::string marked = "\xEF\xBB\xBF" + CompanyFileText(kWorkedExample);
  EXPECT_EQ(ParseCompanyFile(marked).texts, kWorkedExample);
  // The mark is skipped but still counted: the stray x is the byte after all of marked, and the
  // position told includes the mark's three bytes.
  EXPECT_EQ(ErrorOf(marked + "x"),
            "not valid JSON (error at byte " + std::to_string(marked.size() + 1) + ")");
}

// The byte told is where the text stops being a number, as a JSON reader
// reading it in order finds it.
TEST(CompanyFile, AMalformedNumberIsToldWhereItStopsBeingOne) {
  const std::string example = CompanyFileText(kWorkedExample);
  // The searched text has 11 characters before its digit, so number is the offset of the 1 itself.
  // The search relies on the blank that CompanyFileText writes after the colon.
  const std::size_t number = example.find("\"Version\": 1") + 11;
  // The second value is the offset, within the text, of the first character that cannot continue
  // the number. In "-01" that is 2, the 1 after the zero. In "1." it is also 2, which is already
  // the comma following the number in the document.
  const std::pair<const char*, std::size_t> cases[] = {
      {"01", 1}, {"-01", 2}, {"1.", 2}, {"1e", 2}, {"1.5e+", 5}, {"-", 1}, {"1.5x", 3}};
  for (const auto& [text, stop] : cases) {
    std::string document = example;
    document.replace(number, 1, text);
    // Both offsets count from 0 and the message counts from 1, hence the added 1.
    EXPECT_EQ(ErrorOf(document),
              "not valid JSON (error at byte " + std::to_string(number + stop + 1) + ")")
        << text;
  }
}

// A control character a string holds unescaped, or after a backslash, is
// told where it is, not at the document's end.
TEST(CompanyFile, AControlCharacterInATextIsToldWhereItIs) {
  const std::string example = CompanyFileText(kWorkedExample);
  // Sixteen characters come before the name's first letter, the opening quote included, so name is
  // the offset of that letter.
  const std::size_t name = example.find("\"CompanyName\": \"") + 16;
  for (const char* control : {"\x01", "\t", "\\\x1F"}) {
    std::string document = example;
    document.insert(name + 2, control);
    // The control character is the last byte of each inserted text. For "\t" it lies at offset
    // name + 2, told as byte name + 3; with a backslash before it, it lies one further and is told
    // as name + 4. The length of the text covers both.
    EXPECT_EQ(ErrorOf(document), "not valid JSON (error at byte " +
                                     std::to_string(name + std::strlen(control) + 2) + ")")
        << control;
  }
}

// Compared byte for byte, so a change of a name, the order, the indentation or the closing newline
// fails here. The figures are quoted texts, which is what keeps them as typed; Version is a bare
// number.
TEST(CompanyFile, IsAnIndentedObjectWithFormatVersionAndTheFieldsInRecordOrder) {
  EXPECT_EQ(CompanyFileText(kWorkedExample),
            "{\n"
            "  \"Format\": \"Quillmark company file\",\n"
            "  \"Version\": 1,\n"
            "  \"CompanyName\": \"Example Corporation\",\n"
            "  \"Ticker\": \"EXC\",\n"
            "  \"DataDate\": \"12/31/89\",\n"
            "  \"StockPrice\": \"50\",\n"
            "  \"Dividend\": \"2\",\n"
            "  \"SharesOutstanding\": \"10\",\n"
            "  \"GrossIncome\": \"200\",\n"
            "  \"NetIncome\": \"25\",\n"
            "  \"TotalAssets\": \"400\",\n"
            "  \"CurrentAssets\": \"150\",\n"
            "  \"CurrentLiabilities\": \"75\",\n"
            "  \"StockholderEquity\": \"250\",\n"
            "  \"FixedAssets\": \"180\",\n"
            "  \"AccountsReceivable\": \"36\",\n"
            "  \"Inventory\": \"50\",\n"
            "  \"TotalDebt\": \"100\",\n"
            "  \"IncomeBeforeInterestAndTaxes\": \"40\",\n"
            "  \"InterestExpense\": \"8\",\n"
            "  \"PreferredStockObligation\": \"0\"\n"
            "}\n");
}

// jq, a JSON tool of its own, reads the file as the program wrote it.
TEST(CompanyFile, AStandardToolReadsIt) {
  quillmark::testing::ScratchDirectory dir;
  RecordTexts texts = kWorkedExample;
  texts[0] = " Say \"Hi\" \\ Co ";
  quillmark::testing::WriteWhole(dir.File("exc.qmk"), CompanyFileText(texts));
  // With -j, jq prints raw texts and adds no newline, so the output can be compared exactly. Error
  // output is joined to it so that a failure to run jq shows up in the test's message.
  const std::string command =
      "jq -j '.Format, \"|\", .Version, \"|\", .CompanyName, \"|\", "
      ".IncomeBeforeInterestAndTaxes' " +
      dir.File("exc.qmk") + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose waits for the command and returns its status; anything but 0 means that the shell or jq
  // failed, even if some output arrived.
  EXPECT_EQ(::pclose(pipe), 0) << output;
  EXPECT_EQ(output, "Quillmark company file|1| Say \"Hi\" \\ Co |40");
}

// The limit is tried from both sides, at the limit and one past it. A run of sevens is a valid
// figure, so the longer text can fail by its length alone. DataDate accepts eight sevens too: its
// content is not checked as a date.
TEST(CompanyFile, EachFieldTakesAsManyCharactersAsItsInputField) {
  const std::pair<const char*, std::size_t> limits[] = {{"CompanyName", 20},
                                                        {"Ticker", 5},
                                                        {"DataDate", 8},
                                                        {"StockPrice", 8},
                                                        {"Dividend", 8},
                                                        {"SharesOutstanding", 20},
                                                        {"GrossIncome", 20},
                                                        {"NetIncome", 20},
                                                        {"TotalAssets", 20},
                                                        {"CurrentAssets", 20},
                                                        {"CurrentLiabilities", 20},
                                                        {"StockholderEquity", 20},
                                                        {"FixedAssets", 20},
                                                        {"AccountsReceivable", 20},
                                                        {"Inventory", 20},
                                                        {"TotalDebt", 20},
                                                        {"IncomeBeforeInterestAndTaxes", 20},
                                                        {"InterestExpense", 20},
                                                        {"PreferredStockObligation", 20}};
  for (const auto& [name, limit] : limits) {
    Json document = ExampleDocument();
    document[name] = std::string(limit, '7');
    EXPECT_EQ(ErrorOf(document.dump()), "<accepted>") << name;
    document[name] = std::string(limit + 1, '7');
    EXPECT_EQ(ErrorOf(document.dump()), "field " + std::string(name) + " is longer than " +
                                            std::to_string(limit) + " characters");
  }
}

// The table also fixes the order of the checks when a document has several faults. Excessive
// nesting is told before an unknown field, a bad version before a repeated name, a repeated name
// before an unknown one, an unknown field before a missing one, and faults of fields before faults
// of figures. Moving a check in the parser changes which message these cases get.
TEST(CompanyFile, ABrokenOrHostileDocumentIsRefusedWithItsFirstFault) {
  // The label what is printed when a case fails, since many of the documents are too long or hold
  // bytes that do not print.
  struct Case {
    const char* what;
    std::string document;
    std::string error;
  };
  auto with = [](const char* name, Json value) {
    Json document = ExampleDocument();
    document[name] = std::move(value);
    return document.dump();
  };
  auto without = [](const char* name) {
    Json document = ExampleDocument();
    document.erase(name);
    return document.dump();
  };
  const std::string example = CompanyFileText(kWorkedExample);
  // Well-formed JSON of 32000 levels, so it is refused for its depth and not for its syntax.
  const std::string deep = std::string(32000, '[') + std::string(32000, ']');
  // Deep in a member, with the valid file's members after it.
  const std::string deepMember =
      "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "," + example.substr(1);
  const std::string deepObjects = [] {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "{\"k\":";
    return text + "0" + std::string(5000, '}');
  }();
  // The document object is the first level and the three arrays make four, the deepest nesting
  // still read; the fault left is the unknown name. One more array gives five levels and the
  // refusal for depth.
  const std::string nestedFour = with("Spare", Json::array({Json::array({Json::array({1})})}));
  const std::string nestedFive =
      with("Spare", Json::array({Json::array({Json::array({Json::array({1})})})}));
  std::string hugeVersion = example;
  // Overflows a double, so the number is refused as out of range before the version is looked at.
  hugeVersion.replace(hugeVersion.find("\"Version\": 1") + 11, 1, "1e999");
  std::string repeated = example;
  // Puts a second Ticker ahead of the real one. The value read would be the valid one, yet the
  // repetition is still a fault.
  repeated.replace(repeated.find("\"Ticker\""), 0, "\"Ticker\": \"ZZZ\",\n  ");
  // The last of equal names is the one read; a name given twice is still told.
  std::string versionThenText = example;
  versionThenText.replace(versionThenText.find("\"Ticker\""), 0, "\"Version\": \"1\",\n  ");
  // The first in record order is told, not the first in the document.
  const std::string twoBadFigures = [] {
    Json document = ExampleDocument();
    document["Inventory"] = "5%";
    // An ordered document keeps a member's place when its value is replaced, so Dividend has to be
    // erased first for the next line to add it at the end, after Inventory.
    document.erase("Dividend");
    document["Dividend"] = "2,5";  // last in the document
    return document.dump();
  }();
  // Offset 1 is just after the opening brace, so this Colour becomes the first member and the
  // dumped one stays last.
  const std::string unknownTwice = with("Colour", "red").replace(1, 0, "\"Colour\": 0,");

  // Offsets in the edited dumps are counted in the compact layout, where the Format text starts at
  // offset 11. The stray byte at 16 and the NUL at 12 therefore fall inside that text, whatever
  // field the case names, and are told as bytes 17 and 13. Input that ends too early is told one
  // past its end: three blank bytes give byte 4. An unknown name is shown with its control
  // characters as question marks and its tail cut off.
  const std::vector<Case> cases = {
      {"empty", "", "the file is empty"},
      {"blanks", "  \n", "not valid JSON (error at byte 4)"},
      {"not JSON", "Ticker=EXC", "not valid JSON (error at byte 1)"},
      {"cut short", example.substr(0, 40), "not valid JSON (error at byte 41)"},
      {"trailing text", example + "x",
       "not valid JSON (error at byte " + std::to_string(example.size() + 1) + ")"},
      {"bad UTF-8", with("CompanyName", "x").replace(16, 0, "\xFF"),
       "not valid JSON (error at byte 17)"},
      {"huge version", hugeVersion, "a number in the file is out of range"},
      {"huge number, nested", with("Spare", Json::array()).replace(1, 0, "\"x\": [[-1E+400]],"),
       "a number in the file is out of range"},
      {"an array", "[\"Quillmark company file\", 1]", "not a Quillmark company file"},
      {"a text", "\"Quillmark company file\"", "not a Quillmark company file"},
      {"deeply nested", deep, "not a Quillmark company file (nested too deeply)"},
      {"deeply nested member", deepMember, "not a Quillmark company file (nested too deeply)"},
      {"deeply nested objects", deepObjects, "not a Quillmark company file (nested too deeply)"},
      {"four levels", nestedFour, "unknown field Spare"},
      {"five levels", nestedFive, "not a Quillmark company file (nested too deeply)"},
      {"NUL after the document", example + std::string(1, '\0') + "garbage",
       "not valid JSON (a NUL byte at byte " + std::to_string(example.size() + 1) + ")"},
      {"NUL first", std::string(1, '\0') + example, "not valid JSON (a NUL byte at byte 1)"},
      {"NUL in a text", with("Ticker", "x").replace(12, 0, std::string(1, '\0')),
       "not valid JSON (a NUL byte at byte 13)"},
      {"no format", without("Format"), "not a Quillmark company file"},
      {"other format", with("Format", "Quillmark report"), "not a Quillmark company file"},
      {"format not a text", with("Format", 1), "not a Quillmark company file"},
      {"no version", without("Version"), "no valid version number"},
      {"version as text", with("Version", "1"), "no valid version number"},
      {"fractional version", with("Version", 1.5), "no valid version number"},
      {"newer version", with("Version", 2),
       "version 2 is not supported (this program reads version 1)"},
      {"negative version", with("Version", -1),
       "version -1 is not supported (this program reads version 1)"},
      {"repeated field", repeated, "field Ticker appears more than once"},
      {"version then a text version", versionThenText, "no valid version number"},
      {"repeated unknown field", unknownTwice, "field Colour appears more than once"},
      {"extra field", with("Colour", "red"), "unknown field Colour"},
      {"extra field, hostile name", with("\x1b[2J\tlooooooooooooooooooooooooooong", 0),
       "unknown field ?[2J?loooooooooooooooooooooo..."},
      {"missing field", without("Inventory"), "field Inventory is missing"},
      {"missing first field", without("CompanyName"), "field CompanyName is missing"},
      {"figure as number", with("StockPrice", 50), "field StockPrice is not a text"},
      {"null", with("Ticker", nullptr), "field Ticker is not a text"},
      {"object", with("DataDate", Json::object()), "field DataDate is not a text"},
      {"tab", with("CompanyName", "Tab\tCo"), "field CompanyName has a non-printable character"},
      {"control", with("NetIncome", "2\u00015"), "field NetIncome has a non-printable character"},
      {"delete", with("Ticker", "EX\x7f"), "field Ticker has a non-printable character"},
      // The name is UTF-8, but of characters only: no C0 or C1 control, no
      // half of a surrogate pair, and at most 20 of them.
      {"control by escape", with("CompanyName", "Bell\u0007"),
       "field CompanyName has a non-printable character"},
      {"C1 control", with("CompanyName", "Next\xC2\x85Line"),
       "field CompanyName has a non-printable character"},
      {"lone surrogate",
       ExampleDocument().dump().replace(ExampleDocument().dump().find("Example"), 7, "\\ud800"),
       "not valid JSON (error at byte 82)"},
      {"accented beyond 20",
       with("CompanyName",
            [] {
              std::string name;
              // Twenty-one characters in 42 bytes, one character past the limit; the twenty of the
              // round trip test are accepted.
              for (int i = 0; i < 21; ++i) name += "\xC3\xA9";
              return name;
            }()),
       "field CompanyName is longer than 20 characters"},
      {"accented ticker", with("Ticker", "\xC3\xA9"), "field Ticker has a non-printable character"},
      {"first fault wins", without("Dividend").replace(0, 1, "{\"Spare\": 1,"),
       "unknown field Spare"},
      // Figure texts are checked as the input screen checks them, once the
      // document is known to be a company file.
      {"thousands separators", with("GrossIncome", "1,250,000,000"),
       "Gross Income: \"1,250,000,000\" is not a number (no thousands separators)"},
      {"a letter", with("StockPrice", "12.5x"),
       "Stock Price: \"12.5x\" is not a number (a character that is not part of a number)"},
      {"a blank after", with("NetIncome", "25 "),
       "Net Income: \"25 \" is not a number (a blank after the number)"},
      {"incomplete", with("Dividend", "1e"),
       "Dividend: \"1e\" is not a number (the number is incomplete)"},
      {"out of range", with("TotalAssets", "1e64"),
       "Total Assets: \"1e64\" is not a number (out of range)"},
      {"long label, long text", with("IncomeBeforeInterestAndTaxes", "1,000,000,000,000"),
       "Income Before Interest & Taxes: \"1,000,000,000,000\" is not a number "
       "(no thousands separators)"},
      {"two bad figures", twoBadFigures,
       "Dividend: \"2,5\" is not a number (a decimal comma: write 2.5)"},
      {"a field fault before a figure fault", with("Inventory", std::string(21, '1')),
       "field Inventory is longer than 20 characters"},
      {"the name is no figure", with("CompanyName", "1,000 Lakes Co"), "<accepted>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.document), c.error) << c.what;
}

// Texts are looked at eight bytes at a time: a byte just outside the
// printable range is told wherever it falls, and the bytes at its edges
// are taken wherever they fall.
TEST(CompanyFile, AByteOutsidePrintableAsciiIsToldWhereverItFalls) {
  const auto with = [](const char* name, const std::string& text) {
    Json document = ExampleDocument();
    document[name] = text;
    return document.dump();
  };
  // Twenty characters make two full groups of eight and a rest of four, so the loop puts the bad
  // byte at each place of a group and in the shorter tail.
  for (std::size_t at = 0; at < 20; ++at) {
    // These are the neighbours of the printable range, which runs from the blank (20h) to the
    // tilde (7Eh). Both pass through the JSON reader, 1Fh because the dump escapes it, so the
    // refusal comes from the check of the field.
    for (const char bad : {'\x1f', '\x7f'}) {
      std::string figure(20, '1');
      figure[at] = bad;
      EXPECT_EQ(ErrorOf(with("NetIncome", figure)), "field NetIncome has a non-printable character")
          << at << " " << static_cast<int>(bad);
    }
  }
  // DataDate holds exactly one group of eight and is not read as a number, so a blank or a tilde
  // at any place in it is no other fault.
  for (std::size_t at = 0; at < 8; ++at) {
    for (const char edge : {' ', '~'}) {
      std::string date(8, '1');
      date[at] = edge;
      EXPECT_EQ(ErrorOf(with("DataDate", date)), "<accepted>") << at << " " << edge;
    }
  }
}
}  // namespace
}  // namespace quillmark::analysis
