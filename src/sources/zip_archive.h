// A zip archive's members, read in place and in parallel.
//
// The archive is never extracted: each member is inflated into memory, given
// to the caller and dropped. ForEachMember runs `threads` workers; each opens
// the archive by itself (a libzip archive is not safe to share between
// threads) and keeps one buffer for members up to kReusedBytes. Larger
// members take turns: no more than one and a quarter times `threads` times
// kReusedBytes of them at once, or one alone, in buffers lent from a pool
// kept within that budget too. So the large members held at once take no
// more than the larger of the largest and that budget, beside the workers'
// own buffers, whatever the archive's size. A member whose inflated
// size is above kMaxDocumentBytes is refused before it is inflated; one that
// cannot be inflated whole (bad data, a wrong checksum, a size other than the
// one it declares) is refused with libzip's reason; the other members go on.
// Folders in the archive are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::sources {

struct ArchiveMember {
  int worker;             // 0 .. threads - 1: the thread that read it
  std::string_view name;  // as the archive names it
  std::string_view text;  // the inflated member, kDocumentPadding bytes after it readable
  std::string error;      // when not empty, why the member could not be read; text empty
};

class ZipArchive {
 public:
  // Opens the archive at `path` to list its members; error() says why not.
  explicit ZipArchive(std::string path);

  const std::optional<std::string>& error() const { return error_; }
  std::uint64_t size() const { return members_; }  // members, folders too

  // Calls `visit` once for each member that is not a folder, from `threads`
  // threads at once (fewer when the system cannot start that many, or has
  // no descriptor left for a thread to open the archive with): `visit`
  // must be safe to call concurrently; the member's text lasts until it
  // returns. Returns when every member is done; an exception thrown on any
  // thread (out of memory) stops the others and is thrown again here.
  // REQUIRES: !error(), threads >= 1.
  void ForEachMember(int threads, const std::function<void(const ArchiveMember&)>& visit) const;

 private:
  std::string path_;
  std::uint64_t members_ = 0;
  std::optional<std::string> error_;
};

}  // namespace quillmark::sources
