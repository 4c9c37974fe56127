#include "sources/document_outline.h"

#include <simdjson.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>

namespace quillmark::sources {
namespace {

// The depths of the members named: the document's own members are at depth
// 1, the taxonomies' names at 2, the tags' names at 3.
constexpr std::size_t kTaxonomyDepth = 2, kTagDepth = 3;

// One block of 64 bytes as bit masks of its markers, bit i for byte i, and
// what the fast path needs of them: the quotes' running parity and the
// brackets outside strings, counted for a block that starts outside a
// string ([0]) and for one that starts inside ([1]).
struct Block {
  std::uint64_t quotes, backslashes, opens, closes;
  std::uint64_t parity;  // bit i: an odd count of quotes at bytes 0..i
  std::uint8_t opened[2], closed[2];
  bool nul;
};

// The blocks a finder is given at once: few enough to stay in the cache
// with the bytes they describe.
constexpr std::size_t kBlocksAtOnce = 64;

// Fills in a block's counts from its masks and quote parity.
inline void CountBrackets(Block& block) {
  const auto count = [](std::uint64_t bits) {
    return static_cast<std::uint8_t>(__builtin_popcountll(bits));
  };
  block.opened[0] = count(block.opens & ~block.parity);
  block.opened[1] = count(block.opens & block.parity);
  block.closed[0] = count(block.closes & ~block.parity);
  block.closed[1] = count(block.closes & block.parity);
}

// Reads `count` blocks from `bytes` into `blocks`; one for each instruction
// set, the best the processor has chosen once.
using BlockFinder = void (*)(const char* bytes, std::size_t count, Block* blocks);

void FindBlocksPortable(const char* bytes, std::size_t count, Block* blocks) {
  for (std::size_t b = 0; b < count; ++b, bytes += 64) {
    Block block{};
    for (int i = 0; i < 64; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      const char c = bytes[i];
      if (c == '"') block.quotes |= bit;
      if (c == '\\') block.backslashes |= bit;
      if (c == '{' || c == '[') block.opens |= bit;
      if (c == '}' || c == ']') block.closes |= bit;
      if (c == '\0') block.nul = true;
    }
    block.parity = block.quotes;
    for (int shift = 1; shift < 64; shift *= 2) block.parity ^= block.parity << shift;
    CountBrackets(block);
    blocks[b] = block;
  }
}

#ifdef __x86_64__
// '[' and '{' differ only in the bit 0x20, and so do ']' and '}': each pair
// is found by one comparison of the bytes with that bit set.
constexpr char kCaseBit = 0x20;

// The running parity of the quotes is their carry-less product with a word
// of ones.
__attribute__((target("pclmul"))) inline std::uint64_t QuoteParity(std::uint64_t quotes) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_clmulepi64_si128(
      _mm_cvtsi64_si128(static_cast<long long>(quotes)), _mm_set1_epi8(-1), 0)));
}

// The bytes of two halves of a block that a comparison marked, as one mask.
__attribute__((target("avx2"))) inline std::uint64_t Mask(__m256i low, __m256i high) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2,popcnt,pclmul"))) void FindBlocksAvx2(const char* bytes,
                                                                  std::size_t count,
                                                                  Block* blocks) {
  const __m256i quote = _mm256_set1_epi8('"'), backslash = _mm256_set1_epi8('\\'),
                open = _mm256_set1_epi8('{'), close = _mm256_set1_epi8('}'),
                caseBit = _mm256_set1_epi8(kCaseBit), nul = _mm256_setzero_si256();
  for (std::size_t b = 0; b < count; ++b, bytes += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    const __m256i lowFolded = _mm256_or_si256(low, caseBit),
                  highFolded = _mm256_or_si256(high, caseBit);
    Block& block = blocks[b];
    block.quotes = Mask(_mm256_cmpeq_epi8(low, quote), _mm256_cmpeq_epi8(high, quote));
    block.backslashes = Mask(_mm256_cmpeq_epi8(low, backslash), _mm256_cmpeq_epi8(high, backslash));
    block.opens = Mask(_mm256_cmpeq_epi8(lowFolded, open), _mm256_cmpeq_epi8(highFolded, open));
    block.closes = Mask(_mm256_cmpeq_epi8(lowFolded, close), _mm256_cmpeq_epi8(highFolded, close));
    block.nul = Mask(_mm256_cmpeq_epi8(low, nul), _mm256_cmpeq_epi8(high, nul)) != 0;
    block.parity = QuoteParity(block.quotes);
    CountBrackets(block);
  }
}

