// The Enter Data command: two input screens, then the report.
//
// Screen one takes the company's name, ticker, date and seven figures, screen
// two nine more figures. Every run starts with empty fields (the preferred
// stock obligation with "1"), and at its end overwrites the whole company
// record with the typed texts, whichever way screen two was left.
#pragma once

#include <array>
#include <string>

namespace quillmark::entry {

// The texts of the 19 input fields; 1-10 screen one, 11-19 screen two
// (EntryText[i - 1] is entry text i).
// The module's state.
inline constexpr int kEntryTexts = 19;
extern std::array<std::string, kEntryTexts> EntryText;
// Every entry text empty: the state a new process has.
void ResetEntryTexts();

// Opens the full-screen data window, runs the input screens, closes it.
void EnterDataCommand();
// Both input screens, the transfer into the company record, and the report
// unless screen two was left with Esc. At a screen's confirmation prompt "Y"
// or "y" ends the screen, unless a figure text on it is not a number (a blank
// one is 0): then a line in the prompt's place names the field and what is
// wrong until a key is pressed, and editing goes on in that field with the
// cursor where the number went wrong. "N" or "n" erases the prompt and goes
// back to the screen's first field, and any other key is read and ignored.
// Esc ends a screen without that check; a text that is not a number then
// gives 0.
// REQUIRES: the console window is the interior of a full-screen window.
void RunInputScreens();

}  // namespace quillmark::entry
