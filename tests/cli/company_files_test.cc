// Folders and lists of company files, as report and compare take them: the
// built program run against a scratch folder of small company files.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/command_run.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

// Runs the built program on folders, lists of names and output paths, and checks its exit code,
// its error text and the files its CSV report names. The Archive fixture writes the same company
// text under several names before each test, so the rows are told apart by file name alone.
// FileColumn turns a report into one string of names, each closed by a bar, and the tests compare
// that with paths built by Path, so order counts as well as presence.
const std::string kCompany = ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/companies/example.qmk");

// The "file" column of a CSV report, one name a line as the CSV quotes it.
std::string FileColumn(const std::string& csv) {
  std::string names;
  bool quoted = false;
  bool inFirst = true;
  // Starts after the header's line end. An empty output has none: npos + 2 wraps round to 1,
  // already past the size of 0, so the result is empty.
  for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); ++at) {
    const char c = csv[at];
    // A doubled quote inside a quoted field flips this twice and leaves it as it was. Commas and
    // line ends separate only while it is false, which keeps a name with a line end in one piece.
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ',') inFirst = false;
    if (!quoted && c == '\r') continue;
    if (!quoted && c == '\n') {
      names += '|';
      inFirst = true;
      continue;
    }
    if (inFirst && c != '"') names += c;
  }
  return names;
}

// A folder with files in the wrong order by when they were made, a name with
// a blank and one with a line end, a file that is no company file's name, and
// a folder below.
class Archive : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both folders must exist before the names below them are written, sub before sub/deeper. From
    // the second pass on mkdir finds them there and fails, which changes nothing.
    for (const char* name : {"b.qmk", "a b.qmk", "a\nz.qmk", "sub/c.qmk", "sub/deeper/d.qmk"}) {
      ::mkdir(dir_.File("sub").c_str(), 0755);
      ::mkdir(dir_.File("sub/deeper").c_str(), 0755);
      WriteWhole(dir_.File(name), kCompany);
    }
    WriteWhole(dir_.File("notes.txt"), "not a company file");
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  ScratchDirectory dir_;
};

TEST_F(Archive, AFolderIsItsCompanyFilesInNameOrderAndRecursiveDescends) {
  // A line end is byte 10 and a blank is byte 32, so "a\nz.qmk" sorts before "a b.qmk". Neither
  // notes.txt nor the files under sub may show up here.
  const Outcome flat = Quillmark({"report", "-f", "csv", dir_.path()});
  EXPECT_EQ(flat.exitCode, 0) << flat.err;
  EXPECT_EQ(FileColumn(flat.out),
            Path("a\nz.qmk") + "|" + Path("a b.qmk") + "|" + Path("b.qmk") + "|");
  const Outcome deep = Quillmark({"compare", "-w", "200", "--recursive", dir_.path() + "/"});
  EXPECT_EQ(deep.exitCode, 0) << deep.err;
  // The folder is given with a slash at its end, yet the names must come out just as Path spells
  // them.
  const Outcome deepCsv = Quillmark({"report", "-f", "csv", "-R", dir_.path() + "/"});
  EXPECT_EQ(FileColumn(deepCsv.out), Path("a\nz.qmk") + "|" + Path("a b.qmk") + "|" +
                                         Path("b.qmk") + "|" + Path("sub/c.qmk") + "|" +
                                         Path("sub/deeper/d.qmk") + "|");
}

TEST_F(Archive, AListOfNamesOneALineOrNulSeparated) {
  // The empty line in the first list names no file, and sub gives c.qmk but not deeper/d.qmk, as
  // nothing asks for recursion. The second list needs NUL as its separator because one of its
  // names holds a line end.
  const struct {
    std::string list;
    std::vector<std::string> options;
    std::string expected;
  } cases[] = {
      {Path("b.qmk") + "\n\n" + Path("a b.qmk") + "\n" + Path("sub"),
       {},
       Path("b.qmk") + "|" + Path("a b.qmk") + "|" + Path("sub/c.qmk") + "|"},
      {Path("a\nz.qmk") + '\0' + Path("b.qmk") + '\0',
       {"-0"},
       Path("a\nz.qmk") + "|" + Path("b.qmk") + "|"},
      {Path("a b.qmk"), {"--null"}, Path("a b.qmk") + "|"},  // the last name ends the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    WriteWhole(Path("list"), c.list);
    for (const bool fromStandardInput : {false, true}) {
      std::vector<std::string> arguments = {"report", "-f", "csv", "--files-from",
                                            fromStandardInput ? "-" : Path("list")};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      // The same list goes in once by its path and once as standard input under the name "-", and
      // both runs must report the same files.
      const Outcome run = Quillmark(arguments, fromStandardInput ? Path("list") : "/dev/null");
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(FileColumn(run.out), c.expected);
    }
  }
}

TEST_F(Archive, WhatCannotBeReadIsToldByNameAndTheRestIsReported) {
  ::mkdir(dir_.File("empty").c_str(), 0755);
  // One readable file among three bad names: its row still comes out, though the exit code is 1.
  // The messages for the operands come before the one for the list.
  const Outcome run = Quillmark({"report", "-f", "csv", Path("empty"), Path("no such.qmk"),
                                 Path("b.qmk"), "--files-from", Path("no list")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(FileColumn(run.out), Path("b.qmk") + "|");
  EXPECT_EQ(run.err, "quillmark: " + Path("empty") +
                         ": no company files (*.qmk) in this folder\n"
                         "quillmark: '" +
                         Path("no such.qmk") +
                         "': No such file or directory\n"
                         "quillmark: cannot read '" +
                         Path("no list") + "': No such file or directory\n");
  const Outcome alone = Quillmark({"compare", Path("empty")});
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.out, "");
  // The length of 7 counts five characters, the NUL and the x; without it the string would end at
  // the NUL.
  WriteWhole(Path("list"), std::string("b.qmk\0x", 7));
  const Outcome nul = Quillmark({"report", "-f", "csv", "-T", Path("list")});
  EXPECT_EQ(nul.exitCode, 1);
  EXPECT_NE(nul.err.find("a name holds a NUL byte"), std::string::npos) << nul.err;
}

// The output, as the folder names it or through a link in it to elsewhere.
TEST_F(Archive, TheOutputInTheFolderIsNeverReadNorReplaced) {
  ScratchDirectory elsewhere;
  WriteWhole(elsewhere.File("kept.qmk"), kCompany);
  ASSERT_EQ(::symlink(elsewhere.File("kept.qmk").c_str(), Path("link.qmk").c_str()), 0);
  // The second path is reached from the folder only through link.qmk, so comparing the spelling of
  // paths would not find it.
  for (const std::string& output : {Path("b.qmk"), elsewhere.File("kept.qmk")}) {
    SCOPED_TRACE(output);
    const Outcome run = Quillmark({"report", "-f", "csv", "-o", output, dir_.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "quillmark: cannot write " + output + ": it is one of the company files to report\n");
    EXPECT_EQ(ReadWhole(output), kCompany);
  }
}

TEST_F(Archive, StandardInputIsEitherTheListOrAFile) {
  const Outcome run = Quillmark({"report", "-T", "-", "-"});
  // A command line that contradicts itself exits with 2, where the unreadable files above gave 1.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
            "quillmark: report: standard input cannot be both the list of names and a company "
            "file");
}

}  // namespace
}  // namespace quillmark::testing
