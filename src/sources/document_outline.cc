#include "sources/document_outline.h"

#include <simdjson.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace quillmark::sources {
namespace {

// The depths of the members named: the document's own members are at depth
// 1, the taxonomies' names at 2, the tags' names at 3.
constexpr std::size_t kTaxonomyDepth = 2, kTagDepth = 3;

// The scan's place in the document's nesting and strings, which the blocks
// taken whole move on.
struct Nesting {
  std::size_t depth = 0;
  bool inString = false;
  std::size_t escapedAt = std::string_view::npos;  // the byte after a backslash in a string
};

// One block of 64 bytes as bit masks of its markers, bit i for byte i, with
// the quotes' running parity.
struct Block {
  std::uint64_t quotes, backslashes, opens, closes;
  std::uint64_t parity;  // bit i: an odd count of quotes at bytes 0..i
  bool nul;
};

// Takes the block at `at` whole when it holds no backslash nor NUL, and
// its brackets outside strings (told by the quotes alone, then) can take
// the depth neither past the limit nor back to the tags' names: within a
// tag's value all the way, no name is looked at and the value passed over,
// if it is, is not left. False, with nothing taken, otherwise.
[[gnu::always_inline]] inline bool TakeWhole(const Block& block, std::size_t at, Nesting& nesting) {
  if (block.backslashes != 0 || block.nul || nesting.escapedAt == at) return false;
  const std::uint64_t outside = nesting.inString ? block.parity : ~block.parity;
  const auto opened = static_cast<std::size_t>(__builtin_popcountll(block.opens & outside));
  const auto closed = static_cast<std::size_t>(__builtin_popcountll(block.closes & outside));
  if (nesting.depth + opened > kMaxOutlineDepth || nesting.depth < kTagDepth + 1 + closed) {
    return false;
  }
  nesting.depth = nesting.depth + opened - closed;
  // The block's last parity bit: whether it holds an odd count of quotes.
  nesting.inString = nesting.inString != ((block.parity >> 63) != 0);
  return true;
}

// Takes whole as many of the `count` blocks at `bytes` (the first at `at`)
// as it can, one after another; returns how many, and the block after
// them, when it stopped before the last, in `stopped`. One for each
// instruction set, the best the processor has chosen once.
using BlockScanner = std::size_t (*)(const char* bytes, std::size_t count, std::size_t at,
                                     Nesting& nesting, Block& stopped);

std::size_t ScanBlocksPortable(const char* bytes, std::size_t count, std::size_t at,
                               Nesting& nesting, Block& stopped) {
  for (std::size_t b = 0; b < count; ++b, bytes += 64, at += 64) {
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
    if (!TakeWhole(block, at, nesting)) {
      stopped = block;
      return b;
    }
  }
  return count;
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

__attribute__((target("avx2,popcnt,pclmul"))) std::size_t ScanBlocksAvx2(
    const char* bytes, std::size_t count, std::size_t at, Nesting& nesting, Block& stopped) {
  const __m256i quote = _mm256_set1_epi8('"'), backslash = _mm256_set1_epi8('\\'),
                open = _mm256_set1_epi8('{'), close = _mm256_set1_epi8('}'),
                caseBit = _mm256_set1_epi8(kCaseBit), nul = _mm256_setzero_si256();
  for (std::size_t b = 0; b < count; ++b, bytes += 64, at += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    const __m256i lowFolded = _mm256_or_si256(low, caseBit),
                  highFolded = _mm256_or_si256(high, caseBit);
    Block block;
    block.quotes = Mask(_mm256_cmpeq_epi8(low, quote), _mm256_cmpeq_epi8(high, quote));
    block.backslashes = Mask(_mm256_cmpeq_epi8(low, backslash), _mm256_cmpeq_epi8(high, backslash));
    block.opens = Mask(_mm256_cmpeq_epi8(lowFolded, open), _mm256_cmpeq_epi8(highFolded, open));
    block.closes = Mask(_mm256_cmpeq_epi8(lowFolded, close), _mm256_cmpeq_epi8(highFolded, close));
    block.nul = Mask(_mm256_cmpeq_epi8(low, nul), _mm256_cmpeq_epi8(high, nul)) != 0;
    block.parity = QuoteParity(block.quotes);
    if (!TakeWhole(block, at, nesting)) {
      stopped = block;
      return b;
    }
  }
  return count;
}

__attribute__((target("avx512f,avx512bw,popcnt,pclmul"))) std::size_t ScanBlocksAvx512(
    const char* bytes, std::size_t count, std::size_t at, Nesting& nesting, Block& stopped) {
  const __m512i quote = _mm512_set1_epi8('"'), backslash = _mm512_set1_epi8('\\'),
                open = _mm512_set1_epi8('{'), close = _mm512_set1_epi8('}'),
                caseBit = _mm512_set1_epi8(kCaseBit);
  for (std::size_t b = 0; b < count; ++b, bytes += 64, at += 64) {
    const __m512i bytes64 = _mm512_loadu_si512(bytes);
    const __m512i folded = _mm512_or_si512(bytes64, caseBit);
    Block block;
    block.quotes = _mm512_cmpeq_epi8_mask(bytes64, quote);
    block.backslashes = _mm512_cmpeq_epi8_mask(bytes64, backslash);
    block.opens = _mm512_cmpeq_epi8_mask(folded, open);
    block.closes = _mm512_cmpeq_epi8_mask(folded, close);
    block.nul = _mm512_test_epi8_mask(bytes64, bytes64) != ~std::uint64_t{0};
    block.parity = QuoteParity(block.quotes);
    if (!TakeWhole(block, at, nesting)) {
      stopped = block;
      return b;
    }
  }
  return count;
}
#endif

BlockScanner ScannerOf(Scanner scanner) {
  switch (scanner) {
#ifdef __x86_64__
    case Scanner::kAvx512: return ScanBlocksAvx512;
    case Scanner::kAvx2: return ScanBlocksAvx2;
#endif
    default: return ScanBlocksPortable;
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
  Outliner(std::string_view document, std::span<const std::string> keptTags, std::string& outline,
           std::vector<LeftOut>* leftOut)
      : document_(document), keptTags_(keptTags), outline_(outline), leftOut_(leftOut) {}

  // Takes the marker at `at`, one IsMarker says; false to stop.
  bool Visit(std::size_t at) {
    const char c = document_[at];
    if (c == '\0') return Stop(Outline::kNul);
    if (at == nesting_.escapedAt) return true;  // the byte after a backslash in a string
    if (nesting_.inString) {
      if (c == '"') {
        nesting_.inString = false;
        NameEnds(at);
      } else if (c == '\\') {
        nesting_.escapedAt = at + 1;
        escaped_ = true;
      }
    } else if (c == '"') {
      nesting_.inString = true;
      stringStart_ = at + 1;
      escaped_ = false;
    } else if (c == '{' || c == '[') {
      if (nesting_.depth == kTagDepth && !passing_ && !TagKept()) {
        outline_.append(document_.substr(copiedTo_, at - copiedTo_));
        if (leftOut_) leftOut_->push_back({outline_.size(), at, document_.size()});
        outline_ += '0';
        passing_ = true;
      }
      if (++nesting_.depth > kMaxOutlineDepth) return Stop(Outline::kTooDeep);
    } else if (c == '}' || c == ']') {
      nesting_.depth -= nesting_.depth > 0;
      if (nesting_.depth == kTagDepth && passing_) {
        passing_ = false;
        copiedTo_ = at + 1;
        if (leftOut_) leftOut_->back().documentEnd = copiedTo_;
      }
    }
    return true;
  }

  Nesting& nesting() { return nesting_; }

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
    if (nesting_.depth != kTaxonomyDepth && nesting_.depth != kTagDepth) return;
    Name& name = nesting_.depth == kTaxonomyDepth ? taxonomy_ : tag_;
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
  std::vector<LeftOut>* const leftOut_;
  Nesting nesting_;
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
                        std::string& outline, std::vector<LeftOut>* leftOut) {
  static const Scanner kBest = AvailableScanners().front();
  return OutlineDocumentWith(kBest, document, keptTags, outline, leftOut);
}

Outline OutlineDocumentWith(Scanner scanner, std::string_view document,
                            std::span<const std::string> keptTags, std::string& outline,
                            std::vector<LeftOut>* leftOut) {
  outline.clear();
  if (leftOut) leftOut->clear();
  if (!simdjson::validate_utf8(document)) return Outline::kNotUtf8;
  Outliner outliner(document, keptTags, outline, leftOut);
  const BlockScanner scanBlocks = ScannerOf(scanner);
  std::size_t i = 0;
  // 64 bytes at a time: the blocks the fast path takes whole (see
  // TakeWhole), and any other read marker by marker.
  while (i + 64 <= document.size()) {
    const std::size_t count = (document.size() - i) / 64;
    Block stopped{};
    const std::size_t taken =
        scanBlocks(document.data() + i, count, i, outliner.nesting(), stopped);
    i += taken * 64;
    if (taken == count) break;
    if (stopped.nul) return Outline::kNul;
    for (std::uint64_t all = stopped.quotes | stopped.backslashes | stopped.opens | stopped.closes;
         all != 0; all &= all - 1) {
      if (!outliner.Visit(i + static_cast<std::size_t>(__builtin_ctzll(all)))) {
        return outliner.result();
      }
    }
    i += 64;
  }
  for (; i < document.size(); ++i) {
    if (IsMarker(document[i]) && !outliner.Visit(i)) return outliner.result();
  }
  outliner.Finish();
  return Outline::kMade;
}

std::size_t DocumentOffset(std::span<const LeftOut> leftOut, std::size_t outlineAt) {
  // The last value left out at or before the byte.
  const auto after =
      std::upper_bound(leftOut.begin(), leftOut.end(), outlineAt,
                       [](std::size_t at, const LeftOut& value) { return at < value.outlineAt; });
  if (after == leftOut.begin()) return outlineAt;
  const LeftOut& value = *std::prev(after);
  if (value.outlineAt == outlineAt) return value.documentAt;
  return value.documentEnd + (outlineAt - value.outlineAt - 1);
}

}  // namespace quillmark::sources
