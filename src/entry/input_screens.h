// The Enter Data command: two input screens, then the report.
//
// Screen one takes the company's name, ticker, date and seven figures, screen
// two nine more figures. A run starts with empty fields (the preferred stock
// obligation with "1"), or with the texts of the company in memory, and at
// its end overwrites the whole company with the texts in the fields: after a
// confirmation always, after Esc only when a text was changed, so that
// leaving with Esc loses nothing.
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

// What the fields hold when the input screens open.
enum class EntryStart { kBlank, kCompany };

// Opens the full-screen data window, runs the input screens, closes it.
// REQUIRES: CompanyStored when start is kCompany.
void EnterDataCommand(EntryStart start);
// Both input screens, the fields filled as `start` says, the transfer into
// the company, and the report unless screen two was left with Esc. At a screen's confirmation
// prompt "Y" or "y" ends the screen, unless a figure text on it is not a number (a blank one is 0):
// then a line in the prompt's place names the field and what is wrong until a key is pressed, and
// editing goes on in that field with the cursor where the number went wrong. "N", "n" or Esc erases
// the prompt and goes back to the screen's first field, and any other key is read and ignored. Esc
// ends a screen without that check; a text that is not a number then gives 0. When screen two is
// left with Esc and no field differs from how the screens opened, the company stays as it was.
// REQUIRES: the console window is the interior of a full-screen window; CompanyStored when start is
// kCompany.
void RunInputScreens(EntryStart start);

}  // namespace quillmark::entry
