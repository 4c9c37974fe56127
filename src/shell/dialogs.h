// The shell's dialogs: the framed windows in which it tells the user
// something, asks a question to be answered "y" or not, or offers the
// company files of a folder to choose from.
//
// Each dialog closes every window it opens before it returns, so the screen
// is back exactly as it was. A message or a question waits for one key, an
// extended key taken whole; "y" or "Y" answers yes, any other key no, and
// AskQuestion tells Esc apart from no.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::shell {

// The message windows stand below the main menu's title box, across the
// screen; the file commands' name window stands there too.
inline constexpr int kDialogTop = 10;
inline constexpr int kDialogLeft = 3;
inline constexpr int kDialogWidth = 76;

// A message window below the main menu's title box, across the screen:
// `lines` (each cut to the window, the cut shown) under `title`, and a
// prompt for any key. Information stands in white on blue, a fault in white
// on red.
void ShowInfo(std::string_view title, const std::vector<std::string>& lines);
void ShowFault(std::string_view title, const std::vector<std::string>& lines);
// `text` as the lines of a message window, broken at blanks, so that a long
// message (a refused figure's, with its text) is read whole; a word too long
// for a line is cut there.
std::vector<std::string> Wrapped(std::string_view text);
// The message window with the yes/no keys on its lower border.
bool AskYes(std::string_view title, const std::vector<std::string>& lines);

// An answer to a question: "y" or "Y" yes, Esc back (one step, to where the
// user was before the question), any other key no.
enum class Answer { kYes, kNo, kBack };

// `question` alone in a window just wide enough, across the middle of the
// main menu window, as the quit question and the edit question are asked.
// REQUIRES: question is at most 76 characters.
Answer AskQuestion(std::string_view question);

// At most this many names of a folder are listed, so that a folder of ever
// more files (a hostile one) costs a bounded memory; the list then says that
// it is cut. Names are cheap: a folder of a million lists at once.
inline constexpr std::size_t kMostListedFiles = 1000000;

// The company files of `folder` (the working directory when empty): the
// entries whose names end in ".qmk", sorted by name, in a window that fills
// most of the screen. Each row shows a file's name, then its company name,
// ticker and data date as the company file reader reads them, or why the
// file cannot be read; a file is read when its row first comes into view, so
// a long list costs no more than the rows looked at. Up and Down move the
// highlight, PgUp and PgDn by a window's rows, Home and End to the first and
// the last. Typing finds a name: each printable character typed highlights
// the first name that starts with what is typed, without regard to case (a
// character that no name continues with is not taken), and Backspace takes
// the last one back; moving forgets what was typed. Enter gives the
// highlighted name, Esc nothing; every other key is ignored.
// An empty folder, or one that cannot be read, says so, and Enter or Esc
// leaves it.
std::optional<std::string> ChooseCompanyFile(const std::string& folder);

}  // namespace quillmark::shell
