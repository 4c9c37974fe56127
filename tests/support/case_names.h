// Names for the cases of a parameterised test, for the name-generator
// argument of INSTANTIATE_TEST_SUITE_P, where a case has no name of its own
// but is about a text. A test name holds only letters, digits and '_'.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark::testing {

// The case's position in its list, then the text with every character that is
// neither a letter nor a digit made '_': case 21, "1.5e2", is named "21_1_5e2".
inline std::string TextCaseName(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index) + "_";
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return name;
}

// Names each case by the text in its member `Text`.
template <auto Text>
struct NamedByText {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TextCaseName(info.index, info.param.*Text);
  }
};

}  // namespace quillmark::testing
