/*
 * Checks that ShortFigureText gives two decimals below 1000, then three digits with a letter, and
 * an exponent from 1E15 on.
 */
#include "cli/short_number.h"

#include <gtest/gtest.h>

namespace quillmark::cli {
namespace {

// 999499 is 999.499K and stays 999K; 999500 would round to 1000K, so it becomes 1M.
TEST(ShortFigureText, KeepsThreeDigitsAndNamesTheThousands) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {"0", "0.00"},           {"999.99", "999.99"},
      {"-999.994", "-999.99"}, {"1000", "1K"},
      {"7800", "7.8K"},        {"1234.5", "1.23K"},
      {"1235", "1.24K"},  // half up
      {"-45600000", "-45.6M"}, {"123456789", "123M"},
      {"999500", "1M"},  // rounded into the next thousand
      {"999499", "999K"},      {"1230000000", "1.23B"},
      {"2.5E12", "2.5T"},      {"999.9E12", "1E15"},
      {"4.5E15", "4.5E15"},    {"-1.7E38", "-1.7E38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const base::ParseResult parsed = base::ParseReal(c.value);
    // A mistyped value stops the test here.
    ASSERT_EQ(parsed.position, 0);
    EXPECT_EQ(ShortFigureText(parsed.value), c.text);
  }
}

}  // namespace
}  // namespace quillmark::cli
