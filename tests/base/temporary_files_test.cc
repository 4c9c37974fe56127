#include "base/temporary_files.h"

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/user_files.h"
#include "support/scratch_files.h"

namespace quillmark::base {
namespace {

using testing::ScratchDirectory;
using testing::WriteWhole;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<TemporaryFile> MakeFiles(const std::string& pattern, std::size_t count) {
  std::vector<TemporaryFile> files;
  for (std::size_t i = 0; i < count; ++i) {
    files.push_back(MakeTemporaryFile(pattern, 0600));
    close(files.back().fd);
  }
  return files;
}

void Release(const std::vector<TemporaryFile>& files) {
  for (const TemporaryFile& file : files) ReleaseTemporaryFile(file.slot);
}

// Only what is held, and still is, goes; the slots stay until released.
TEST(TemporaryFiles, CleanupRemovesOnlyTheHeldFiles) {
  ScratchDirectory dir;
  const std::vector<TemporaryFile> files = MakeFiles(dir.File(".t.XXXXXX"), 2);
  const TemporaryFile& held = files[0];
  const TemporaryFile& released = files[1];
  ASSERT_GE(held.fd, 0);
  ASSERT_GE(held.slot, 0);
  ASSERT_GE(released.slot, 0);
  EXPECT_NE(held.slot, released.slot);
  EXPECT_NE(held.path, released.path);
  EXPECT_EQ(held.path.substr(0, held.path.size() - 6), dir.File(".t."));
  const std::string other = dir.File("other");
  WriteWhole(other, "x");
  ReleaseTemporaryFile(released.slot);
  RemoveTemporaryFiles();
  EXPECT_FALSE(Exists(held.path));
  EXPECT_TRUE(Exists(released.path));
  EXPECT_TRUE(Exists(other));
  // Made again under the same name, it goes again: the slot is still taken.
  WriteWhole(held.path, "x");
  RemoveTemporaryFiles();
  EXPECT_FALSE(Exists(held.path));
  ReleaseTemporaryFile(held.slot);
  ReleaseTemporaryFile(-1);  // a file that was never held
}

// With every slot taken a file is still made, only not held; a released
// slot is had again.
TEST(TemporaryFiles, AFullRegistryStillMakesTheFile) {
  ScratchDirectory dir;
  const std::vector<TemporaryFile> files = MakeFiles(dir.File("XXXXXX"), kTemporaryFileSlots);
  for (const TemporaryFile& file : files) EXPECT_GE(file.slot, 0);
  std::vector<TemporaryFile> more = MakeFiles(dir.File("XXXXXX"), 1);
  EXPECT_GE(more[0].fd, 0);
  EXPECT_EQ(more[0].slot, -1);
  ReleaseTemporaryFile(files[5].slot);
  more = MakeFiles(dir.File("XXXXXX"), 1);
  EXPECT_EQ(more[0].slot, files[5].slot);
  Release(more);
  Release(files);
  // In a folder that does not exist: no file, and no slot.
  const TemporaryFile missing = MakeTemporaryFile(dir.File("none/XXXXXX"), 0600);
  EXPECT_EQ(missing.fd, -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(missing.slot, -1);
}

// The careful writer's temporary file is held while it exists, and its slot
// is released once the file is the target or abandoned.
TEST(TemporaryFiles, TheCarefulWriterHoldsItsTemporaryFile) {
  ScratchDirectory dir;
  {
    AtomicFileWriter writer(dir.File("out"), IfExists::kReplace);
    ASSERT_EQ(writer.Outcome().result, WriteOutcome::Result::kWritten);
    const std::string& temporary = writer.TemporaryPath();
    ASSERT_TRUE(Exists(temporary));
    RemoveTemporaryFiles();
    EXPECT_FALSE(Exists(temporary));
  }
  AtomicFileWriter committed(dir.File("out"), IfExists::kReplace);
  ASSERT_TRUE(committed.Write("kept"));
  ASSERT_EQ(committed.Commit().result, WriteOutcome::Result::kWritten);
  AtomicFileWriter abandoned(dir.File("other"), IfExists::kReplace);
  abandoned.Abandon();
  const std::vector<TemporaryFile> files = MakeFiles(dir.File("XXXXXX"), kTemporaryFileSlots);
  EXPECT_GE(files.back().slot, 0);
  Release(files);
}

// A signal the process was started with ignored (as nohup starts it) stays
// ignored: the held file stays and the process goes on; a signal that was
// not ignored removes the file and ends the process by itself.
TEST(TemporaryFiles, ASignalIgnoredFromTheStartStaysIgnored) {
  const ScratchDirectory dir;
  for (const int signo : {SIGHUP, SIGINT, SIGTERM}) {
    for (const bool ignored : {true, false}) {
      const std::string pattern = dir.File("t" + std::to_string(signo) + "-XXXXXX");
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::signal(signo, ignored ? SIG_IGN : SIG_DFL);
        InstallTemporaryFileCleanup();
        const TemporaryFile file = MakeTemporaryFile(pattern, 0600);
        raise(signo);
        _exit(file.fd >= 0 && Exists(file.path) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::size_t left = static_cast<std::size_t>(
          std::distance(std::filesystem::directory_iterator(dir.path()), {}));
      if (ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << signo;
        EXPECT_EQ(left, 1U) << signo;
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << signo;
        EXPECT_EQ(left, 0U) << signo;
      }
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::remove(entry.path());
    }
  }
}

}  // namespace
}  // namespace quillmark::base
