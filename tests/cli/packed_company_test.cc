/*
 * Packs companies back to back into one string, then unpacks them and compares every part with
 * what went in. Append adds a company at the string's end; UnpackCompany takes one off the front
 * of the view it is given, so calls must follow the packing order. An empty view at the end shows
 * that reading used exactly the bytes written.
 */
#include "cli/packed_company.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/figure_table.h"

namespace quillmark::cli {
namespace {

using analysis::Real;

// Figure texts are made from their index, 5 giving "50.5", so two swapped fields would show.
analysis::RecordTexts Texts(const std::string& name) {
  analysis::RecordTexts texts;
  texts[0] = name;
  texts[1] = "ANV";
  texts[2] = "12/31/96";
  for (int i = analysis::kFirstFigureText; i < analysis::kRecordTexts; ++i) {
    texts[static_cast<std::size_t>(i)] = std::to_string(i * 10) + ".5";
  }
  // Set after the loop, which would overwrite it with "40.5".
  texts[4] = "";  // a blank dividend
  return texts;
}

// PackCompany writes through a bare pointer, so the string must first grow by PackedRoom. It is
// then cut to the size returned, leaving no gap before the next company.
void Append(std::string& packed, const CompanyInput& company) {
  const std::size_t start = packed.size();
  packed.resize(start + PackedRoom(company));
  packed.resize(start + PackCompany(packed.data() + start, company));
}

// Equal as numbers, the overflow value equal to itself.
void ExpectSameReal(const Real& got, const Real& want, const std::string& what) {
  if (want.IsOverflow()) {
    EXPECT_TRUE(got.IsOverflow()) << what;
  } else {
    EXPECT_EQ(got, want) << what;
  }
}

void ExpectSameRecord(const analysis::CompanyRecord& got, const analysis::CompanyRecord& want) {
  EXPECT_EQ(got.CompanyName, want.CompanyName);
  EXPECT_EQ(got.Ticker, want.Ticker);
  EXPECT_EQ(got.DataDate, want.DataDate);
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    ExpectSameReal(got.*field.member, want.*field.member, std::string(field.name));
  }
}

TEST(PackedCompany, CompaniesOneAfterAnotherComeBackAsTheyWere) {
  analysis::GrowthValues growth;
  growth[0] = base::ParseReal("12.5").value;
  growth[3] = Real::Overflow();
  growth[9] = base::ParseReal("-100").value;
  // The length 11 keeps the NUL and what follows; without it the name would end at "Anvil".
  const analysis::RecordTexts first = Texts(std::string("Anvil\0Tools", 11));
  analysis::CompanyRecord record = analysis::RecordFromTexts(first);
  // Changed after the texts were read, so unpacking cannot get this figure by parsing them again.
  record.NetIncome = Real::Overflow();  // a figure of no text's making
  const analysis::CompanyOrigin origin;
  const analysis::TextSet blanks = analysis::BlankFigureTexts(first);
  const analysis::CivilDate end{1996, 12, 31};
  std::string packed;
  Append(packed, {"anvil.qmk", analysis::ViewsOf(first), record, origin, blanks, end, &growth});
  analysis::RecordTexts second = Texts("");
  second[2] = "no date";
  const analysis::CompanyRecord secondRecord = analysis::RecordFromTexts(second);
  Append(packed, CompanyInputOf("", analysis::ViewsOf(second), secondRecord, origin));

  std::string_view rest = packed;
  UnpackedCompany company;
  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, "anvil.qmk");
  EXPECT_EQ(analysis::TextsOf(company.texts), first);
  ExpectSameRecord(company.record, record);
  EXPECT_EQ(company.blanks, blanks);
  ASSERT_TRUE(company.periodEnd);
  EXPECT_EQ(analysis::DayOf(*company.periodEnd), analysis::DayOf(end));
  ASSERT_TRUE(company.hasGrowth);
  for (std::size_t i = 0; i < growth.size(); ++i) {
    // Presence must agree before either value is dereferenced; the entries not set above must come
    // back empty.
    ASSERT_EQ(company.growth[i].has_value(), growth[i].has_value()) << i;
    if (growth[i]) ExpectSameReal(*company.growth[i], *growth[i], std::to_string(i));
  }

  // The same object is filled again, so the first company's period end and growth must be cleared,
  // not left standing.
  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, "");
  EXPECT_EQ(analysis::TextsOf(company.texts), second);
  ExpectSameRecord(company.record, secondRecord);
  EXPECT_EQ(company.blanks, blanks);
  EXPECT_FALSE(company.periodEnd);
  EXPECT_FALSE(company.hasGrowth);
  EXPECT_TRUE(rest.empty());
}

// A text as long as a file name may be: its length in more than one byte.
TEST(PackedCompany, ALongNameComesBackWhole) {
  // 70000 is above 65535, so a length held in two bytes would fail too.
  const std::string name(70000, 'n');
  const analysis::RecordTexts texts = Texts("Long");
  const analysis::CompanyRecord record = analysis::RecordFromTexts(texts);
  std::string packed;
  Append(packed, CompanyInputOf(name, analysis::ViewsOf(texts), record, analysis::CompanyOrigin{}));
  std::string_view rest = packed;
  UnpackedCompany company;
  UnpackCompany(rest, company);
  EXPECT_EQ(company.name, name);
  EXPECT_EQ(analysis::TextsOf(company.texts), texts);
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace quillmark::cli
