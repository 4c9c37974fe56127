/*
 * Exercises home folder lookup, atomic writing and size-limited reading on real files in scratch
 * folders. The binary puts its own fsync, rename, renameat2 and linkat in front of the C
 * library's; they log to Steps and can kill the process or alter the target at that moment before
 * they enter the kernel. A test typically prepares a target, sets a switch if it needs one, calls
 * the writer and compares the outcome text with what Describe and Entries find on disk. The
 * switches and Steps are shared by the whole process, so a test must clear the log before it
 * measures and turn off a switch that does not clear itself. Cases that depend on permissions go
 * through RunUnprivileged, because root passes most permission checks.
 */
#include "base/user_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_files.h"

// The seams of three tests: this binary's own rename() stands in front of
// the system's, and kills the process instead of renaming while KillAtRename
// is set, as a crash or a power cut between the write and the rename would;
// its renameat2() and linkat() (which name a new file) first make a file of
// the target's name while AppearsAtRename is set, and its fsync() first runs
// ChangeAtFlush once, as another program could just then. Each flush and
// naming is noted in Steps: "rename", "link", or "flush " and the inode
// number of what was flushed.
namespace {
// Set only in a forked child, so the test process keeps its own copy false and has nothing to
// reset.
bool KillAtRename = false;
// Stays set until the test turns it off; left on, it would put a file in the way of later tests.
bool AppearsAtRename = false;
// Emptied by the fsync that runs it, so the flush of the folder that follows does not run it
// again.
std::function<void()> ChangeAtFlush;
// Grows with each call in the process, whichever test makes it, until a test empties it.
std::vector<std::string> Steps;
}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): it replaces the C library's fsync
extern "C" int fsync(int fd) {
  // std::exchange empties the global before the old function is called, so a change that itself
  // flushed something would not run a second time.
  if (ChangeAtFlush) std::exchange(ChangeAtFlush, nullptr)();  // once: the file's flush
  struct stat status {};
  ::fstat(fd, &status);
  // A descriptor carries no name, but a file keeps its inode number when it is linked or renamed,
  // so the test can match this entry with the finished file.
  Steps.push_back("flush " + std::to_string(status.st_ino));
  // The system call is made directly, because calling fsync here would enter this same function
  // again.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Passes the call on through renameat, which does the same work under a name this binary does not
// replace, so there is no recursion.
extern "C" int rename(const char* from, const char* to) noexcept {
  // SIGKILL cannot be caught: no handler or destructor gets to tidy up, and the temporary file
  // stays behind for the test to inspect.
  if (KillAtRename) ::raise(SIGKILL);
  Steps.emplace_back("rename");
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {
// What another program makes at `to` while AppearsAtRename is set.
void AppearAt(const char* to) {
  if (!AppearsAtRename) return;
  // O_EXCL makes the file only when the name is free, so a target that already exists is never
  // touched.
  const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    static_cast<void>(::write(fd, "theirs", 6));
    ::close(fd);
  }
}
}  // namespace

// Logged as "rename", like the plain call, so the expected steps do not depend on which of the two
// was used. The rival file is made before the system call, which then meets a name that is already
// taken.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned flags) noexcept {
  Steps.emplace_back("rename");
  AppearAt(to);
  return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

// A hard link never replaces an existing name: if AppearAt has just made the target, the kernel
// refuses with EEXIST and the rival file keeps its contents.
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to,
                      int flags) noexcept {
  Steps.emplace_back("link");
  AppearAt(to);
  return static_cast<int>(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

namespace quillmark::base {
namespace {

using testing::ReadWhole;
using testing::RunUnprivileged;
using testing::ScratchDirectory;
using testing::WriteWhole;

// Sorted because a directory iterator gives no fixed order. A name with a leading dot comes before
// one that starts with a letter, so a leftover temporary file is found first.
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. stat follows
// links, so for a link this is the mode of the file behind it.
mode_t Mode(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// How a write went: "written", "exists" or the error.
std::string Write(const std::string& path, std::string_view contents,
                  IfExists ifExists = IfExists::kReplace,
                  DirectoryFlush flush = DirectoryFlush::kNow) {
  const WriteOutcome outcome = WriteFileAtomically(path, contents, ifExists, flush);
  switch (outcome.result) {
    case WriteOutcome::Result::kWritten: return "written";
    case WriteOutcome::Result::kExists: return "exists";
    case WriteOutcome::Result::kFailed: return outcome.error;
  }
  return "?";
}

// What a name is: "-> text" for a symbolic link, else its kind letter and
// contents ("f old" a file, "p" a pipe, "d" a folder, "c" a device, "s" a
// socket), "none" when nothing has it.
std::string Describe(const std::string& path) {
  struct stat status {};
  // lstat looks at the name itself, so a link is reported as a link even when it dangles or loops.
  if (::lstat(path.c_str(), &status) != 0) return "none";
  if (S_ISLNK(status.st_mode)) {
    char text[256] = {};
    // readlink writes no terminating zero; the zeroed array and the one byte held back supply it.
    static_cast<void>(::readlink(path.c_str(), text, sizeof text - 1));
    return std::string("-> ") + text;
  }
  if (S_ISREG(status.st_mode)) return "f " + ReadWhole(path);
  if (S_ISFIFO(status.st_mode)) return "p";
  if (S_ISDIR(status.st_mode)) return "d";
  if (S_ISCHR(status.st_mode)) return "c";
  if (S_ISSOCK(status.st_mode)) return "s";
  return "?";
}

// The socket's name stays on disk after the descriptor is closed, which is all the test needs. The
// path has to fit into sun_path, since strncpy would cut a longer one short and bind another name.
void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

TEST(ResolveUserPath, ALeadingTildeIsExpandedAsAShellExpandsIt) {
  // Taken from the password database, so the cases hold on a system where root's home is not
  // /root.
  const std::string rootHome = ::getpwnam("root")->pw_dir;
  struct Case {
    const char* name;
    const char* home;
    // nullopt when the name needs a home folder and none is known.
    std::optional<std::string> path;
  };
  // A home that ends in "/" must not give a doubled slash. An unknown user, or a tilde that is not
  // the first character, leaves the name as typed. An empty home matters only to "~" and "~/":
  // "~root" is still found through the password database.
  const Case cases[] = {
      {"~/exc.qmk", "/home/ann", "/home/ann/exc.qmk"},
      {"~/exc.qmk", "/home/ann/", "/home/ann/exc.qmk"},
      {"~/", "/home/ann", "/home/ann/"},
      {"~/exc.qmk", "/", "/exc.qmk"},
      {"~", "/home/ann", "/home/ann"},
      {"~root", "/home/ann", rootHome},
      {"~root/exc.qmk", "/home/ann", rootHome + "/exc.qmk"},
      {"~no-such-user-here/exc.qmk", "/home/ann", "~no-such-user-here/exc.qmk"},
      {"~exc.qmk", "/home/ann", "~exc.qmk"},
      {"exc.qmk", "/home/ann", "exc.qmk"},
      {"data/exc.qmk", "/home/ann", "data/exc.qmk"},
      {"/tmp/~/exc.qmk", "/home/ann", "/tmp/~/exc.qmk"},
      {" ~/exc.qmk", "/home/ann", " ~/exc.qmk"},
      {"~", "", std::nullopt},
      {"~/exc.qmk", "", std::nullopt},
      {"~root/exc.qmk", "", rootHome + "/exc.qmk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveUserPath(c.name, c.home), c.path) << c.name << " with " << c.home;
  }
}

TEST(HomeDirectory, IsHomeWhenSetAndThePasswordEntryOtherwise) {
  const char* saved = std::getenv("HOME");
  // Copied at once, because the setenv calls below may invalidate the pointer that getenv
  // returned.
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("HOME", "/somewhere/else", 1);
  EXPECT_EQ(HomeDirectory(), "/somewhere/else");
  ::setenv("HOME", "", 1);
  // The result for an empty HOME is the reference for an unset one: the two must agree, and
  // neither may be empty or the value set before.
  const std::string fallback = HomeDirectory();
  ::unsetenv("HOME");
  EXPECT_EQ(HomeDirectory(), fallback);
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback, "/somewhere/else");
  // If HOME was not set at the start, the unsetenv above has already restored that state.
  if (saved != nullptr) ::setenv("HOME", before.c_str(), 1);
}

TEST(WriteFileAtomically, WritesTheBytesExactlyAndLeavesNoTemporaryFile) {
  ScratchDirectory dir;
  // The length is given because the text holds a zero byte, at which a plain literal would end: 9
  // bytes for the first line, 9 for the second and 2 for the last character make 20.
  const std::string contents("line one\nline\0two\n\xC3\xA9", 20);
  EXPECT_EQ(Write(dir.File("new.qmk"), contents, IfExists::kKeep), "written");
  EXPECT_EQ(ReadWhole(dir.File("new.qmk")), contents);
  EXPECT_EQ(Write(dir.File("new.qmk"), "shorter"), "written");
  EXPECT_EQ(ReadWhole(dir.File("new.qmk")), "shorter");
  // The name is exactly NAME_MAX bytes long, so a temporary name made by adding a prefix and a
  // suffix to the whole of it would be too long to create.
  const std::string longest = std::string(NAME_MAX - 4, 'n') + ".qmk";
  EXPECT_EQ(Write(dir.File(longest), "x"), "written");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"new.qmk", longest}));
}

// The new text is flushed, renamed into place, and then the folder that
// holds the name is flushed, so the rename lasts: a new file (renamed
// without replacing), a replaced one, and one in another folder behind a
// link. Left to the caller, the folder of the name is not flushed, but
// another folder behind a link still is.
TEST(WriteFileAtomically, TheFolderIsFlushedAfterTheRename) {
  // Called after the write, when the target's name leads to the inode that was flushed under no
  // name or a temporary one.
  const auto inode = [](const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return std::to_string(status.st_ino);
  };
  const struct {
    const char* what;
    IfExists ifExists;
    const char* folder;  // of the file written, under the scratch folder
    DirectoryFlush flush = DirectoryFlush::kNow;
  } cases[] = {
      {"new", IfExists::kKeep, ""},
      {"replaced", IfExists::kReplace, ""},
      {"behind a link", IfExists::kReplace, "/other"},
      {"new, folder left to the caller", IfExists::kKeep, "", DirectoryFlush::kByCaller},
      {"behind a link, left to the caller", IfExists::kReplace, "/other",
       DirectoryFlush::kByCaller},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    ::mkdir(dir.File("other").c_str(), 0755);
    // The file that really receives the text. With folder "/other" the writer is given exc.qmk in
    // the scratch folder, which is a link to this one.
    const std::string name = dir.path() + c.folder + "/exc.qmk";
    // Only the replacing cases start with a file; the keeping ones need the name free, or the
    // write would end with "exists".
    if (c.ifExists == IfExists::kReplace) WriteWhole(name, "old");
    if (*c.folder != '\0') ::symlink("other/exc.qmk", dir.File("exc.qmk").c_str());
    // Drops what earlier tests and the setup have logged, so that only this write is compared.
    Steps.clear();
    EXPECT_EQ(Write(dir.File("exc.qmk"), "new", c.ifExists, c.flush), "written");
    // A new file has no name until it is whole, then gets one.
    std::vector<std::string> expected = {"flush " + inode(name),
                                         c.ifExists == IfExists::kKeep ? "link" : "rename"};
    // The caller can flush only the folder it knows of, that of the name it gave. For "behind a
    // link, left to the caller" the list is therefore still three long: the file, the rename and
    // the folder "other".
    if (c.flush == DirectoryFlush::kNow || *c.folder != '\0') {
      expected.push_back("flush " + inode(dir.path() + c.folder));
    }
    EXPECT_EQ(std::exchange(Steps, {}), expected);
  }
}

TEST(WriteFileAtomically, ARelativeNameIsTakenFromTheWorkingDirectory) {
  ScratchDirectory dir;
  // The working directory belongs to the whole process, so it is put back straight after the
  // write, before anything is checked.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string outcome = Write("here.txt", "x");
  std::filesystem::current_path(before);
  EXPECT_EQ(outcome, "written");
  EXPECT_EQ(ReadWhole(dir.File("here.txt")), "x");
}

TEST(WriteFileAtomically, AFileThatExistsIsKeptUnlessItIsToBeReplaced) {
  ScratchDirectory dir;
  WriteWhole(dir.File("exc.qmk"), "old");
  EXPECT_EQ(Write(dir.File("exc.qmk"), "new", IfExists::kKeep), "exists");
  EXPECT_EQ(ReadWhole(dir.File("exc.qmk")), "old");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"exc.qmk"});
}