__attribute__((target("avx512f,avx512bw,popcnt,pclmul"))) void FindBlocksAvx512(
    const char* bytes, std::size_t count, Block* blocks) {
  const __m512i quote = _mm512_set1_epi8('"'), backslash = _mm512_set1_epi8('\\'),
                open = _mm512_set1_epi8('{'), close = _mm512_set1_epi8('}'),
                caseBit = _mm512_set1_epi8(kCaseBit);
  for (std::size_t b = 0; b < count; ++b, bytes += 64) {
    const __m512i bytes64 = _mm512_loadu_si512(bytes);
    const __m512i folded = _mm512_or_si512(bytes64, caseBit);
    Block& block = blocks[b];
    block.quotes = _mm512_cmpeq_epi8_mask(bytes64, quote);
    block.backslashes = _mm512_cmpeq_epi8_mask(bytes64, backslash);
    block.opens = _mm512_cmpeq_epi8_mask(folded, open);
    block.closes = _mm512_cmpeq_epi8_mask(folded, close);
    block.nul = _mm512_test_epi8_mask(bytes64, bytes64) != ~std::uint64_t{0};
    block.parity = QuoteParity(block.quotes);
    CountBrackets(block);
  }
}
#endif

BlockFinder FinderOf(Scanner scanner) {
  switch (scanner) {
#ifdef __x86_64__
    case Scanner::kAvx512: return FindBlocksAvx512;
    case Scanner::kAvx2: return FindBlocksAvx2;
#endif
    default: return FindBlocksPortable;
  }
}

bool IsMarker(char c) {
  return c == '"' || c == '\\' || c == '{' || c == '}' || c == '[' || c == ']' || c == '\0';
}

// The scan's state between markers: where it is in the document's nesting
// and strings, the names of the taxonomy and the tag it is in, and whether
// it is passing over a tag's value.
class Outliner {
 public:
  Outliner(std::string_view document, std::span<const std::string> keptTags, std::string& outline)
      : document_(document), keptTags_(keptTags), outline_(outline) {}

  // Takes the marker at `at`, one IsMarker says; false to stop.
  bool Visit(std::size_t at) {
    const char c = document_[at];
    if (c == '\0') return Stop(Outline::kNul);
    if (at == escapedAt_) return true;  // the byte after a backslash in a string
    if (inString_) {
      if (c == '"') {
        inString_ = false;
        NameEnds(at);
      } else if (c == '\\') {
        escapedAt_ = at + 1;
        escaped_ = true;
      }
    } else if (c == '"') {
      inString_ = true;
      stringStart_ = at + 1;
      escaped_ = false;
    } else if (c == '{' || c == '[') {
      if (depth_ == kTagDepth && !passing_ && !TagKept()) {
        outline_.append(document_.substr(copiedTo_, at - copiedTo_));
        outline_ += '0';
        passing_ = true;
      }
      if (++depth_ > kMaxOutlineDepth) return Stop(Outline::kTooDeep);
    } else if (c == '}' || c == ']') {
      depth_ -= depth_ > 0;
      if (depth_ == kTagDepth && passing_) {
        passing_ = false;
        copiedTo_ = at + 1;
      }
    }
    return true;
  }

  // Takes `block`, at `at`, whole when it holds no backslash and that is
  // safe (see OutlineDocument); false, with nothing taken, otherwise.
  bool TakeBlock(const Block& block, std::size_t at) {
    if (block.backslashes != 0 || escapedAt_ == at) return false;
    const std::size_t opened = block.opened[inString_], closed = block.closed[inString_];
    // Within a tag's value all the way, where no name is looked at and the
    // value passed over, if it is, is not left.
    if (depth_ + opened > kMaxOutlineDepth || depth_ < kTagDepth + 1 + closed) return false;
    depth_ = depth_ + opened - closed;
    // The block's last parity bit: whether it holds an odd count of quotes.
    inString_ = inString_ != ((block.parity >> 63) != 0);
    return true;
  }

