#include "platform/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user_files.h"
#include "support/scratch_files.h"

namespace quillmark::platform {
namespace {

using testing::ScratchDirectory;
using testing::WriteWhole;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Only what is registered, and still is, goes; the slots stay until freed.
TEST(TemporaryFiles, CleanupRemovesOnlyTheRegisteredFiles) {
  ScratchDirectory dir;
  const std::string held = dir.File("held"), freed = dir.File("freed"), other = dir.File("other");
  for (const std::string& path : {held, freed, other}) WriteWhole(path, "x");
  const int heldSlot = RegisterTemporaryFile(held.c_str());
  const int freedSlot = RegisterTemporaryFile(freed.c_str());
  ASSERT_GE(heldSlot, 0);
  ASSERT_GE(freedSlot, 0);
  EXPECT_NE(heldSlot, freedSlot);
  UnregisterTemporaryFile(freedSlot);
  RemoveTemporaryFiles();
  EXPECT_FALSE(Exists(held));
  EXPECT_TRUE(Exists(freed));
  EXPECT_TRUE(Exists(other));
  // Made again under the same name, it goes again: the slot is still taken.
  WriteWhole(held, "x");
  RemoveTemporaryFiles();
  EXPECT_FALSE(Exists(held));
  UnregisterTemporaryFile(heldSlot);
}

TEST(TemporaryFiles, AFullRegistryOrALongNameIsNotHeld) {
  EXPECT_EQ(RegisterTemporaryFile(std::string(PATH_MAX, 'a').c_str()), -1);
  std::vector<int> slots;
  for (std::size_t i = 0; i < kTemporaryFileSlots; ++i) {
    slots.push_back(RegisterTemporaryFile("/nonexistent/x"));
    EXPECT_GE(slots.back(), 0);
  }
  EXPECT_EQ(RegisterTemporaryFile("/nonexistent/y"), -1);
  UnregisterTemporaryFile(slots.front());
  EXPECT_EQ(RegisterTemporaryFile("/nonexistent/y"), slots.front());
  for (const int slot : slots) UnregisterTemporaryFile(slot);
  UnregisterTemporaryFile(-1);  // a file that was never held
}

// The careful writer's temporary file is registered while it exists and no
// longer once it is the target or abandoned.
TEST(TemporaryFiles, TheCarefulWriterRegistersItsTemporaryFile) {
  ScratchDirectory dir;
  {
    AtomicFileWriter writer(dir.File("out"), IfExists::kReplace);
    ASSERT_EQ(writer.Outcome().result, WriteOutcome::Result::kWritten);
    const std::string temporary = writer.TemporaryPath();
    ASSERT_TRUE(Exists(temporary));
    RemoveTemporaryFiles();
    EXPECT_FALSE(Exists(temporary));
  }
  AtomicFileWriter committed(dir.File("out"), IfExists::kReplace);
  ASSERT_TRUE(committed.Write("kept"));
  ASSERT_EQ(committed.Commit().result, WriteOutcome::Result::kWritten);
  RemoveTemporaryFiles();
  EXPECT_TRUE(Exists(dir.File("out")));
  // Abandoned, it frees its slot: every slot can be had again.
  AtomicFileWriter abandoned(dir.File("other"), IfExists::kReplace);
  abandoned.Abandon();
  std::vector<int> slots;
  for (std::size_t i = 0; i < kTemporaryFileSlots; ++i) {
    slots.push_back(RegisterTemporaryFile("/nonexistent/x"));
  }
  EXPECT_GE(slots.back(), 0);
  for (const int slot : slots) UnregisterTemporaryFile(slot);
}

}  // namespace
}  // namespace quillmark::platform
