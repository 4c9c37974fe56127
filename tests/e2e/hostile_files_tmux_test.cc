// The real program in a terminal, given hostile files to read and hostile
// places to write: links, pipes, devices, folders, files of other links or
// without write permission, a file-size limit, and company files made to
// break the reader. It must say what is wrong, change nothing it should not,
// and carry on. The program runs as an ordinary user (root given up through
// setpriv when the tests run as root), whom the permissions bind.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/company_file.h"
#include "support/program_pane.h"
#include "support/scratch_files.h"
#include "support/worked_example.h"

namespace quillmark::testing {
namespace {

// The command that runs what follows it as the ordinary user.
std::string AsUser() {
  return ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
}

// Runs `command` with /bin/sh in `directory`, as the ordinary user when
// `asUser`; true when it succeeded.
bool Shell(const std::string& directory, const std::string& command, bool asUser) {
  const std::string line = "cd " + ShellQuote(directory) + " && " + (asUser ? AsUser() : "") +
                           " sh -c " + ShellQuote(command);
  return std::system(line.c_str()) == 0;
}

std::string WorkedExampleFile() {
  analysis::RecordTexts texts;
  std::size_t i = 0;
  for (const auto* screen : {&kWorkedExampleScreenOne, &kWorkedExampleScreenTwo}) {
    for (const std::string& text : *screen) texts[i++] = text;
  }
  return analysis::CompanyFileText(texts);
}

// A folder the ordinary user may write in, holding the worked example as
// source.qmk.
class UserFolder {
 public:
  UserFolder() : path_(scratch_.File("work")) {
    std::filesystem::create_directory(path_);
    std::filesystem::permissions(path_, std::filesystem::perms::all);
    WriteWhole(File("source.qmk"), WorkedExampleFile());
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  ScratchDirectory scratch_;
  std::string path_;
};

// From the start to the menu with the worked example retrieved.
// The company retrieved from source.qmk, which the file commands then offer.
::testing::AssertionResult ToMenuWithTheExample(ProgramPane& program) {
  if (auto shown = program.ToMainMenu(); !shown) return shown;
  if (auto shown = program.FileCommand("r", "company.qmk", "source.qmk"); !shown) return shown;
  if (auto shown = program.Shows("Press Any Key To Return"); !shown) return shown;
  return program.BackToMenu();
}

struct WriteCase {
  const char* what;
  const char* setUp;    // shell commands run by the user in the folder first
  const char* command;  // "s" Save File or "p" Print File
  const char* name;     // typed as the file name
  bool asked;           // whether the program asks before replacing
  std::vector<const char*> shows;
  const char* check;  // a shell test in the folder afterwards
};

const WriteCase kWriteCases[] = {
    {"link",
     "mkdir other && echo old > other/real.qmk && ln -s other/real.qmk link.qmk",
     "s",
     "link.qmk",
     true,
     {"The company was saved to link.qmk"},
     "test -L link.qmk && grep -q Example other/real.qmk && test -z \"$(ls -A other | grep "
     "'^\\.')\""},
    {"hard_link",
     "echo old > a.qmk && ln a.qmk b.qmk",
     "s",
     "a.qmk",
     false,
     {"Could not save a.qmk", "has other links; save under another name"},
     "[ \"$(cat b.qmk)\" = old ] && [ \"$(stat -c %h a.qmk)\" = 2 ]"},
    {"fifo",
     "mkfifo pipe.qmk",
     "s",
     "pipe.qmk",
     false,
     {"Could not save pipe.qmk", "is a named pipe (FIFO)"},
     "test -p pipe.qmk"},
    {"device",
     "true",
     "p",
     "/dev/null",
     false,
     {"Could not print to /dev/null", "is a character device"},
     "test -c /dev/null"},
    {"folder",
     "mkdir folder.qmk",
     "s",
     "folder.qmk",
     false,
     {"Could not save folder.qmk", "is a directory"},
     "test -d folder.qmk"},
    {"read_only",
     "echo old > ro.qmk && chmod 444 ro.qmk",
     "s",
     "ro.qmk",
     false,
     {"Could not save ro.qmk", "Permission denied"},
     "[ \"$(cat ro.qmk)\" = old ] && [ \"$(stat -c %a ro.qmk)\" = 444 ]"},
    {"set_id_bits",
     "echo old > suid.qmk && chmod 6755 suid.qmk",
     "s",
     "suid.qmk",
     true,
     {"The company was saved to suid.qmk"},
     "grep -q Example suid.qmk && [ \"$(stat -c %a suid.qmk)\" = 755 ]"},
    {"home_alone",
     "true",
     "s",
     "~",
     false,
     {"Could not save ~", "is a directory"},
     "! test -e '~'"},
    {"home_of_a_user",
     "true",
     "s",
     "~root/exc.qmk",
     false,
     {"Could not save ~root/exc.qmk", "Permission denied"},
     "! test -e '~root'"},
};

class WriteOnto : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteOnto, SaysWhatHappenedAndChangesOnlyWhatItShould) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const WriteCase& c = GetParam();
  UserFolder folder;
  ASSERT_TRUE(Shell(folder.path(), c.setUp, true)) << c.setUp;
  ProgramPane program(folder.path(), AsUser());
  ASSERT_TRUE(ToMenuWithTheExample(program));
  const bool save = std::string(c.command) == "s";
  ASSERT_TRUE(program.FileCommand(c.command, save ? "source.qmk" : "source-report.txt", c.name));
  if (c.asked) {
    ASSERT_TRUE(program.Shows("already exists"));
    program.Keys("y");
  }
  for (const char* text : c.shows) EXPECT_TRUE(program.Shows(text));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_TRUE(Shell(folder.path(), c.check, false)) << c.check;
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteOnto, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Under a file-size limit smaller than the file, the write fails: the
// program says so, the old file stays whole and no temporary file is left.
TEST(FileSizeLimit, ASaveThatDoesNotFitFailsAndTheProgramGoesOn) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  UserFolder folder;
  ASSERT_GT(WorkedExampleFile().size(), 512u);  // the limit below, in 512-byte blocks
  WriteWhole(folder.File("exc.qmk"), "old");
  ProgramPane program(folder.path(), "sh -c 'ulimit -f 1; exec \"$0\"'");
  ASSERT_TRUE(ToMenuWithTheExample(program));
  for (const auto& [key, offered] : {std::pair{"s", "source.qmk"}, {"p", "source-report.txt"}}) {
    ASSERT_TRUE(program.FileCommand(key, offered, "exc.qmk"));
    ASSERT_TRUE(program.Shows("already exists"));
    program.Keys("y");
    EXPECT_TRUE(program.Shows("File too large"));
    ASSERT_TRUE(program.BackToMenu());
  }
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_EQ(ReadWhole(folder.File("exc.qmk")), "old");
  EXPECT_TRUE(Shell(folder.path(), "test -z \"$(ls -A | grep '^\\.')\"", false));
}

// A name as long as a path the field takes, longer than the field is wide:
// the field scrolls to show where the cursor is, and the whole name is used.
TEST(LongName, IsTypedSeenAndUsedWhole) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  UserFolder folder;
  const std::string first(120, 'a'), second(120, 'b');
  std::filesystem::create_directories(folder.File(first + "/" + second));
  const std::string name = first + "/" + second + "/" + std::string(9, 'c') + ".qmk";
  ASSERT_EQ(name.size(), 255u);
  ProgramPane program(folder.path());
  ASSERT_TRUE(ToMenuWithTheExample(program));
  program.Keys("s");
  ASSERT_TRUE(program.Shows("File name: source.qmk"));
  program.Keys("C-DC");
  program.Type(name);
  // The field is 52 cells: the name's last 51 characters and the cursor.
  EXPECT_TRUE(program.Shows("File name: " + name.substr(name.size() - 51) + " "));
  program.Keys("Home");
  EXPECT_TRUE(program.Shows("File name: " + name.substr(0, 52)));
  program.Keys("Enter");
  EXPECT_TRUE(program.Shows("The company was saved to " + first.substr(0, 10)));
  ASSERT_TRUE(program.BackToMenu());
  EXPECT_NE(ReadWhole(folder.File(name)).find("Example Corporation"), std::string::npos);
}

struct ReadCase {
  const char* what;
  std::string contents;
  const char* shows;
};

class RetrieveHostile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RetrieveHostile, IsRefusedWithItsFault) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  UserFolder folder;
  WriteWhole(folder.File("hostile.qmk"), GetParam().contents);
  ProgramPane program(folder.path(), AsUser());
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "hostile.qmk"));
  EXPECT_TRUE(program.Shows("Could not retrieve hostile.qmk"));
  EXPECT_TRUE(program.Shows(GetParam().shows));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
}

// The deepest nesting a file within the size limit can hold, in a member.
const std::string kDeeplyNested =
    "{\"a\":" + std::string(32000, '[') + std::string(32000, ']') + ",\"b\":0}";

INSTANTIATE_TEST_SUITE_P(
    Files, RetrieveHostile,
    ::testing::Values(ReadCase{"nested", kDeeplyNested,
                               "not a Quillmark company file (nested too deeply)"},
                      ReadCase{"nul", WorkedExampleFile() + std::string(1, '\0') + "garbage",
                               "not valid JSON (a NUL byte at byte"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quillmark::testing
