/*
 * Exercises home path resolution, atomic saving and bounded reading against real files in scratch
 * directories, and checks both the reported error text and what is left on disk. Saves are judged
 * by reading the target back and listing its directory, so a leftover temporary file shows up as
 * an extra name. Replacing the process's rename lets one test kill a forked child in the middle of
 * a save. Tests that change the environment, working directory or umask put it back, since the
 * whole process shares them.
 */
#include "platform/user_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_files.h"

// The seam of the interrupted-save test: this binary's own rename() stands in
// front of the system's, and kills the process instead of renaming while
// KillAtRename is set, as a crash or a power cut between the write and the
// rename would.
namespace {
// Set in the forked child alone; the parent's copy stays false, so its own renames go through.
bool KillAtRename = false;
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  if (KillAtRename) ::raise(SIGKILL);
  // Calling rename here would come straight back to this function; renameat with AT_FDCWD does the
  // same work under another name.
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace quillmark::platform {
namespace {

using testing::ReadWhole;
using testing::RunUnprivileged;
using testing::ScratchDirectory;
using testing::WriteWhole;

// Sorted because directory iteration has no fixed order. Names starting with a dot are included,
// so hidden temporary files are seen too.
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // Keeps the permission, set-id and sticky bits and drops the file type: a regular file's 0100640
  // becomes 0640.
  return status.st_mode & 07777;
}

TEST(ResolveUserPath, OnlyALeadingTildeSlashMeansHome) {
  struct Case {
    const char* name;
    const char* home;
    const char* path;
  };
  // A home ending in a slash must not give a doubled one, even when home is "/" itself. A tilde
  // alone, before a name, after a space or further along the path stays as typed.
  const Case cases[] = {
      {"~/exc.qmk", "/home/ann", "/home/ann/exc.qmk"},
      {"~/exc.qmk", "/home/ann/", "/home/ann/exc.qmk"},
      {"~/", "/home/ann", "/home/ann/"},
      {"~/exc.qmk", "/", "/exc.qmk"},
      {"exc.qmk", "/home/ann", "exc.qmk"},
      {"data/exc.qmk", "/home/ann", "data/exc.qmk"},
      {"/tmp/~/exc.qmk", "/home/ann", "/tmp/~/exc.qmk"},
      {"~exc.qmk", "/home/ann", "~exc.qmk"},
      {"~", "/home/ann", "~"},
      {" ~/exc.qmk", "/home/ann", " ~/exc.qmk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveUserPath(c.name, c.home), c.path) << c.name << " with " << c.home;
  }
}

TEST(HomeDirectory, IsHomeWhenSetAndThePasswordEntryOtherwise) {
  const char* saved = std::getenv("HOME");
  // Copied because the setenv calls below may invalidate the pointer getenv returned.
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("HOME", "/somewhere/else", 1);
  EXPECT_EQ(HomeDirectory(), "/somewhere/else");
  ::setenv("HOME", "", 1);
  // An empty HOME must count as unset: this result is compared with the one after unsetenv.
  const std::string fallback = HomeDirectory();
  ::unsetenv("HOME");
  EXPECT_EQ(HomeDirectory(), fallback);
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback, "/somewhere/else");
  if (saved != nullptr) ::setenv("HOME", before.c_str(), 1);
}

TEST(WriteFileAtomically, WritesTheBytesExactlyAndLeavesNoTemporaryFile) {
  ScratchDirectory dir;
  // The explicit length of 20 keeps the bytes after the embedded NUL; without it the string would
  // end after 13.
  const std::string contents("line one\nline\0two\n\xC3\xA9", 20);
  EXPECT_EQ(WriteFileAtomically(dir.File("new.qmk"), contents), std::nullopt);
  EXPECT_EQ(ReadWhole(dir.File("new.qmk")), contents);
  EXPECT_EQ(WriteFileAtomically(dir.File("new.qmk"), "shorter"), std::nullopt);
  EXPECT_EQ(ReadWhole(dir.File("new.qmk")), "shorter");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"new.qmk"});
}

TEST(WriteFileAtomically, ARelativeNameIsTakenFromTheWorkingDirectory) {
  ScratchDirectory dir;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const auto error = WriteFileAtomically("here.txt", "x");
  std::filesystem::current_path(before);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(ReadWhole(dir.File("here.txt")), "x");
}

TEST(WriteFileAtomically, ANewFileFollowsTheUmaskAReplacedOneKeepsItsMode) {
  ScratchDirectory dir;
  // A new file's 0666 less the mask 027 leaves 0640.
  const mode_t saved = ::umask(027);
  EXPECT_EQ(WriteFileAtomically(dir.File("new.txt"), "a"), std::nullopt);
  ::umask(saved);
  EXPECT_EQ(Mode(dir.File("new.txt")), 0640u);

  WriteWhole(dir.File("old.txt"), "old");
  ::chmod(dir.File("old.txt").c_str(), 0604);
  EXPECT_EQ(WriteFileAtomically(dir.File("old.txt"), "new"), std::nullopt);
  EXPECT_EQ(Mode(dir.File("old.txt")), 0604u);
}

