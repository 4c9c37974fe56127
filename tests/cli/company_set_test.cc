#include "cli/company_set.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/figure_table.h"
#include "support/command_run.h"

namespace quillmark::cli {
namespace {

// Alpha (AAA, its newest file's ticker in small letters) and Beta (BBB) of
// three years each, Crane Co known by its name alone, and two files with no
// name or ticker, each a company of its own.
const std::string kData = std::string(QUILLMARK_TEST_DATA) + "/companies/latest/";
const std::vector<std::string> kFiles = {
    "aaa-2022.qmk", "bbb-2023.qmk",   "aaa-2021.qmk",   "bbb-2021.qmk",    "aaa-2023.qmk",
    "bbb-2022.qmk", "crane-2023.qmk", "crane-2022.qmk", "nobody-2022.qmk", "nobody-2023.qmk"};

std::vector<std::string> Paths() {
  std::vector<std::string> paths;
  paths.reserve(kFiles.size());
  for (const std::string& file : kFiles) paths.push_back(kData + file);
  return paths;
}

std::vector<std::string> Named(bool latestOnly) {
  std::vector<std::string> paths = Paths();
  std::vector<char*> names;
  names.reserve(paths.size());
  for (std::string& path : paths) names.push_back(path.data());
  CompanyFiles files;
  files.operands = names;
  const CompanySet set(files);
  EXPECT_TRUE(set.AllRead());
  std::vector<std::string> handed;
  set.ForEach(latestOnly, [&handed](const CompanyInput& company) {
    handed.push_back(company.name.substr(kData.size()));
  });
  return handed;
}

TEST(CompanySet, LatestKeepsEachCompanysNewestFileInTheOrderGiven) {
  EXPECT_EQ(Named(false), kFiles);
  EXPECT_EQ(Named(true), (std::vector<std::string>{"bbb-2023.qmk", "aaa-2023.qmk", "crane-2023.qmk",
                                                   "nobody-2022.qmk", "nobody-2023.qmk"}));
}

// The file column of a CSV report.
std::vector<std::string> ReportedFiles(const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"report", "-f", "csv"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const std::string& path : Paths()) arguments.push_back(path);
  const testing::Outcome run = testing::Quillmark(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> files;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line))
    files.push_back(line.substr(kData.size(), line.find(',') - kData.size()));
  return files;
}

// Screening applies after --latest: Beta's sales fell in its latest year,
// Alpha's grew 10 % in each; a growth figure screens and sorts.
TEST(CompanySet, ScreeningAppliesAfterLatest) {
  EXPECT_EQ(ReportedFiles({"--latest", "--where", "sales_growth > 0"}),
            (std::vector<std::string>{"aaa-2023.qmk", "crane-2023.qmk"}));
  EXPECT_EQ(ReportedFiles({"--where", "sales_growth > 0", "--latest"}),
            (std::vector<std::string>{"aaa-2023.qmk", "crane-2023.qmk"}));
  EXPECT_EQ(ReportedFiles({"--sort", "-sg", "--top", "3"}),
            (std::vector<std::string>{"crane-2023.qmk", "aaa-2022.qmk", "aaa-2023.qmk"}));
  EXPECT_EQ(ReportedFiles({"-L", "--sort", "sg", "--top", "1"}),
            (std::vector<std::string>{"bbb-2023.qmk"}));
}

TEST(CompanySet, CompareTakesLatestAndGrowthFigures) {
  std::vector<std::string> arguments = {"compare", "--latest", "-F", "sg,scagr3", "-w", "120"};
  for (const std::string& path : Paths()) arguments.push_back(path);
  const testing::Outcome run = testing::Quillmark(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Sales Growth"), std::string::npos) << run.out;
  // Beta 2023 against 2022: (90 - 180) / 180; Alpha: 10 %; Crane 20 %.
  EXPECT_NE(run.out.find("-50.00"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("10.00"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("20.00"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace quillmark::cli