TEST(WriteFileAtomically, AFileMadeByAnotherProgramDuringTheWriteIsKept) {
  ScratchDirectory dir;
  // The name is still free when the write begins, so a check at the start finds nothing; it is the
  // final linkat that must notice the other program's file.
  AppearsAtRename = true;
  const std::string outcome = Write(dir.File("exc.qmk"), "ours", IfExists::kKeep);
  // Turned off before the checks, so that a failed one cannot leave it on for later tests.
  AppearsAtRename = false;
  EXPECT_EQ(outcome, "exists");
  EXPECT_EQ(ReadWhole(dir.File("exc.qmk")), "theirs");
  // The losing write must also have removed whatever temporary file it made.
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"exc.qmk"});
}

TEST(WriteFileAtomically, ANameThatChangesDuringTheWriteIntoWhatMustNotBeReplacedIsKept) {
  struct Case {
    const char* what;
    std::function<void(const std::string& target)> change;
    const char* outcome;
    const char* after;  // Describe() of the target
  };
  // Each change happens inside the writer's first fsync, when the text is written but not yet in
  // place, so a look at the target made only at the start would miss it. A target that has
  // vanished is no conflict: nothing can be lost, and the write succeeds.
  const Case cases[] = {
      {"a pipe",
       [](const std::string& t) {
         ::unlink(t.c_str());
         ::mkfifo(t.c_str(), 0644);
       },
       "is a named pipe (FIFO)", "p"},
      {"a link",
       [](const std::string& t) {
         ::unlink(t.c_str());
         ::symlink("elsewhere", t.c_str());
       },
       "changed while it was written", "-> elsewhere"},
      {"a second link", [](const std::string& t) { ::link(t.c_str(), (t + "-twin").c_str()); },
       "has other links; save under another name", "f old"},
      {"gone", [](const std::string& t) { ::unlink(t.c_str()); }, "written", "f new"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const std::string target = dir.File("exc.qmk");
    WriteWhole(target, "old");
    // Capturing by reference is sound because the Write below uses up the function within the same
    // turn of the loop.
    ChangeAtFlush = [&] { c.change(target); };
    const std::string outcome = Write(target, "new");
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(Describe(target), c.after) << c.what;
    for (const std::string& name : Entries(dir.path())) {
      // The folder may rightly hold a second name, exc.qmk-twin, so only names with a leading dot
      // count as leftovers.
      EXPECT_FALSE(name.starts_with(".")) << c.what << ": " << name << " left behind";
    }
  }
}

TEST(WriteFileAtomically, ANewFileFollowsTheUmaskAReplacedOneKeepsItsModeWithoutSetIdBits) {
  ScratchDirectory dir;
  // The umask is shared by the process and is put back before the check. A new file asks for 0666,
  // and 0666 without the bits of 027 is 0640.
  const mode_t saved = ::umask(027);
  EXPECT_EQ(Write(dir.File("new.txt"), "a"), "written");
  ::umask(saved);
  EXPECT_EQ(Mode(dir.File("new.txt")), 0640u);

  // Each expected mode is the old one cut to its lowest nine bits: 06755 loses both set-id bits
  // and 01644 the sticky bit. 07777 becoming 0777 also shows that the umask is not applied to a
  // replaced file.
  for (const auto& [before, after] :
       {std::pair<mode_t, mode_t>{0604, 0604}, {06755, 0755}, {01644, 0644}, {07777, 0777}}) {
    WriteWhole(dir.File("old.txt"), "old");
    ::chmod(dir.File("old.txt").c_str(), before);
    EXPECT_EQ(Write(dir.File("old.txt"), "new"), "written");
    EXPECT_EQ(Mode(dir.File("old.txt")), after) << std::oct << before;
  }
}

// What is at the name, and what a user (root given up) meets saving there.
// Each case is set up in a directory of the user's own by `setUp`.
struct TargetCase {
  // Doubles as the name of the generated test, so it must be unique and made of letters, digits
  // and underscores.
  const char* what;
  std::function<void(const std::string& dir)> setUp;
  // The text Write returns: "written", or the error.
  const char* outcome;
  // Names are relative to the work folder and are reported in the order listed here.
  std::vector<std::pair<std::string, std::string>> after;  // name, Describe()
};

class WriteTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WriteTarget, IsWrittenAsACarefulEditorWritesIt) {
  const TargetCase& c = GetParam();
  // Opened to everyone so that the unprivileged user can make the work folder in it.
  ScratchDirectory dir;
  ::chmod(dir.path().c_str(), 0777);
  // All that is observed goes into one string, which is compared outside the call, so a mismatch
  // shows the outcome and the state of the files together.
  const std::string result = RunUnprivileged([&] {
    const std::string work = dir.File("work");
    ::mkdir(work.c_str(), 0755);
    ::mkdir((work + "/other").c_str(), 0755);
    c.setUp(work);
    std::string report = Write(work + "/exc.qmk", "new") + "\n";
    for (const auto& entry : c.after) {
      report += entry.first + ": " + Describe(work + "/" + entry.first) + "\n";
    }
    // Both folders are searched, since a write through a link puts its text in "other". A leftover
    // adds a line that the expected text never has, which fails the comparison.
    for (const std::string& folder : {work, work + "/other"}) {
      for (const std::string& name : Entries(folder)) {
        if (name.starts_with(".")) report += "left behind: " + name + "\n";
      }
    }
    return report;
  });
  std::string expected = std::string(c.outcome) + "\n";
  for (const auto& entry : c.after) expected += entry.first + ": " + entry.second + "\n";
  EXPECT_EQ(result, expected);
}

