// Archives made here with libzip: every member read once, in parallel; a
// bad member refused by name while the others go on; a broken archive
// refused whole.
#include "sources/zip_archive.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "sources/companyfacts.h"
#include "support/scratch_files.h"

namespace quillmark::sources {
namespace {

// Writes an archive of `members` (name, contents) to `path`.
void MakeArchive(const std::string& path, const std::map<std::string, std::string>& members) {
  int error = 0;
  // ZIP_CREATE is needed as the scratch file does not exist yet; ZIP_TRUNCATE drops what an
  // existing one held.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, contents] : members) {
    // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees it
    // and reads it only in zip_close, so `members` must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Members may arrive on several threads at once, so the lock guards the map. A refused member is
// kept as "! " and its error, which lets one map show both outcomes.
std::map<std::string, std::string> ReadAll(const ZipArchive& archive, int threads) {
  std::map<std::string, std::string> read;
  std::mutex mutex;
  archive.ForEachMember(threads, [&](const ArchiveMember& member) {
    const std::lock_guard lock(mutex);
    read[std::string(member.name)] =
        member.error.empty() ? std::string(member.text) : "! " + member.error;
  });
  return read;
}

TEST(ZipArchive, ReadsEveryMemberOnceOnEachThreadCount) {
  const testing::ScratchDirectory scratch;
  std::map<std::string, std::string> members;
  for (int i = 0; i < 40; ++i) {
    // Sizes run from 0 bytes (i = 0, an empty member) to 39000. The letter comes round again after
    // 26, but then with another length, so no two members are alike.
    members["CIK" + std::to_string(1000 + i) + ".json"] =
        std::string(std::size_t{1000} * i, static_cast<char>('a' + i % 26));
  }
  // Members larger than a worker keeps room for, which take turns.
  for (int i = 0; i < 4; ++i) {
    // The first of these is exactly kReusedBytes long and the others 1000, 2000 and 3000 bytes
    // longer, so the limit itself is covered.
    members["CIK" + std::to_string(2000 + i) + ".json"] =
        std::string(kReusedBytes + std::size_t{1000} * i, static_cast<char>('A' + i));
  }
  MakeArchive(scratch.File("all.zip"), members);
  const ZipArchive archive(scratch.File("all.zip"));
  ASSERT_FALSE(archive.error());
  EXPECT_EQ(archive.size(), 44U);
  for (int threads : {1, 3, 8}) EXPECT_EQ(ReadAll(archive, threads), members) << threads;
}

// With descriptors for fewer workers than asked for, those that cannot open
// the archive leave their members to the others: none is refused.
TEST(ZipArchive, AWorkerWithoutADescriptorLeavesItsShare) {
#ifdef QUILLMARK_SANITIZED_BUILD
  GTEST_SKIP() << "the undefined-behaviour sanitizer checks a thread's type through a pipe, which "
                  "the descriptor limit leaves it no room for";
#endif
  const testing::ScratchDirectory scratch;
  std::map<std::string, std::string> members;
  for (int i = 0; i < 50; ++i) members["m" + std::to_string(i)] = std::string(100, 'a');
  MakeArchive(scratch.File("a.zip"), members);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ZipArchive archive(scratch.File("a.zip"));
    // Room for two descriptors more than are open below the lowest free one.
    const int lowestFree = dup(0);
    close(lowestFree);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree) + 2;
    setrlimit(RLIMIT_NOFILE, &limit);
    _exit(ReadAll(archive, 8) == members ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ZipArchive, RefusesABadMemberAndGoesOn) {
  const testing::ScratchDirectory scratch;
  const std::string path = scratch.File("bad.zip");
  const std::string good(5000, 'g'), spoiled(5000, 's');
  MakeArchive(path, {{"a-good.json", good}, {"b-spoiled.json", spoiled}, {"c-good.json", good}});
  // Spoil the second member's stored data (it follows its name in the file).
  std::string bytes = testing::ReadWhole(path);
  // The first match is the name before the member's data; the central directory, with its own
  // copy, stands at the end and stays intact, so the archive still opens. The name has 14
  // characters, so the spoiled bytes begin 16 past its end.
  const std::size_t at = bytes.find("b-spoiled.json") + 30;
  for (std::size_t i = at; i < at + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
  testing::WriteWhole(path, bytes);

  const ZipArchive archive(path);
  ASSERT_FALSE(archive.error()) << *archive.error();
  const std::map<std::string, std::string> read = ReadAll(archive, 2);
  ASSERT_EQ(read.size(), 3U);
  EXPECT_EQ(read.at("a-good.json"), good);
  EXPECT_EQ(read.at("c-good.json"), good);
  // Only the mark that ReadAll puts before an error is compared; the wording is left open.
  EXPECT_EQ(read.at("b-spoiled.json").substr(0, 2), "! ");
}

TEST(ZipArchive, RefusesAMemberOfGigabytesBeforeInflatingIt) {
  const testing::ScratchDirectory scratch;
  const std::string path = scratch.File("huge.zip");
  MakeArchive(path, {{"huge.json", "{}"}, {"small.json", "{}"}});
  // The first member's entry in the central directory says it inflates to
  // 2 GB.
  std::string bytes = testing::ReadWhole(path);
  // The map is written in name order, so the first directory entry is that of huge.json.
  const std::size_t entry = bytes.find("PK\x01\x02");
  ASSERT_NE(entry, std::string::npos);
  // The inflated size is the four bytes at offset 24 of the entry, lowest byte first: 7FFFFFFFh,
  // or 2147483647. The real contents are two bytes, so only the declared size can cause the
  // refusal.
  bytes.replace(entry + 24, 4, "\xFF\xFF\xFF\x7F");
  testing::WriteWhole(path, bytes);

  const ZipArchive archive(path);
  ASSERT_FALSE(archive.error()) << *archive.error();
  const std::map<std::string, std::string> read = ReadAll(archive, 1);
  EXPECT_EQ(read.at("huge.json"), "! is larger than 256 MB inflated");
  EXPECT_EQ(read.at("small.json"), "{}");
}

TEST(ZipArchive, RefusesABrokenArchiveWhole) {
  const testing::ScratchDirectory scratch;
  const std::string path = scratch.File("cut.zip");
  MakeArchive(path, {{"a.json", std::string(20000, 'x')}});
  const std::string bytes = testing::ReadWhole(path);
  // A zip archive is found through the record at its end, which the cut removes.
  testing::WriteWhole(path, bytes.substr(0, bytes.size() / 2));
  const ZipArchive cut(path);
  ASSERT_TRUE(cut.error());
  EXPECT_EQ(cut.error()->substr(0, 27), "not a readable zip archive:");
  // No file of this name was made; the constructor reports that through error() too.
  EXPECT_TRUE(ZipArchive(scratch.File("none.zip")).error());
}

}  // namespace
}  // namespace quillmark::sources
