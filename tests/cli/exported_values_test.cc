#include "cli/exported_values.h"

#include <gtest/gtest.h>

#include "platform/real.h"

namespace quillmark::cli {
namespace {

// Every form a figure text may take comes out as a number JSON, CSV readers
// and SQLite all read, standing for exactly what the text stands for.
TEST(ExportedNumber, IsTheTypedNumberInTheFormEveryReaderTakes) {
  const struct {
    const char* typed;
    const char* exported;
  } cases[] = {
      {"42", "42"},       {"1250.5", "1250.5"}, {"-7.25", "-7.25"},
      {"+3", "3"},        {"0050", "50"},       {"000", "0"},
      {"-.5", "-0.5"},    {"7.", "7"},          {".", "0"},
      {"1.5E1", "1.5e1"}, {"5E-38", "5e-38"},   {"1e-05", "1e-5"},
      {"2e+3", "2e3"},    {"1E$1F", "1e31"},    {"+0012.50E$1F", "12.50e31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ExportedNumber(c.typed), c.exported);
    EXPECT_EQ(platform::ParseReal(c.exported).position, 0);
    EXPECT_EQ(platform::ParseReal(c.exported).value, platform::ParseReal(c.typed).value);
  }
}

}  // namespace
}  // namespace quillmark::cli
