// Blanks around a text the user typed: what a name, a ticker or a label means
// is the text between them.
#pragma once

#include <string_view>

namespace quillmark::base {

// `text` without its leading and trailing blanks (spaces only: the fields
// take no other white space); empty when it is all blanks.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace quillmark::base
