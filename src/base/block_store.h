// Room for many small records kept until the end of a command: each record
// is written in place and stays where it is until the store goes.
//
// The room comes in blocks, each twice the last up to a few megabytes, the
// large ones aligned so that the system may back them with huge pages,
// which it is asked to do: filling tens of megabytes in pages of 4 KiB costs
// a fault of its own for each, a fair share of the time of a command that
// keeps every file it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quillmark::base {

class BlockStore {
 public:
  // Where a record lies.
  struct Place {
    std::uint32_t block;
    std::uint32_t offset;
  };

  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;

  // Room for the next record, of at most `most` bytes, to be written at
  // At(place) and kept by Keep. Throws std::bad_alloc when the system has no
  // more memory.
  Place Room(std::size_t most);
  char* At(Place place) { return blocks_[place.block].bytes.get() + place.offset; }
  // Keeps the first `used` bytes of the room Room gave last.
  // REQUIRES: used <= the `most` it was given.
  void Keep(std::size_t used) { blocks_.back().kept += used; }

  // The kept bytes from `place` to the end of its block: its record, then
  // those kept after it.
  std::string_view From(Place place) const {
    const Block& block = blocks_[place.block];
    return std::string_view(block.bytes.get() + place.offset, block.kept - place.offset);
  }

 private:
  struct Free {
    void operator()(char* bytes) const;
  };
  struct Block {
    std::unique_ptr<char, Free> bytes;
    std::size_t size;
    std::size_t kept;
  };
  std::vector<Block> blocks_;
};

}  // namespace quillmark::base