// The system errors are spelled out as the C library words them, so the table assumes English
// messages. Where the write is refused, the listed state shows that the old contents or the
// special file survived.
const TargetCase kTargetCases[] = {
    {"nothing", [](const std::string&) {}, "written", {{"exc.qmk", "f new"}}},
    {"file",
     [](const std::string& d) { WriteWhole(d + "/exc.qmk", "old"); },
     "written",
     {{"exc.qmk", "f new"}}},
    {"link",
     [](const std::string& d) {
       // The link must stay a link and only the file behind it change; a rename onto the link's
       // own name would replace the link with a file.
       WriteWhole(d + "/other/real.qmk", "old");
       ::symlink("other/real.qmk", (d + "/exc.qmk").c_str());
     },
     "written",
     {{"exc.qmk", "-> other/real.qmk"}, {"other/real.qmk", "f new"}}},
    {"absolute_link_to_a_link",
     [](const std::string& d) {
       // The second link says just "real.qmk", which counts from its own folder, "other". Resolved
       // from the work folder, it would name a file that does not exist.
       WriteWhole(d + "/other/real.qmk", "old");
       ::symlink("real.qmk", (d + "/other/second").c_str());
       ::symlink((d + "/other/second").c_str(), (d + "/exc.qmk").c_str());
     },
     "written",
     {{"other/second", "-> real.qmk"}, {"other/real.qmk", "f new"}}},
    {"dangling_link",
     [](const std::string& d) { ::symlink("other/made.qmk", (d + "/exc.qmk").c_str()); },
     "written",
     {{"exc.qmk", "-> other/made.qmk"}, {"other/made.qmk", "f new"}}},
    {"link_loop",
     [](const std::string& d) { ::symlink("exc.qmk", (d + "/exc.qmk").c_str()); },
     "Too many levels of symbolic links",
     {{"exc.qmk", "-> exc.qmk"}}},
    {"fifo",
     [](const std::string& d) { ::mkfifo((d + "/exc.qmk").c_str(), 0666); },
     "is a named pipe (FIFO)",
     {{"exc.qmk", "p"}}},
    {"folder",
     [](const std::string& d) { ::mkdir((d + "/exc.qmk").c_str(), 0755); },
     "is a directory",
     {{"exc.qmk", "d"}}},
    {"socket",
     [](const std::string& d) { MakeSocket(d + "/exc.qmk"); },
     "is a socket",
     {{"exc.qmk", "s"}}},
    {"link_to_a_device",
     [](const std::string& d) { ::symlink("/dev/null", (d + "/exc.qmk").c_str()); },
     "is a character device",
     {{"exc.qmk", "-> /dev/null"}}},
    {"hard_link",
     [](const std::string& d) {
       // A rename would give the new text to one name and leave the old text under the other,
       // silently parting the two, so the write is refused.
       WriteWhole(d + "/exc.qmk", "old");
       ::link((d + "/exc.qmk").c_str(), (d + "/other/twin").c_str());
     },
     "has other links; save under another name",
     {{"exc.qmk", "f old"}, {"other/twin", "f old"}}},
    {"read_only",
     [](const std::string& d) {
       // Replacing a file by rename needs write permission on the folder only, so without a check
       // of the file itself this write would succeed.
       WriteWhole(d + "/exc.qmk", "old");
       ::chmod((d + "/exc.qmk").c_str(), 0444);
     },
     "Permission denied",
     {{"exc.qmk", "f old"}}},
    {"link_to_a_read_only_file",
     [](const std::string& d) {
       // The mode that counts is that of the file behind the link; the link and both folders would
       // allow the write.
       WriteWhole(d + "/other/real.qmk", "old");
       ::chmod((d + "/other/real.qmk").c_str(), 0444);
       ::symlink("other/real.qmk", (d + "/exc.qmk").c_str());
     },
     "Permission denied",
     {{"other/real.qmk", "f old"}}},
    {"read_only_folder",
     [](const std::string& d) {
       // The reverse of the read-only file: the file may be written, but no new name can be made
       // beside it.
       WriteWhole(d + "/exc.qmk", "old");
       ::chmod(d.c_str(), 0555);
     },
     "Permission denied",
     {{"exc.qmk", "f old"}}},
    {"missing_folder",
     [](const std::string& d) { ::symlink("missing/exc.qmk", (d + "/exc.qmk").c_str()); },
     "No such file or directory",
     {{"exc.qmk", "-> missing/exc.qmk"}}},
    {"file_size_limit",
     [](const std::string& d) {
       // Written before the limit is set, because its three bytes are already over it.
       WriteWhole(d + "/exc.qmk", "old");
       ::signal(SIGXFSZ, SIG_IGN);
       // With SIGXFSZ ignored, crossing the limit gives an error instead of ending the process.
       // "new" has three bytes and two fit, so the failure comes part way through the text and the
       // old file must still be whole.
       const rlimit limit{2, 2};
       ::setrlimit(RLIMIT_FSIZE, &limit);
     },
     "File too large",
     {{"exc.qmk", "f old"}}},
};

