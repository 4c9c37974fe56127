#include "cli/paged_text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/output.h"
#include "cli/terminal_output.h"

namespace quillmark::cli {

int ShowPaged(std::string_view text, std::span<const std::string> toldBefore) {
  const std::optional<TerminalSize> terminal = OutputTerminal();
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const std::optional<std::string> pagerCommand = PagerCommand(
      terminal.has_value(), lines, terminal ? terminal->rows : 0, std::getenv("PAGER"));
  Pager pager(pagerCommand);
  if (pager.Paging()) {
    // A write to a pager fails only when it stops reading: the user quit it,
    // or it failed, which its end tells.
    Output output("");
    output.Write(text);
    static_cast<void>(output.Finish());
  }
  const Pager::End paged = pager.Finish();
  if (paged.result != Pager::Result::kNotStarted) {
    for (const std::string& line : toldBefore) Complain(line);
  }
  if (paged.result == Pager::Result::kFailed) {
    Complain("pager " + Quoted(*pagerCommand) + " " + paged.failure);
    return kExitFailure;
  }
  if (paged.result == Pager::Result::kNotStarted) return ShowText(text);
  return kExitSuccess;
}

}  // namespace quillmark::cli
