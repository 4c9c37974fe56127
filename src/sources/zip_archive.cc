#include "sources/zip_archive.h"

#include <zip.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "sources/companyfacts.h"

namespace quillmark::sources {
namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct MemberCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using MemberFile = std::unique_ptr<zip_file_t, MemberCloser>;

// Opens the archive read-only; the error says why not.
Archive OpenArchive(const std::string& path, std::string& error) {
  int code = 0;
  Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    error = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
  }
  return archive;
}

// Inflates member `index` into `buffer`; the error says why it could not.
std::string Inflate(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat,
                    PaddedText& buffer) {
  if ((stat.valid & ZIP_STAT_SIZE) == 0) return "its size is unknown";
  if (stat.size > kMaxDocumentBytes) {
    return "is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB inflated";
  }
  MemberFile file(zip_fopen_index(archive, index, 0));
  if (!file) return zip_strerror(archive);
  buffer.Resize(stat.size);
  zip_uint64_t read = 0;
  while (read < stat.size) {
    const zip_int64_t got = zip_fread(file.get(), buffer.data() + read, stat.size - read);
    if (got < 0) return zip_file_strerror(file.get());
    if (got == 0) return "is shorter than it says";
    read += static_cast<zip_uint64_t>(got);
  }
  // Reading on to the end lets libzip check the checksum, and finds a
  // member longer than it says.
  char extra = 0;
  const zip_int64_t more = zip_fread(file.get(), &extra, 1);
  if (more < 0) return zip_file_strerror(file.get());
  if (more > 0) return "is longer than it says";
  return {};
}

// Members larger than kReusedBytes take turns: those held at once add up to
// at most a budget, though one alone is always let through. Their buffers
// are lent, and those given back are kept for the next while they fit the
// budget beside the members held: memory that stays touched costs no page
// faults when it is filled again.
class LargeMembers {
 public:
  explicit LargeMembers(std::uint64_t budget) : budget_(budget) {}

  // Waits until `size` fits, then lends a buffer for it.
  PaddedText Take(std::uint64_t size) {
    std::unique_lock lock(mutex_);
    given_.wait(lock, [&] { return held_ == 0 || held_ + size <= budget_; });
    held_ += size;
    // The smallest kept buffer with room for it, if there is one.
    auto chosen = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->capacity() >= size && (chosen == kept_.end() || it->capacity() < chosen->capacity()))
        chosen = it;
    }
    PaddedText buffer;
    if (chosen != kept_.end()) {
      keptBytes_ -= chosen->capacity();
      buffer = std::move(*chosen);
      kept_.erase(chosen);
    }
    while (!kept_.empty() && held_ + keptBytes_ > budget_) {
      keptBytes_ -= kept_.back().capacity();
      kept_.pop_back();
    }
    return buffer;
  }

  void Give(std::uint64_t size, PaddedText buffer) {
    {
      const std::lock_guard lock(mutex_);
      held_ -= size;
      if (held_ + keptBytes_ + buffer.capacity() <= budget_) {
        keptBytes_ += buffer.capacity();
        kept_.push_back(std::move(buffer));
      }
    }
    given_.notify_all();
  }

 private:
  const std::uint64_t budget_;
  std::mutex mutex_;
  std::condition_variable given_;
  std::uint64_t held_ = 0;
  std::vector<PaddedText> kept_;
  std::uint64_t keptBytes_ = 0;
};

}  // namespace

ZipArchive::ZipArchive(std::string path) : path_(std::move(path)) {
  std::string error;
  const Archive archive = OpenArchive(path_, error);
  if (!archive) {
    error_ = "not a readable zip archive: " + error;
    return;
  }
  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  members_ = entries > 0 ? static_cast<std::uint64_t>(entries) : 0;
}

void ZipArchive::ForEachMember(int threads,
                               const std::function<void(const ArchiveMember&)>& visit) const {
  std::atomic<std::uint64_t> next{0};
  // Room for a few large members beside the small ones the others read.
  LargeMembers large(static_cast<std::uint64_t>(threads) * kReusedBytes * 5 / 4);
  // The first worker's archive is open before the others start, so that
  // one of them always reads; a worker that cannot open the archive (no
  // descriptor left) leaves its share to those that could, as a thread the
  // system cannot start does. Only when the first cannot is each member
  // refused with the reason.
  std::string firstError;
  Archive first = OpenArchive(path_, firstError);
  const auto work = [&](int worker) {
    std::string openError = firstError;
    const Archive archive = worker == 0 ? std::move(first) : OpenArchive(path_, openError);
    if (!archive && worker != 0) return;
    PaddedText buffer;
    for (std::uint64_t index; (index = next++) < members_;) {
      zip_stat_t stat;
      zip_stat_init(&stat);
      const bool listed = archive && zip_stat_index(archive.get(), index, 0, &stat) == 0;
      const std::string name =
          listed && stat.name ? stat.name : "member " + std::to_string(index + 1);
      if (listed && !name.empty() && name.back() == '/') continue;
      const bool isLarge = listed && (stat.valid & ZIP_STAT_SIZE) != 0 &&
                           stat.size > kReusedBytes && stat.size <= kMaxDocumentBytes;
      PaddedText lent = isLarge ? large.Take(stat.size) : PaddedText();
      PaddedText& text = isLarge ? lent : buffer;
      std::string error = !archive  ? openError
                          : !listed ? zip_strerror(archive.get())
                                    : Inflate(archive.get(), index, stat, text);
      visit({worker, name, error.empty() ? text.view() : std::string_view(), std::move(error)});
      if (isLarge) large.Give(stat.size, std::move(lent));
    }
  };
  // A failure on any thread (out of memory) stops them all and is thrown
  // again here, once they have ended.
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto workUntilFailure = [&](int worker) {
    try {
      work(worker);
    } catch (...) {
      const std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      next = members_;
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  try {
    for (int worker = 1; worker < threads; ++worker) workers.emplace_back(workUntilFailure, worker);
  } catch (const std::system_error&) {
    // A thread the system cannot start leaves its share to those that run.
  }
  workUntilFailure(0);
  for (std::thread& thread : workers) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quillmark::sources
