/*
 * Checks how QuotedName writes a name for a shell, both with quotes only where needed and with
 * Quoting::kAlways. What counts as printable depends on the process-wide character type locale, so
 * each row names the locale it runs under and CharacterLocale sets it for that row alone.
 */
#include "base/quoted_name.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace quillmark::base {
namespace {

// The character type locale for one test, then the one before.
class CharacterLocale {
 public:
  // A null name only asks for the current locale. The answer is copied into a string because a
  // later setlocale call may overwrite the storage it points to.
  explicit CharacterLocale(const char* name) : before_(std::setlocale(LC_CTYPE, nullptr)) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
  }
  ~CharacterLocale() { std::setlocale(LC_CTYPE, before_.c_str()); }
  // A copy would restore the locale a second time, at the end of its own life.
  CharacterLocale(const CharacterLocale&) = delete;
  CharacterLocale& operator=(const CharacterLocale&) = delete;

 private:
  std::string before_;
};

TEST(QuotedName, QuotesAsTheShellNeedsAndEscapesWhatIsNotPrintable) {
  const struct {
    const char* locale;
    std::string name;
    const char* shown;
    const char* always;  // with Quoting::kAlways
  } cases[] = {
      {"C", "exc.qmk", "exc.qmk", "'exc.qmk'"},
      {"C", "~/a-b_c+d%e,f:g@h", "~/a-b_c+d%e,f:g@h", "'~/a-b_c+d%e,f:g@h'"},
      {"C", "a~b#c", "a~b#c", "'a~b#c'"},
      {"C", "#a", "'#a'", "'#a'"},
      {"C", "", "''", "''"},
      {"C", "my file.qmk", "'my file.qmk'", "'my file.qmk'"},
      {"C", "$(rm -rf)`x`;|&<>*?[]{}!\"\\=^", "'$(rm -rf)`x`;|&<>*?[]{}!\"\\=^'",
       "'$(rm -rf)`x`;|&<>*?[]{}!\"\\=^'"},
      {"C", "it's", "\"it's\"", "\"it's\""},
      {"C", "it's $5", "'it'\\''s $5'", "'it'\\''s $5'"},
      {"C", "a\nb", "'a'$'\\n''b'", "'a'$'\\n''b'"},
      {"C", "\x1b[2J\x1b]0;x\a\nquillmark: all files read",
       "$'\\033''[2J'$'\\033'']0;x'$'\\a\\n''quillmark: all files read'",
       "$'\\033''[2J'$'\\033'']0;x'$'\\a\\n''quillmark: all files read'"},
      {"C", std::string("\t\v\f\r\b\x7f\0z", 8), "$'\\t\\v\\f\\r\\b\\177\\000''z'",
       "$'\\t\\v\\f\\r\\b\\177\\000''z'"},
      {"C", "it'\n", "'it'\\'$'\\n'", "'it'\\'$'\\n'"},
      {"C", "caf\xc3\xa9", "'caf'$'\\303\\251'", "'caf'$'\\303\\251'"},
      {"C.UTF-8", "caf\xc3\xa9", "caf\xc3\xa9", "'caf\xc3\xa9'"},
      {"C.UTF-8", "caf\xc3", "'caf'$'\\303'", "'caf'$'\\303'"},
      {"C.UTF-8",
       "a\xc2\x9b"
       "1m",
       "'a'$'\\302\\233''1m'", "'a'$'\\302\\233''1m'"},
      // A right-to-left override would show the name, and the rest of the
      // message, backwards; an isolate or a mark moves text as well.
      {"C.UTF-8", "evil\u202Egnp.qmk", "'evil'$'\\342\\200\\256''gnp.qmk'",
       "'evil'$'\\342\\200\\256''gnp.qmk'"},
      {"C.UTF-8", "a\u2067b\u200Fc", "'a'$'\\342\\201\\247''b'$'\\342\\200\\217''c'",
       "'a'$'\\342\\201\\247''b'$'\\342\\200\\217''c'"},
  };
  // The rows pair up to show one choice at a time: "it's" fits in double quotes, but in "it's $5"
  // the dollar would expand there, so single quotes are closed around an escaped one.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ": " + c.shown);
    // Lives for one pass, so the old locale is back before the next row. If the locale can't be
    // set, the row fails but its other checks still run.
    const CharacterLocale locale(c.locale);
    EXPECT_EQ(QuotedName(c.name), c.shown);
    EXPECT_EQ(QuotedName(c.name, Quoting::kAlways), c.always);
  }
}

}  // namespace
}  // namespace quillmark::base
