// The file commands of the main menu: Retrieve File, Save File, Print File.
//
// Each asks for a file name in a small framed window, in a name field that
// scrolls to hold a whole path (name_field.h; Enter accepts, Esc cancels),
// suggesting the company file the company was last retrieved from or saved
// to (Print File: its name without the extension, then "-report.txt"), or
// for a company never saved a name made from the ticker; typing replaces the suggestion,
// an editing key keeps it for editing. In Retrieve File and Save File, Tab
// or Down in the field opens the list of the company files (dialogs.h) in
// the folder the typed name names, else the working directory; the chosen
// name goes into the field. Save File writes the company
// record's typed texts as a company file; Retrieve File reads one, checked
// whole, into the record and shows its report; Print File writes the printed
// report, dated today. After a save or a retrieve the record counts as saved.
// Both writers write as user_files.h says, and replace a file only after the
// user answered "y" to the question whether to; any other answer goes back
// to the name field. Every fault is told in a
// message window naming the file and what is wrong, and leaves the record and
// any earlier file as they were. Every window a command opens is closed
// before it returns, and the cursor is as it found it, so the main screen is
// back exactly as it was.
#pragma once

#include <string>
#include <string_view>

namespace quillmark::shell {

void RetrieveFileCommand();
// Retrieve File's work once the name is given: reads the company file `name`
// and shows its report, or tells why it cannot.
void RetrieveCompanyFile(const std::string& name);
void SaveFileCommand();
void PrintFileCommand();

// The name a file command offers: the ticker in lower case, without leading
// and trailing blanks and with every character that does not belong in a
// file name (anything but letters, digits, '.', '-' and '_') made '_', then
// `suffix`; `fallback` when the ticker is blank.
std::string DefaultFileName(std::string_view ticker, std::string_view suffix,
                            std::string_view fallback);

}  // namespace quillmark::shell
