// Blanks around a text the user typed: what a name, a ticker or a label means
// is the text between them.
#pragma once

#include <string_view>

namespace quillmark::base {

// `text` without its leading and trailing spaces, empty when it is all
// spaces. The fields take no white space but spaces. Every figure of every
// file read passes here, so it looks for the one character itself.
inline std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  return text.substr(first, end - first);
}

// `text` without the characters of `blanks` around it: a text from the
// command line may hold tabs as well.
inline std::string_view TrimBlanks(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace quillmark::base