  void Finish() {
    if (!passing_) outline_.append(document_.substr(copiedTo_));
  }

  Outline result() const { return result_; }

 private:
  bool Stop(Outline result) {
    result_ = result;
    return false;
  }

  // A string that ends at `at` names a taxonomy or a tag by its depth.
  void NameEnds(std::size_t at) {
    if (depth_ != kTaxonomyDepth && depth_ != kTagDepth) return;
    Name& name = depth_ == kTaxonomyDepth ? taxonomy_ : tag_;
    name = {document_.substr(stringStart_, at - stringStart_), escaped_};
  }

  bool TagKept() {
    if (taxonomy_.escaped || tag_.escaped) return true;
    key_.assign(taxonomy_.text);
    key_ += ':';
    key_ += tag_.text;
    return std::binary_search(keptTags_.begin(), keptTags_.end(), key_);
  }

  struct Name {
    std::string_view text;
    bool escaped = false;
  };

  const std::string_view document_;
  const std::span<const std::string> keptTags_;
  std::string& outline_;
  std::size_t depth_ = 0;
  bool inString_ = false;
  std::size_t escapedAt_ = std::string_view::npos;
  std::size_t stringStart_ = 0;
  bool escaped_ = false;  // whether the string being read holds a backslash
  Name taxonomy_, tag_;   // the last names read at their depths
  std::string key_;       // "taxonomy:name" of the tag looked up
  bool passing_ = false;  // over a tag's value, to be left out
  std::size_t copiedTo_ = 0;
  Outline result_ = Outline::kMade;
};

}  // namespace

std::vector<Scanner> AvailableScanners() {
  std::vector<Scanner> scanners;
#ifdef __x86_64__
  __builtin_cpu_init();
  if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("popcnt")) {
    if (__builtin_cpu_supports("avx512bw")) scanners.push_back(Scanner::kAvx512);
    if (__builtin_cpu_supports("avx2")) scanners.push_back(Scanner::kAvx2);
  }
#endif
  scanners.push_back(Scanner::kPortable);
  return scanners;
}

Outline OutlineDocument(std::string_view document, std::span<const std::string> keptTags,
                        std::string& outline) {
  static const Scanner best = AvailableScanners().front();
  return OutlineDocumentWith(best, document, keptTags, outline);
}

Outline OutlineDocumentWith(Scanner scanner, std::string_view document,
                            std::span<const std::string> keptTags, std::string& outline) {
  outline.clear();
  if (!simdjson::validate_utf8(document)) return Outline::kNotUtf8;
  Outliner outliner(document, keptTags, outline);
  const BlockFinder findBlocks = FinderOf(scanner);
  std::size_t i = 0;
  // 64 bytes at a time: where a block has no backslash, the quotes alone
  // tell which brackets are outside strings, and the depth moves by their
  // counts unless it could pass the limit, or come back to the tags' names,
  // within the block; any other block is read marker by marker.
  Block blocks[kBlocksAtOnce];
  while (i + 64 <= document.size()) {
    const std::size_t count = std::min(kBlocksAtOnce, (document.size() - i) / 64);
    findBlocks(document.data() + i, count, blocks);
    for (const Block& block : std::span(blocks, count)) {
      if (block.nul) return Outline::kNul;
      if (!outliner.TakeBlock(block, i)) {
        for (std::uint64_t all = block.quotes | block.backslashes | block.opens | block.closes;
             all != 0; all &= all - 1) {
          if (!outliner.Visit(i + static_cast<std::size_t>(__builtin_ctzll(all)))) {
            return outliner.result();
          }
        }
      }
      i += 64;
    }
  }
  for (; i < document.size(); ++i) {
    if (IsMarker(document[i]) && !outliner.Visit(i)) return outliner.result();
  }
  outliner.Finish();
  return Outline::kMade;
}

}  // namespace quillmark::sources
