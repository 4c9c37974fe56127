#include "cli/packed_company.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/figure_table.h"

namespace quillmark::cli {
namespace {

using analysis::Real;

analysis::RecordTexts Texts(const std::string& name) {
  analysis::RecordTexts texts;
  texts[0] = name;
  texts[1] = "ANV";
  texts[2] = "12/31/96";
  for (int i = analysis::kFirstFigureText; i < analysis::kRecordTexts; ++i) {
    texts[static_cast<std::size_t>(i)] = std::to_string(i * 10) + ".5";
  }
  texts[4] = "";  // a blank dividend
  return texts;
}

TEST(PackedCompany, CompaniesOneAfterAnotherComeBackAsTheyWere) {
  analysis::GrowthValues growth;
  growth[0] = base::ParseReal("12.5").value;
  growth[3] = Real::Overflow();
  growth[9] = base::ParseReal("-100").value;
  const analysis::RecordTexts first = Texts(std::string("Anvil\0Tools", 11));
  std::string packed;
  PackCompany(packed, "anvil.qmk", first, &growth);
  PackCompany(packed, "", Texts(""), nullptr);

  std::string_view rest = packed;
  UnpackedCompany company;
  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, "anvil.qmk");
  EXPECT_EQ(company.texts, first);
  ASSERT_TRUE(company.hasGrowth);
  for (std::size_t i = 0; i < growth.size(); ++i) {
    ASSERT_EQ(company.growth[i].has_value(), growth[i].has_value()) << i;
    if (!growth[i]) continue;
    if (growth[i]->IsOverflow()) {
      EXPECT_TRUE(company.growth[i]->IsOverflow());
    } else {
      EXPECT_EQ(*company.growth[i], *growth[i]) << i;
    }
  }

  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, "");
  EXPECT_EQ(company.texts, Texts(""));
  EXPECT_FALSE(company.hasGrowth);
  EXPECT_TRUE(rest.empty());
}

// A text as long as a file name may be: its length in more than one byte.
TEST(PackedCompany, ALongNameComesBackWhole) {
  const std::string name(70000, 'n');
  std::string packed;
  PackCompany(packed, name, Texts("Long"), nullptr);
  std::string_view rest = packed;
  UnpackedCompany company;
  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, name);
  EXPECT_EQ(company.texts, Texts("Long"));
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace quillmark::cli
