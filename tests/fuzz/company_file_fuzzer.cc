// Fuzz target: an arbitrary document given to the company file reader, the
// one part of the program that reads what it did not make itself.
//
// The reader may only ever answer: a document it refuses comes back with an
// account of the fault; one it accepts gives texts that fit their fields (the
// name UTF-8 characters, the others printable ASCII) and that the writer
// turns into a document the reader reads as the same texts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "analysis/company_file.h"
#include "base/utf8.h"

namespace {

using quillmark::analysis::kFileFields;
using quillmark::analysis::kRecordTexts;
using quillmark::analysis::ParseCompanyFile;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const auto outcome = ParseCompanyFile(document);
  if (!outcome.texts) {
    if (outcome.error.empty()) Fail("a document was refused without a reason");
    return 0;
  }
  if (!outcome.error.empty()) Fail("an accepted document came with a fault");
  for (int i = 0; i < kRecordTexts; ++i) {
    const auto& text = (*outcome.texts)[i];
    if (kFileFields[i].utf8) {
      // The name: UTF-8 characters, none of them a control character.
      const auto characters = quillmark::base::DecodeUtf8(text);
      if (!characters) Fail("an accepted name is not UTF-8");
      if (characters->size() > kFileFields[i].maxLength) Fail("an accepted name is too long");
      if (std::any_of(characters->begin(), characters->end(),
                      quillmark::base::IsControlCharacter)) {
        Fail("an accepted name holds a control character");
      }
      continue;
    }
    if (text.size() > kFileFields[i].maxLength) Fail("an accepted text is too long");
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
      Fail("an accepted text is not printable");
    }
  }
  const auto again =
      ParseCompanyFile(quillmark::analysis::CompanyFileText(*outcome.texts, outcome.origin));
  if (again.texts != outcome.texts) Fail("the texts written back do not read the same");
  if (again.origin != outcome.origin) Fail("the currency or source written back differ");
  return 0;
}
