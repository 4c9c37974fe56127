#include "base/block_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quillmark::base {
namespace {

// Records of every size up to beyond a block's, each asked more room than
// it keeps, come back whole where they were written, each followed by the
// next one kept in its block.
TEST(BlockStore, RecordsStayWhereTheyWereWritten) {
  BlockStore store;
  std::vector<std::string> records;
  std::vector<BlockStore::Place> places;
  std::vector<const char*> starts;
  for (std::size_t size : {1UL, 300UL, 5UL << 20, 9UL << 20, 40UL, 0UL, 7UL << 20, 2UL}) {
    std::string record(size, static_cast<char>('a' + records.size()));
    const BlockStore::Place place = store.Room(size + 100);
    std::memcpy(store.At(place), record.data(), record.size());
    store.Keep(record.size());
    records.push_back(record);
    places.push_back(place);
    starts.push_back(store.At(place));
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view kept = store.From(places[i]);
    EXPECT_EQ(store.At(places[i]), starts[i]) << i;
    ASSERT_GE(kept.size(), records[i].size()) << i;
    EXPECT_EQ(kept.substr(0, records[i].size()), records[i]) << i;
    const bool nextInBlock = i + 1 < records.size() && places[i + 1].block == places[i].block;
    EXPECT_EQ(kept.substr(records[i].size()),
              nextInBlock ? std::string_view(store.From(places[i + 1])) : std::string_view())
        << i;
  }
}

}  // namespace
}  // namespace quillmark::base
