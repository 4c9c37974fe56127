// QM2.DOC and the man page: what the help page promises, and what
// installing puts where.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/company_file.h"
#include "analysis/report_layout.h"
#include "support/scratch_files.h"

namespace quillmark::shell {
namespace {

using ::quillmark::testing::ReadWhole;

// The documents are found from the test data directory, two levels above it, so moving either of
// the two breaks every test here.
const std::string kDocs = std::string(QUILLMARK_TEST_DATA) + "/../../docs";

TEST(Qm2Doc, IsPlainTextWithin80Columns) {
  const std::string doc = ReadWhole(kDocs + "/QM2.DOC");
  // Stops at the text that stands for a file that could not be read; it is plain ASCII itself and
  // would fail only the newline check below.
  ASSERT_NE(doc, "<unreadable>");
  ASSERT_FALSE(doc.empty());
  EXPECT_EQ(doc.back(), '\n');
  std::istringstream lines(doc);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    EXPECT_LE(line.size(), 80u) << "line " << number;
    // The range leaves out tabs, carriage returns and bytes above 7Eh, so one byte is one column
    // and the size checked above is the line's true width.
    for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << number;
  }
}

TEST(Qm2Doc, NamesEveryReportFigureAndEveryFileField) {
  const std::string doc = ReadWhole(kDocs + "/QM2.DOC");
  for (const auto& figure : analysis::kFigures) {
    const std::string label(figure.label);
    // Numbers are set right in a column of two digits: figure 7 is looked for as "  7  " and its
    // label, figure 12 as " 12  " and its label.
    const std::string numbered =
        (figure.number < 10 ? "  " : " ") + std::to_string(figure.number) + "  " + label;
    EXPECT_NE(doc.find(numbered), std::string::npos) << numbered;
  }
  for (const auto& field : analysis::kFileFields) {
    EXPECT_NE(doc.find("\"" + std::string(field.name) + "\""), std::string::npos) << field.name;
  }
  EXPECT_NE(doc.find(std::string(analysis::kCompanyFileFormat)), std::string::npos);
  // The limit is taken from the constant the program uses, so changing it without changing the
  // help page fails here.
  EXPECT_NE(doc.find("larger than " + std::to_string(analysis::kCompanyFileMaxBytes) + " bytes"),
            std::string::npos);
}

TEST(ManPage, NamesEveryFigureOfTheJsonReport) {
  const std::string page = ReadWhole(kDocs + "/quillmark.1");
  for (const auto& figure : analysis::kFigures) {
    const std::string name(figure.name);
    // In the table of names: first in its line, or last.
    const bool listed = page.find("\n" + name + " ") != std::string::npos ||
                        page.find(" " + name + "\n") != std::string::npos;
    EXPECT_TRUE(listed) << name;
  }
}

// As make install does it: the program stripped, the documents, the example
// company files and the bash completion where bash-completion looks.
TEST(Install, PutsTheProgramStrippedTheManPageAndQm2DocUnderThePrefix) {
  ::quillmark::testing::ScratchDirectory prefix;
  const std::string command = "cmake --install " + std::string(QUILLMARK_BUILD_DIR) + " --prefix " +
                              prefix.path() + " --strip >/dev/null 2>&1";
  // The command's output is thrown away, so the exit status is the only sign of failure and the
  // command itself is the message.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string program = prefix.File("bin/quillmark");
  ASSERT_TRUE(std::filesystem::is_regular_file(program));
  // grep gives 0 when it finds the section, so a stripped program makes the whole pipeline return
  // something else.
  const std::string symbols = "readelf -S --wide " + program + " | grep -q '[.]symtab'";
  EXPECT_NE(std::system(symbols.c_str()), 0) << program << " has a symbol table";
  EXPECT_EQ(ReadWhole(prefix.File("share/man/man1/quillmark.1")),
            ReadWhole(kDocs + "/quillmark.1"));
  EXPECT_EQ(ReadWhole(prefix.File("share/doc/quillmark/QM2.DOC")), ReadWhole(kDocs + "/QM2.DOC"));
  for (const char* example : {"README", "example.qmk", "anvil.qmk", "bolt.qmk", "crane.qmk"}) {
    EXPECT_EQ(ReadWhole(prefix.File("share/doc/quillmark/examples/") + example),
              ReadWhole(kDocs + "/../examples/" + example))
        << example;
  }
  EXPECT_EQ(ReadWhole(prefix.File("share/bash-completion/completions/quillmark")),
            ReadWhole(kDocs + "/../completion/quillmark.bash"));
}

}  // namespace
}  // namespace quillmark::shell
