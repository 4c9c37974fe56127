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
  growth[0] = platform::ParseReal("12.5").value;
  growth[3] = Real::Overflow();
  growth[9] = platform::ParseReal("-100").value;
  const analysis::RecordTexts first = Texts(std::string("Anvil\0Tools", 11));
  const analysis::CompanyRecord record = analysis::RecordFromTexts(first);
  std::string packed;
  PackCompany(packed, "anvil.qmk", first, &growth, &record);
  PackCompany(packed, "", Texts(""), nullptr, nullptr);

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
  ASSERT_TRUE(company.hasRecord);
  EXPECT_EQ(company.record.CompanyName, record.CompanyName);
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    EXPECT_EQ(company.record.*field.member, record.*field.member) << field.name;
  }

  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, "");
  EXPECT_EQ(company.texts, Texts(""));
  EXPECT_FALSE(company.hasGrowth);
  EXPECT_FALSE(company.hasRecord);
  EXPECT_TRUE(rest.empty());
}

// A record holding the overflow value has no stored form: it is not packed,
// and the reader makes it again from the texts.
TEST(PackedCompany, ARecordWithAnOverflowIsNotPacked) {
  const analysis::RecordTexts texts = Texts("Overflowing");
  analysis::CompanyRecord record = analysis::RecordFromTexts(texts);
  record.TotalDebt = Real::Overflow();
  std::string packed;
  PackCompany(packed, "o.qmk", texts, nullptr, &record);
  std::string_view rest = packed;
  UnpackedCompany company;
  UnpackCompany(rest, company);
  EXPECT_FALSE(company.hasRecord);
  EXPECT_EQ(company.texts, texts);
}

}  // namespace
}  // namespace quillmark::cli
