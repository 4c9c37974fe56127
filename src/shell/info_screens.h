// The opening notice and the help page: full-screen text pages, one key each.
#pragma once

namespace quillmark::shell {

void ShowOpeningNotice();
void ShowHelpScreen();

}  // namespace quillmark::shell
