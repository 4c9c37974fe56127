// Quoted names: a name from outside (a file name, an argument) as a message
// shows it, so that it can neither send the terminal control sequences nor
// fake a line of a message of its own, and reads back as the shell's word.
//
// The style is the one GNU tools use for file names (ls calls it
// shell-escape). A name of letters, digits, characters printable in the
// locale's character set and "%+,-./:@_~" stands as it is ("#" too, but not
// at its start; a leading "~" stands too, as the program expands it as the
// shell does, see user_files.h); any other name is put in single quotes ('my
// file.qmk'), or in double quotes when it holds a single quote and nothing
// a double quote would change ("it's"). A character that is not printable in
// the locale (a control character, a byte that is no character of its
// character set) is written as the shell's $'...' escape: \a \b \t \n \v \f
// \r by letter, anything else as three octal digits ($'\033' for Esc),
// standing between quoted parts: 'a'$'\n''b'. What is printable follows the
// locale's character type (LC_CTYPE): in the C locale every byte above 126
// is escaped. The bidirectional controls (U+202E RIGHT-TO-LEFT OVERRIDE and
// its kin), which would turn the rest of a message around, are escaped in
// every locale.
#pragma once

#include <string>
#include <string_view>

namespace quillmark::base {

enum class Quoting {
  kWhenNeeded,  // a plain name stands as it is
  kAlways,      // in quotes even when it need not be: 'plain'
};

std::string QuotedName(std::string_view name, Quoting quoting = Quoting::kWhenNeeded);

}  // namespace quillmark::base