TEST(WriteFileAtomically, AReadOnlyDirectoryRefusesAndTheOldFileStaysWhole) {
  ScratchDirectory dir;
  WriteWhole(dir.File("exc.qmk"), "the old record\n");
  ::chmod(dir.File("exc.qmk").c_str(), 0666);
  ::chmod(dir.path().c_str(), 0555);
  // Permission bits do not hold root back, so the save has to run unprivileged. The file itself is
  // writable by everyone, so the refusal comes from the directory, where no temporary file can be
  // made.
  const std::string error = RunUnprivileged([&] {
    return WriteFileAtomically(dir.File("exc.qmk"), "the new record\n").value_or("no error");
  });
  EXPECT_EQ(error, "Permission denied");
  EXPECT_EQ(ReadWhole(dir.File("exc.qmk")), "the old record\n");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"exc.qmk"});
}

// A file cannot be renamed over a directory, so the save fails with its target untouched.
TEST(WriteFileAtomically, AFailedRenameRemovesTheTemporaryFile) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.File("taken"));
  WriteWhole(dir.File("taken/inside"), "kept");
  EXPECT_EQ(WriteFileAtomically(dir.File("taken"), "text"), "Is a directory");
  EXPECT_EQ(ReadWhole(dir.File("taken/inside")), "kept");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"taken"});
  EXPECT_EQ(WriteFileAtomically(dir.File("missing/exc.qmk"), "text"), "No such file or directory");
}

TEST(WriteFileAtomically, KilledBetweenWriteAndRenameTheOldFileIsWhole) {
  ScratchDirectory dir;
  const std::string target = dir.File("exc.qmk");
  const std::string oldText(10000, 'o');
  const std::string newText(20000, 'n');
  WriteWhole(target, oldText);

  // The kill must take a child, as SIGKILL cannot be caught and would end the test run. It also
  // leaves no chance for cleanup, which is why the temporary file survives to be examined.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KillAtRename = true;
    WriteFileAtomically(target, newText);
    ::_exit(0);  // not reached: the rename kills the child
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by SIGKILL proves the save reached rename; a child that never called it would exit with
  // 0.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  EXPECT_EQ(ReadWhole(target), oldText);
  // The new text was written out in full before the kill, beside the target.
  const auto names = Entries(dir.path());
  ASSERT_EQ(names.size(), 2u);
  // The dot sorts before the "e" of exc.qmk, so the temporary file comes first.
  EXPECT_EQ(names[0].rfind(".quillmark-", 0), 0u) << names[0];
  EXPECT_EQ(ReadWhole(dir.File(names[0])), newText);
}

TEST(ReadUserFile, ReadsARegularFileWholeUpToTheLimit) {
  ScratchDirectory dir;
  WriteWhole(dir.File("exact"), std::string(16, 'x'));
  WriteWhole(dir.File("empty"), "");
  const ReadOutcome exact = ReadUserFile(dir.File("exact"), 16);
  EXPECT_EQ(exact.contents, std::string(16, 'x'));
  EXPECT_EQ(exact.error, "");
  // An empty file gives an empty string, not the nullopt that marks a refusal.
  EXPECT_EQ(ReadUserFile(dir.File("empty"), 16).contents, "");
}

TEST(ReadUserFile, RefusesWhatItCannotOrShouldNotRead) {
  ScratchDirectory dir;
  WriteWhole(dir.File("big"), std::string(17, 'x'));
  std::filesystem::create_directory(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  struct Case {
    // Owns its text, since dir.File builds each path at run time.
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {dir.File("missing"), "No such file or directory"},
      {dir.File("big"), "larger than 16 bytes"},
      {dir.File("folder"), "Is a directory"},
      {dir.File("pipe"), "not a regular file"},  // opened without waiting for a writer
      {"/dev/null", "not a regular file"},
      {dir.File("big/below"), "Not a directory"},
  };
  for (const Case& c : cases) {
    // The limit is inclusive: 16 bytes pass in the test above, and the 17 of "big" are refused
    // here.
    const ReadOutcome outcome = ReadUserFile(c.path, 16);
    EXPECT_EQ(outcome.contents, std::nullopt) << c.path;
    EXPECT_EQ(outcome.error, c.error) << c.path;
  }
}

TEST(ReadUserFile, AFileWithoutReadPermissionGivesTheSystemsText) {
  ScratchDirectory dir;
  WriteWhole(dir.File("secret"), "hidden");
  ::chmod(dir.File("secret").c_str(), 0);
  EXPECT_EQ(RunUnprivileged([&] { return ReadUserFile(dir.File("secret"), 64).error; }),
            "Permission denied");
}

}  // namespace
}  // namespace quillmark::platform
