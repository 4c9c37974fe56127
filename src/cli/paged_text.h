// A command's text shown as Unix tools show it on a terminal: through the
// pager (see PagerCommand) when it is longer than the screen, else written
// as it is.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillmark::cli {

// Shows `text` on standard output, paged where it should be. Returns 0, or
// 1 once a line on standard error has said why: a pager that failed (one
// the user quit early did not), or output that could not be written.
// `toldBefore`, messages already written on standard error, are written
// again once a pager ends: its screen hid them.
int ShowPaged(std::string_view text, std::span<const std::string> toldBefore = {});

}  // namespace quillmark::cli
