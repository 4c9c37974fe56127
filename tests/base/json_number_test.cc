/*
 * Checks that JsonNumberFault gives nullopt for a whole JSON number and otherwise the offset where
 * the token goes wrong.
 */
#include "base/json_number.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillmark::base {
namespace {

TEST(JsonNumberTest, TellsWhereATokenStopsBeingOne) {
  const struct {
    std::string_view token;
    std::optional<std::size_t> fault;
  } cases[] = {
      {"0", std::nullopt},
      {"-12.50e+3", std::nullopt},
      {"1E9", std::nullopt},
      {"012", 1},
      {"12abc", 2},
      {"-", 1},
      {"-Infinity", 1},
      {"1.2.3", 3},
      {"1.", 2},
      {"1e", 2},
      {"+1", 0},
      {"", 0},
  };
  // A token that ends too early faults at its length: "1e" gives 2, the empty one 0.
  for (const auto& c : cases) EXPECT_EQ(JsonNumberFault(c.token), c.fault) << c.token;
}

}  // namespace
}  // namespace quillmark::base