INSTANTIATE_TEST_SUITE_P(Targets, WriteTarget, ::testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(WriteFileAtomically, KilledBetweenWriteAndRenameTheOldFileIsWhole) {
  ScratchDirectory dir;
  const std::string target = dir.File("exc.qmk");
  // The two texts differ in both letter and length, so a mixture or a cut-off copy would be
  // recognised.
  const std::string oldText(10000, 'o');
  const std::string newText(20000, 'n');
  WriteWhole(target, oldText);

  // The kill has to hit a separate process; the parent stays alive to look at what was left on
  // disk.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KillAtRename = true;
    WriteFileAtomically(target, newText, IfExists::kReplace);
    ::_exit(0);  // not reached: the rename kills the child
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Also proves that the write got as far as rename(): had it failed earlier or used another call,
  // the child would have ended with status 0.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  EXPECT_EQ(ReadWhole(target), oldText);
  // The new text was written out in full before the kill, beside the target,
  // under a name that says whose it is.
  const auto names = Entries(dir.path());
  // The target and one temporary file; the leading dot sorts the temporary one first, so names[0]
  // is the file to examine.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind(".exc.qmk.", 0), 0u) << names[0];
  EXPECT_EQ(names[0].size(), std::string(".exc.qmk.XXXXXX").size()) << names[0];
  EXPECT_EQ(ReadWhole(dir.File(names[0])), newText);
}

// The streaming form: pieces land in the temporary file beside the target,
// which stays as it was until Commit, and is back as it was after Abandon
// or a writer destroyed without Commit.
TEST(AtomicFileWriter, WritesPiecesAndPutsThemInPlaceOnlyOnCommit) {
  ScratchDirectory dir;
  const std::string target = dir.File("table.csv");
  WriteWhole(target, "old");
  // The uncommitted round has to come first: it leaves "old" in place, which the second round
  // expects to find again before its own Commit.
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    AtomicFileWriter writer(target, IfExists::kReplace);
    // Before Commit, kWritten means only that nothing has failed so far.
    ASSERT_EQ(writer.Outcome().result, WriteOutcome::Result::kWritten);
    EXPECT_TRUE(writer.Write("a,"));
    EXPECT_TRUE(writer.Write("b\n"));
    // Read back while the writer is still open, so each piece must have reached the file and not
    // wait in a buffer of the process.
    EXPECT_EQ(ReadWhole(writer.TemporaryPath()), "a,b\n");
    EXPECT_EQ(ReadWhole(target), "old");
    EXPECT_EQ(Entries(dir.path()).size(), 2u);
    if (commit) {
      EXPECT_EQ(writer.Commit().result, WriteOutcome::Result::kWritten);
    }
  }
  EXPECT_EQ(ReadWhole(target), "a,b\n");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"table.csv"});
  {
    AtomicFileWriter writer(target, IfExists::kReplace);
    EXPECT_TRUE(writer.Write("new"));
    writer.Abandon();
    // After Abandon there is no file to add to, so a further piece is refused.
    EXPECT_FALSE(writer.Write("more"));
  }
  EXPECT_EQ(ReadWhole(target), "a,b\n");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"table.csv"});
  // With kKeep an existing target is noticed on construction, before any text is given, and no
  // temporary file is left in the folder.
  const AtomicFileWriter kept(target, IfExists::kKeep);
  EXPECT_EQ(kept.Outcome().result, WriteOutcome::Result::kExists);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"table.csv"});
}

