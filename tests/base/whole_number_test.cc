/*
 * Checks that WholeNumber converts a text only when all of it is a number that fits the requested
 * type, and otherwise gives nullopt.
 */
#include "base/whole_number.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace quillmark::base {
namespace {

TEST(WholeNumberTest, TakesOnlyAWholeText) {
  EXPECT_EQ(WholeNumber<int>("42"), 42);
  EXPECT_EQ(WholeNumber<int>("-7"), -7);
  EXPECT_EQ(WholeNumber<int>("007"), 7);
  // The last text is one more than a 32-bit int holds.
  for (const char* text :
       {"", " 42", "42 ", "+42", "4 2", "42x", "0x10", "-", "1e3", "2147483648"}) {
    EXPECT_EQ(WholeNumber<int>(text), std::nullopt) << text;
  }
  EXPECT_EQ(WholeNumber<std::size_t>("-1"), std::nullopt);
  EXPECT_EQ(WholeNumber<long long>("9223372036854775807"), 9223372036854775807LL);
}

}  // namespace
}  // namespace quillmark::base
