// The opening notice and the help page: full-screen text pages, one key each.
//
// Each page is one full-screen window with a single-line frame, a title in
// its top border, fixed lines of text from screen column 3, and the key
// prompt centred over the bottom border. It takes exactly one key from the
// keyboard, an extended key whole, and closes its window again.
#pragma once

namespace quillmark::shell {

// Shown once, before the main screen: drawn with the opening effect; on
// return the whole screen is blank in the start-up attribute.
void ShowOpeningNotice();
// The handler of "Info & Help ": drawn at once; on return the screen is
// as it was before.
void ShowHelpScreen();

}  // namespace quillmark::shell