TEST(ReadUserFile, ReadsARegularFileWholeUpToTheLimit) {
  ScratchDirectory dir;
  // Sixteen bytes against a limit of 16: the limit itself is allowed, and the next test shows that
  // 17 are refused.
  WriteWhole(dir.File("exact"), std::string(16, 'x'));
  WriteWhole(dir.File("empty"), "");
  const ReadOutcome exact = ReadUserFile(dir.File("exact"), 16);
  EXPECT_EQ(exact.contents, std::string(16, 'x'));
  EXPECT_EQ(exact.error, "");
  // An empty file is a success with empty contents, which differs from the nullopt of a failed
  // read.
  EXPECT_EQ(ReadUserFile(dir.File("empty"), 16).contents, "");
}

TEST(ReadUserFile, RefusesWhatItCannotOrShouldNotRead) {
  ScratchDirectory dir;
  WriteWhole(dir.File("big"), std::string(17, 'x'));
  std::filesystem::create_directory(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  struct Case {
    std::string path;
    const char* error;
  };
  // The last case uses a regular file as a folder, which the system reports differently from a
  // missing name.
  const Case cases[] = {
      {dir.File("missing"), "No such file or directory"},
      {dir.File("big"), "larger than 16 bytes"},
      {dir.File("folder"), "is a directory"},
      {dir.File("pipe"), "is a named pipe (FIFO)"},  // opened without waiting for a writer
      {"/dev/null", "is a character device"},
      {dir.File("big/below"), "Not a directory"},
  };
  for (const Case& c : cases) {
    const ReadOutcome outcome = ReadUserFile(c.path, 16);
    // A refusal hands back no partial contents, even where some bytes could have been read, as
    // from "big".
    EXPECT_EQ(outcome.contents, std::nullopt) << c.path;
    EXPECT_EQ(outcome.error, c.error) << c.path;
  }
}

// One buffer for many files holds each whole and nothing of the one before.
TEST(ReadUserFileInto, ReadsEachFileWholeIntoTheSameBuffer) {
  ScratchDirectory dir;
  WriteWhole(dir.File("long"), std::string(16, 'x'));
  WriteWhole(dir.File("short"), "ab");
  WriteWhole(dir.File("empty"), "");
  // Deliberately not cleared between the calls: after sixteen bytes, "ab" must come back with
  // nothing of the longer text behind it.
  std::string contents;
  // This form returns the error, so nullopt means the read succeeded.
  EXPECT_EQ(ReadUserFileInto(dir.File("long"), 16, contents), std::nullopt);
  EXPECT_EQ(contents, std::string(16, 'x'));
  EXPECT_EQ(ReadUserFileInto(dir.File("short"), 16, contents), std::nullopt);
  EXPECT_EQ(contents, "ab");
  // What the buffer holds after a failure is not checked; the next successful read has to replace
  // it in any case.
  EXPECT_EQ(ReadUserFileInto(dir.File("missing"), 16, contents), "No such file or directory");
  EXPECT_EQ(ReadUserFileInto(dir.File("empty"), 16, contents), std::nullopt);
  EXPECT_EQ(contents, "");
  EXPECT_EQ(ReadUserFileInto(dir.File("long"), 15, contents), "larger than 15 bytes");
}

TEST(ReadUserFile, AFileWithoutReadPermissionGivesTheSystemsText) {
  ScratchDirectory dir;
  WriteWhole(dir.File("secret"), "hidden");
  ::chmod(dir.File("secret").c_str(), 0);
  // Run without root's rights, because root can read a file whatever its mode says.
  EXPECT_EQ(RunUnprivileged([&] { return ReadUserFile(dir.File("secret"), 64).error; }),
            "Permission denied");
}

}  // namespace
}  // namespace quillmark::base
