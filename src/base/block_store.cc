#include "base/block_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace quillmark::base {
namespace {

// Blocks double from the first, which a small command fills little of,
// to the last size, of a few huge pages as most systems have them.
constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLastBlock = 4 * kHugePage;

// A block of at least `size` bytes: its size, and its bytes.
std::pair<std::size_t, char*> NewBlock(std::size_t size) {
  if (size < kHugePage) return {size, static_cast<char*>(std::malloc(size))};
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  char* bytes = static_cast<char*>(std::aligned_alloc(kHugePage, size));
#ifdef MADV_HUGEPAGE
  // Only advice: where the system has no huge pages, small ones serve.
  if (bytes != nullptr) ::madvise(bytes, size, MADV_HUGEPAGE);
#endif
  return {size, bytes};
}

}  // namespace

void BlockStore::Free::operator()(char* bytes) const { std::free(bytes); }

BlockStore::Place BlockStore::Room(std::size_t most) {
  if (blocks_.empty() || blocks_.back().size - blocks_.back().kept < most) {
    const std::size_t next =
        blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().size, kLastBlock);
    const auto [size, bytes] = NewBlock(std::max(next, most));
    if (bytes == nullptr) throw std::bad_alloc();
    blocks_.push_back({std::unique_ptr<char, Free>(bytes), size, 0});
  }
  return {static_cast<std::uint32_t>(blocks_.size() - 1),
          static_cast<std::uint32_t>(blocks_.back().kept)};
}

}  // namespace quillmark::base
