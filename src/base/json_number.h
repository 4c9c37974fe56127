// A number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillmark::base {

// Where `token` stops being a JSON number (a minus, digits without a leading
// zero, a fraction, an exponent), its size when it ends short of one;
// nothing when it is one.
std::optional<std::size_t> JsonNumberFault(std::string_view token);

}  // namespace quillmark::base
