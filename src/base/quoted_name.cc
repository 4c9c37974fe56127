#include "base/quoted_name.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace quillmark::base {
namespace {

// A character the locale prints, or one byte of what it does not print.
struct Piece {
  std::string_view bytes;
  bool printable;
};

// The characters that reorder the text around them on the screen (U+202E
// shows "evil\u202Egnp.qmk" as "evilkmq.png", and the rest of the message
// backwards): the locale counts them printable, yet a name must not move
// what a message says.
bool ReordersText(wchar_t wide) {
  return wide == 0x061C || wide == 0x200E || wide == 0x200F || (wide >= 0x202A && wide <= 0x202E) ||
         (wide >= 0x2066 && wide <= 0x2069);
}

std::vector<Piece> Pieces(std::string_view name) {
  std::vector<Piece> pieces;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < name.size();) {
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, name.data() + at, name.size() - at, &state);
    if (length == 0 || length > name.size() - at) {
      // A NUL, or bytes that are no character (or the start of one cut short).
      pieces.push_back({name.substr(at, 1), false});
      state = {};
      ++at;
      continue;
    }
    const bool printable = std::iswprint(static_cast<wint_t>(wide)) != 0 && !ReordersText(wide);
    pieces.push_back({name.substr(at, length), printable});
    at += length;
  }
  return pieces;
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the shell reads the piece at `index` as itself, unquoted.
bool StandsAsItIs(const Piece& piece, std::size_t index) {
  if (!piece.printable) return false;
  if (piece.bytes.size() > 1) return true;
  const char c = piece.bytes.front();
  if (IsAsciiAlnum(c) || std::string_view("%+,-./:@_~").find(c) != std::string_view::npos) {
    return true;
  }
  if (c == '#') return index > 0;
  return static_cast<unsigned char>(c) >= 0x80;  // a letter of a one-byte character set
}

void AppendEscape(std::string& out, unsigned char byte) {
  constexpr std::string_view kLetters = "abtnvfr";  // for bytes 7 to 13
  out += '\\';
  if (byte >= '\a' && byte <= '\r') {
    out += kLetters[byte - '\a'];
    return;
  }
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string QuotedName(std::string_view name, Quoting quoting) {
  const std::vector<Piece> pieces = Pieces(name);
  bool plain = !name.empty();
  bool allPrintable = true;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    plain = plain && StandsAsItIs(pieces[i], i);
    allPrintable = allPrintable && pieces[i].printable;
  }
  if (plain && quoting == Quoting::kWhenNeeded) return std::string(name);
  if (allPrintable && name.find('\'') != std::string_view::npos &&
      name.find_first_of("\"$`\\!") == std::string_view::npos) {
    return "\"" + std::string(name) + "\"";
  }

  // Quoted parts, \' for a single quote, and $'...' for what is not printable.
  enum class Open { kNothing, kQuotes, kEscapes } open = Open::kNothing;
  std::string out;
  const auto openAs = [&](Open wanted) {
    if (open == wanted) return;
    if (open != Open::kNothing) out += '\'';
    if (wanted == Open::kQuotes) out += '\'';
    if (wanted == Open::kEscapes) out += "$'";
    open = wanted;
  };
  for (const Piece& piece : pieces) {
    if (!piece.printable) {
      openAs(Open::kEscapes);
      for (const char byte : piece.bytes) AppendEscape(out, static_cast<unsigned char>(byte));
    } else if (piece.bytes == "'") {
      openAs(Open::kNothing);
      out += "\\'";
    } else {
      openAs(Open::kQuotes);
      out += piece.bytes;
    }
  }
  if (name.empty()) openAs(Open::kQuotes);
  openAs(Open::kNothing);
  return out;
}

}  // namespace quillmark::base
