// User files: the files a user names, read whole and written safely.
//
// A name the user types is taken as it stands, except that a leading "~" or
// "~user", alone or before a "/", means that home directory, as a shell
// expands it. Anything else relative is left relative, so the system
// resolves it against the working directory, which the program never
// changes: that is the directory the program was started in.
//
// WriteFileAtomically writes as a careful editor does. A symbolic link is
// followed to the file it points to, which is written; the link stays. Only
// a regular file is ever replaced, and only one the user may write, with no
// other hard link (replacing it would split the links; the user is told to
// save under another name instead) and only when the caller says so: a file
// that exists, even one made by another program a moment before the write
// ends, is otherwise left alone and reported. What the name leads to is
// checked again just before it is replaced, so a name that became a pipe or
// a link meanwhile is not replaced either. The text goes into a temporary
// file beside the target, named after it (".exc.qmk.XXXXXX"), is flushed to
// the disk and only then renamed over the target (a new file, where the
// file system can, is made with no name at all and given its name once it
// is whole, so that nothing is left of it by a crash), and the directory itself
// is flushed so that the rename lasts (or, for many files written into one
// directory, once after the last of them: DirectoryFlush::kByCaller). Any
// failure removes the temporary file and leaves an earlier file whole.
// Several threads may write at once. While the temporary file exists its
// name is held (base/temporary_files.h), so that a signal that ends the
// command line removes it too.
//
// ReadUserFile reads a regular file of bounded size whole. Failures come back
// as a short text for the user: the system's own error text (strerror) where
// the system refused, or a sentence of ours naming what the name is when it
// is not a regular file, or saying that the file is too large.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::base {

// The home directory: $HOME when it is set and not empty, otherwise the
// password database's entry for the user; empty when neither is known.
std::string HomeDirectory();

// `name` with a leading "~" (alone or before a "/") replaced by `home`, and
// a leading "~user" by that user's home directory from the password
// database; a "~user" of no known user, and any other name, unchanged.
// Nothing when the name needs `home` and it is empty.
std::optional<std::string> ResolveUserPath(std::string_view name, std::string_view home);

enum class IfExists { kKeep, kReplace };

// Who flushes the directory after the rename: the write itself, or the
// caller, by one FlushDirectory of the directory of the name it wrote when
// it has written them all. (A name that is a link into another directory is
// flushed at once either way.) Until then a crash may lose the new names,
// never a file's text: each file is whole before it is renamed.
enum class DirectoryFlush { kNow, kByCaller };

// Makes the renames into `directory` last over a crash. Some file systems
// cannot flush a directory; the files are in place by then, so that is no
// failure.
void FlushDirectory(const std::string& directory);

struct WriteOutcome {
  enum class Result { kWritten, kExists, kFailed } result;
  std::string error;  // when kFailed: why, e.g. "Permission denied"
};

// The streaming form of WriteFileAtomically: the text is written piece by
// piece into the temporary file, which Commit then puts in place with the
// same checks, so a long text needs no more memory than its largest piece.
// A writer that is destroyed or abandoned before Commit removes its
// temporary file and leaves the target as it was. A library that writes a
// file by name (a database) may write TemporaryPath itself instead.
class AtomicFileWriter {
 public:
  // Opens the temporary file for `path`; Outcome() tells whether that worked
  // (kWritten so far), or why not (kFailed, or kExists with IfExists::kKeep
  // for a file that exists: then no temporary file is made).
  AtomicFileWriter(const std::string& path, IfExists ifExists,
                   DirectoryFlush flush = DirectoryFlush::kNow);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // kWritten while the writing may go on; the first failure otherwise.
  const WriteOutcome& Outcome() const { return outcome_; }
  // Appends `data`; false (and Outcome() says why) once anything failed.
  // REQUIRES: no Flush yet.
  bool Write(std::string_view data);
  // Flushes the temporary file to the disk, so that Commit only puts it in
  // place: a caller of many files may flush them on several threads and
  // name them on one. False (and Outcome() says why) once anything failed.
  bool Flush();
  // REQUIRES: IfExists::kReplace, Outcome().result == kWritten and no
  // Commit or Abandon yet.
  const std::string& TemporaryPath() const { return temporary_; }
  // Flushes the temporary file to the disk, unless Flush did, and renames
  // it over the target. REQUIRES: called at most once.
  WriteOutcome Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  void Fail(int error);

  std::string path_;
  IfExists ifExists_;
  DirectoryFlush flush_;
  std::string target_;      // `path_` with its links followed
  std::string temporary_;   // empty for a file with no name
  int temporarySlot_ = -1;  // where its name is held for a signal handler
  int fd_ = -1;
  bool flushed_ = false;
  WriteOutcome outcome_{WriteOutcome::Result::kWritten, {}};
};

// Writes `contents` to the file at `path` (or the file a link there points
// to), atomically. A new file gets the permissions a newly created file gets
// (0666 less the umask); a replaced file keeps its permission bits, but not
// the set-user-ID, set-group-ID and sticky bits. With IfExists::kKeep a file
// that exists is not touched and the result is kExists. Nothing else blocks:
// a named pipe is refused, never opened.
WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents,
                                 IfExists ifExists, DirectoryFlush flush = DirectoryFlush::kNow);

struct ReadOutcome {
  std::optional<std::string> contents;  // the whole file, when it could be read
  std::string error;                    // why not, otherwise
};

// Reads the regular file at `path` whole, refusing a directory, anything
// that is not a regular file (a device, a pipe) and a file of more than
// `maxBytes` bytes. Opening never blocks.
ReadOutcome ReadUserFile(const std::string& path, std::size_t maxBytes);
// The same into `contents`, whose buffer is kept, for a reader of many files:
// nothing when the file was read whole into it, else why not (`contents`
// then holds anything).
std::optional<std::string> ReadUserFileInto(const std::string& path, std::size_t maxBytes,
                                            std::string& contents);

}  // namespace quillmark::base
