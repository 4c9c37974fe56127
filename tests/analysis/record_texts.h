// Record texts for the analysis tests: the worked example, as typed on the
// input screens, and ways to vary it one figure at a time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/company.h"

namespace quillmark::analysis::testing {

// Example Corporation: price 50, dividend 2, 10 shares, sales 200, ...
inline RecordTexts WorkedExampleTexts() {
  return {"Example Corporation",
          "EXC",
          "12/31/89",
          "50",
          "2",
          "10",
          "200",
          "25",
          "400",
          "150",
          "75",
          "250",
          "180",
          "36",
          "50",
          "100",
          "40",
          "8",
          "0"};
}

// The three header texts, then every figure text the same.
inline RecordTexts UniformTexts(std::string name, std::string ticker, std::string date,
                                const std::string& figure) {
  RecordTexts texts;
  texts.fill(figure);
  texts[0] = std::move(name);
  texts[1] = std::move(ticker);
  texts[2] = std::move(date);
  return texts;
}

// The index in RecordTexts of the figure with field name `name`.
inline std::size_t FigureTextIndex(std::string_view name) {
  const auto field = std::find_if(kFigureFields.begin(), kFigureFields.end(),
                                  [name](const FigureField& f) { return f.name == name; });
  EXPECT_NE(field, kFigureFields.end()) << "no figure field " << name;
  return 3 + static_cast<std::size_t>(field - kFigureFields.begin());
}

// `texts` with some figures typed differently: {field name, text} pairs.
inline RecordTexts WithFigures(
    RecordTexts texts, const std::vector<std::pair<std::string_view, std::string>>& changes) {
  for (const auto& [name, text] : changes) texts[FigureTextIndex(name)] = text;
  return texts;
}

}  // namespace quillmark::analysis::testing
