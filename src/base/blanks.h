// Blanks around a text the user typed: what a name, a ticker or a label means
// is the text between them.
#pragma once

#include <string_view>

namespace quillmark::base {

// `text` without its leading and trailing blanks, empty when it is all
// blanks. The fields take no white space but spaces; a text from the
// command line may hold tabs as well.
inline std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " ") {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace quillmark::base
