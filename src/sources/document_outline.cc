#include "sources/document_outline.h"

#include <simdjson.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>

namespace quillmark::sources {
namespace {

// The depths of the members named: the document's own members are at depth
// 1, the taxonomies' names at 2, the tags' names at 3.
constexpr std::size_t kTaxonomyDepth = 2, kTagDepth = 3;

// Bit i set when an odd count of bits 0..i of `bits` is set.
std::uint64_t PrefixXor(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

// The bits set in `bits`, few in a block of JSON; a loop beats the
// library's count on machines the build may not assume have the instruction.
std::size_t BitCount(std::uint64_t bits) {
  std::size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

// The markers of 64 bytes as bit masks, bit i for byte i.
struct Markers {
  std::uint64_t quotes = 0, backslashes = 0, opens = 0, closes = 0, nuls = 0;
};

Markers MarkersOf(const char* bytes) {
  Markers markers;
#ifdef __SSE2__
  // '[' and '{' differ only in the bit 0x20, and so do ']' and '}'.
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'),
                open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'),
                caseBit = _mm_set1_epi8(0x20), nul = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + std::ptrdiff_t{16} * part));
    const __m128i folded = _mm_or_si128(block, caseBit);
    const auto bits = [](__m128i equal, int shift) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal))) << shift;
    };
    const int shift = 16 * part;
    markers.quotes |= bits(_mm_cmpeq_epi8(block, quote), shift);
    markers.backslashes |= bits(_mm_cmpeq_epi8(block, backslash), shift);
    markers.opens |= bits(_mm_cmpeq_epi8(folded, open), shift);
    markers.closes |= bits(_mm_cmpeq_epi8(folded, close), shift);
    markers.nuls |= bits(_mm_cmpeq_epi8(block, nul), shift);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = bytes[i];
    if (c == '"') markers.quotes |= bit;
    if (c == '\\') markers.backslashes |= bit;
    if (c == '{' || c == '[') markers.opens |= bit;
    if (c == '}' || c == ']') markers.closes |= bit;
    if (c == '\0') markers.nuls |= bit;
  }
#endif
  return markers;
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

  // Takes a block of 64 bytes at `at` that holds no backslash by its masks
  // of quotes and of opening and closing brackets, when that is safe (see
  // OutlineDocument); false, with nothing taken, otherwise.
  bool TakeBlock(std::uint64_t quotes, std::uint64_t opens, std::uint64_t closes, std::size_t at) {
    if (escapedAt_ == at) return false;
    std::uint64_t inside = PrefixXor(quotes);
    // Its top bit: whether the block holds an odd count of quotes.
    const bool oddQuotes = (inside >> 63) != 0;
    if (inString_) inside = ~inside;
    const std::size_t opened = BitCount(opens & ~inside), closed = BitCount(closes & ~inside);
    // Within a tag's value all the way, where no name is looked at and the
    // value passed over, if it is, is not left.
    if (depth_ + opened > kMaxOutlineDepth || depth_ < kTagDepth + 1 + closed) return false;
    depth_ = depth_ + opened - closed;
    inString_ = inString_ != oddQuotes;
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

Outline OutlineDocument(std::string_view document, std::span<const std::string> keptTags,
                        std::string& outline) {
  outline.clear();
  if (!simdjson::validate_utf8(document)) return Outline::kNotUtf8;
  Outliner outliner(document, keptTags, outline);
  std::size_t i = 0;
  // 64 bytes at a time: where a block has no backslash, the quotes alone
  // tell which brackets are outside strings, and the depth moves by their
  // counts unless it could pass the limit, or come back to the tags' names,
  // within the block; any other block is read marker by marker.
  for (; i + 64 <= document.size(); i += 64) {
    const Markers markers = MarkersOf(document.data() + i);
    if (markers.nuls != 0) return Outline::kNul;
    if (markers.backslashes == 0 &&
        outliner.TakeBlock(markers.quotes, markers.opens, markers.closes, i)) {
      continue;
    }
    for (std::uint64_t all = markers.quotes | markers.backslashes | markers.opens | markers.closes;
         all != 0; all &= all - 1) {
      if (!outliner.Visit(i + static_cast<std::size_t>(__builtin_ctzll(all)))) {
        return outliner.result();
      }
    }
  }
  for (; i < document.size(); ++i) {
    if (IsMarker(document[i]) && !outliner.Visit(i)) return outliner.result();
  }
  outliner.Finish();
  return Outline::kMade;
}

}  // namespace quillmark::sources
