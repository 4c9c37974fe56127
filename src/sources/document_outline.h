// A companyfacts document's outline, made in one pass over its bytes.
//
// A filer's document holds megabytes of facts under hundreds of tags, of
// which the import reads a score. OutlineDocument copies the document with
// the value of every tag not kept (an object or array three objects down:
// document, facts, taxonomy) replaced by 0, so that the parser reads
// kilobytes where the document holds megabytes, and nothing of it is passed
// over unread by the parser.
//
// What the parser would have seen in the values replaced is checked on the
// way, over the whole document: a NUL byte, nesting deeper than
// kMaxOutlineDepth, bytes that are not UTF-8. Every other byte of the
// outline is the document's, so a document that is no JSON gives an outline
// that is none either, except within a replaced value, where only brackets
// are counted. A tag whose name (or its taxonomy's) holds an escape is kept
// whatever it names, for the parser to unescape and choose.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::sources {

// A companyfacts document nests seven levels (document, facts, taxonomy,
// tag, units, unit, fact); a little more leaves room for members we do not
// read.
inline constexpr std::size_t kMaxOutlineDepth = 12;

enum class Outline { kMade, kNul, kTooDeep, kNotUtf8 };

// A value the outline leaves out: the 0 at `outlineAt` stands for the
// document's bytes from `documentAt` up to `documentEnd`. They map a place in
// the outline back to the document's byte, for a message.
struct LeftOut {
  std::size_t outlineAt, documentAt, documentEnd;
};

// Writes the outline of `document` into `outline`, keeping the tags named
// in `keptTags` ("taxonomy:name" each), and, when `leftOut` is given, the
// values left out into it, in order. The outline is made whole only when the
// result is kMade.
// REQUIRES: `keptTags` sorted.
Outline OutlineDocument(std::string_view document, std::span<const std::string> keptTags,
                        std::string& outline, std::vector<LeftOut>* leftOut = nullptr);

// The instruction sets the scan is written for. OutlineDocument takes the
// best the processor has; the others give the same outlines, slower.
enum class Scanner { kAvx512, kAvx2, kPortable };
// Those this processor has, best first.
std::vector<Scanner> AvailableScanners();
// OutlineDocument with `scanner`. REQUIRES: it is one of AvailableScanners().
Outline OutlineDocumentWith(Scanner scanner, std::string_view document,
                            std::span<const std::string> keptTags, std::string& outline,
                            std::vector<LeftOut>* leftOut = nullptr);

// The byte of the document that the outline's byte `outlineAt` comes from.
// REQUIRES: `leftOut` as OutlineDocument wrote it with that outline.
std::size_t DocumentOffset(std::span<const LeftOut> leftOut, std::size_t outlineAt);

}  // namespace quillmark::sources
