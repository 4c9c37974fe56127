/*
 * Checks how a typed figure is judged and shown: whether it is a number, where and why it is not,
 * how the message fits a limited width, and how an accepted number reads with grouped digits.
 * FindNumberFault gives nothing for a good text and otherwise a position and a reason.
 * NumberFaultMessage takes that fault together with the label and the text, so it is called only
 * after a fault was found. The tests are tables of texts with the exact expected wording.
 */
#include "analysis/figure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark::analysis {
namespace {

struct FaultCase {
  const char* text;
  // Counted from 1, with leading blanks included. When the text ends too early or the value is out
  // of range, it is one past the last character: 2 for "-", 5 for "2E38".
  int position;        // 0: no fault
  const char* reason;  // when there is one
};

// The comma cases show how the two meanings are told apart. Three digits after it make a thousands
// separator, as in 1,000, but not after a lone 0: -0,125 is a decimal comma, and so are 1,5 and
// 12,3456. In 1.234,56 the point is the separator, so the advice drops it and writes 1234.56.
const FaultCase kFaults[] = {
    // Numbers, and the blank texts that mean 0.
    {"", 0, ""},
    {"    ", 0, ""},
    {"25000000", 0, ""},
    {"  25", 0, ""},
    {"-5", 0, ""},
    {"+7", 0, ""},
    {"1.5e2", 0, ""},
    {".", 0, ""},
    {"1e$1F", 0, ""},
    // Texts that are not.
    {"25,000,000", 3, "no thousands separators"},
    {"1,000", 2, "no thousands separators"},
    {"1,000.5", 2, "no thousands separators"},
    {"1,5", 2, "a decimal comma: write 1.5"},
    {"7,5", 2, "a decimal comma: write 7.5"},
    {" 42,50 ", 4, "a decimal comma: write 42.50"},
    {"-0,125", 3, "a decimal comma: write -0.125"},
    {"12,3456", 3, "a decimal comma: write 12.3456"},
    {"1.234,56", 6, "a decimal comma: write 1234.56"},
    {"1 ", 2, "a blank after the number"},
    {"  12  ", 5, "a blank after the number"},
    {"25 %", 3, "a blank after the number"},
    {"1 000 000", 2, "blanks inside the number"},
    {"1  .5", 2, "blanks inside the number"},
    {"12a", 3, "a character that is not part of a number"},
    {"\xE2\x88\x92"
     "1,000",
     1, "a character that is not part of a number: U+2212 MINUS SIGN"},
    {"1\xC2\xA0"
     "000",
     2, "a character that is not part of a number: U+00A0 NO-BREAK SPACE"},
    {"5\xA3", 2, "a character that is not part of a number: the byte 0xA3, which is not UTF-8"},
    {"1.5%", 4, "a character that is not part of a number"},
    {"$5", 1, "a character that is not part of a number"},
    {"1.2.3", 4, "a character that is not part of a number"},
    {"-", 2, "the number is incomplete"},
    {"1e", 3, "the number is incomplete"},
    {"1e+", 4, "the number is incomplete"},
    {"1e$", 4, "the number is incomplete"},
    {"2E38", 5, "out of range"},
    {"1e64", 5, "out of range"},
    {"1e-99", 6, "out of range"},
};

TEST(FindNumberFault, WhereTheScanStoppedAndWhy) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.text);
    const auto fault = FindNumberFault(c.text);
    // A good text has no fault to look into, so the case ends before the checks that read one.
    if (c.position == 0) {
      EXPECT_FALSE(fault.has_value());
      continue;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->position, c.position);
    EXPECT_EQ(fault->reason, c.reason);
  }
}

// The message is shortened in steps until it fits. For Stock Price and 12.5x the full wording
// takes 79 characters, two more than the 77 allowed; without "is not a number" it takes 62.
TEST(NumberFaultMessage, NamesTheFieldAndTheTextAsFarAsTheLineHoldsThem) {
  struct Case {
    const char* label;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Share Outstanding", "25,000,000",
       "Share Outstanding: \"25,000,000\" is not a number (no thousands separators)"},
      // Too long: "is not a number" is left out.
      {"Stock Price", "12.5x", "Stock Price: \"12.5x\": a character that is not part of a number"},
      // The label loses its edge blanks; the text keeps them, in quotes.
      {"Stockholder Equity ", "  1  ",
       "Stockholder Equity: \"  1  \" is not a number (a blank after the number)"},
      {"Income Before Interest & Taxes", "1,000,000,000,000",
       "Income Before Interest & Taxes: \"1,000,000,000,000\": no thousands separators"},
      // Still too long: the text is left out.
      {"Income Before Interest & Taxes", "100,000,000,000,000",
       "Income Before Interest & Taxes is not a number (no thousands separators)"},
      // Too long every other way: the label and the reason.
      {"Income Before Interest & Taxes", "12x",
       "Income Before Interest & Taxes: a character that is not part of a number"},
  };
  // With the longest label, 12x needs 79 characters even in the second form and 89 without the
  // text, so only the label and the reason remain, at 72.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto fault = FindNumberFault(c.text);
    ASSERT_TRUE(fault.has_value());
    const std::string message = NumberFaultMessage(c.label, c.text, *fault, 77);
    EXPECT_EQ(message, c.message);
    EXPECT_LE(message.size(), 77u);
  }
  // Where no width limits it, as on the command line, the message is whole.
  EXPECT_EQ(
      NumberFaultMessage("Stock Price", "12.5x", *FindNumberFault("12.5x"), std::string::npos),
      "Stock Price: \"12.5x\" is not a number (a character that is not part of a number)");
}

// Grouping starts at the fourth integer digit, so 999 stays as it is and 1000 becomes 1,000. An
// exponent is worked out first: 25e3 reads 25,000. Decimals typed as .50 keep their final zero,
// while a leading plus sign and blanks are dropped.
TEST(NumberAsRead, GroupsTheIntegerDigitsAndKeepsTheDecimalsTyped) {
  const std::pair<const char*, const char*> cases[] = {
      {"394328000000", "394,328,000,000"},
      {"  -1234.50", "-1,234.50"},
      {"999", "999"},
      {"1000", "1,000"},
      {"0.5", "0.5"},
      {"+12", "12"},
      {"1.5E-3", "0.0015"},
      {"25e3", "25,000"},
      {"1E$3", "1,000"},
      {".", "0"},
  };
  for (const auto& [text, read] : cases) EXPECT_EQ(NumberAsRead(text), read) << text;
}

}  // namespace
}  // namespace quillmark::analysis
