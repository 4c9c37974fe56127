// The company files a command is given: names, folders and lists of names.
//
// Every command that reads company files takes them alike:
// - an operand that is a folder stands for every entry of it whose name ends
//   in ".qmk", in name order (byte by byte); with --recursive each folder
//   below it too, in the same order among the files, without following a
//   link to a folder (so no folder is read twice round a loop);
// - --files-from FILE reads names from FILE ("-" for standard
//   input), one a line, or NUL-separated with --null as "find -print0"
//   gives them (the conventions of tar and rsync); an empty name is none,
//   and a name from a list may be a folder as an operand may;
// - any other name is a company file, read or refused by the company file
//   reader; "-" is standard input.
// The operands come first, then the list's names. Only one folder's names are
// held at a time and a list is read as it is used, so an archive of many
// files costs no more memory than one folder's names.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace quillmark::cli {

inline constexpr OptionSpec kRecursiveOption{"recursive", 'R', false};
inline constexpr OptionSpec kFilesFromOption{"files-from", 'T', true};
inline constexpr OptionSpec kNullOption{"null", '0', false};
inline constexpr std::string_view kCompanyFilesOptionLines =
    "  FILE...               company files (.qmk), or folders of them; - reads\n"
    "                        standard input\n"
    "  -R, --recursive       read the folders below a folder too\n"
    "  -T, --files-from FILE read the names in FILE (- standard input), one a line\n"
    "  -0, --null            the names in FILE end with a NUL, not a line end\n";

// A file as the system knows it, whatever name it goes by.
struct FileIdentity {
  dev_t device;
  ino_t inode;
};

struct CompanyFiles {
  std::span<char* const> operands;
  bool recursive = false;
  std::optional<std::string> list;  // the --files-from FILE
  bool nullSeparated = false;
  // A file not to read (the file a command writes), told to the caller.
  std::optional<FileIdentity> excluded;
  // When given, every line told about the names is kept here too (a pager
  // hides what went to standard error before it).
  std::vector<std::string>* told = nullptr;
};

// The file at `path`, if there is one: a command that replaces it must not
// read it as one of its companies (CompanyFiles::excluded).
std::optional<FileIdentity> ExistingFile(const std::string& path);

// The files the options and operands of `parsed` name, or a usage error: no
// file named at all, or standard input named both as a list and a file.
struct CompanyFilesReading {
  std::optional<CompanyFiles> files;
  std::string error;
};
CompanyFilesReading ReadCompanyFiles(const ParsedOptions& parsed);

// What happened to one name as ForEachCompanyName met it.
enum class NameEvent {
  kFile,      // a company file (or standard input) to read
  kExcluded,  // the excluded file: not to be read
};

// Reads one name given: nothing when it was read or refused (and told), the
// reason when it could not be read at all, which for a folder is no fault:
// the folder's files are given instead.
using NameUse = std::function<std::optional<std::string>(const std::string& name, NameEvent event)>;

// Hands `use` each name `files` gives, in order. A name that cannot be read
// and is no folder, a folder that cannot be read, one that holds no company
// file, a list that cannot be read and a name in a list too long to be one
// are each told in one line on standard error, naming it, and the others are
// still given. True when nothing was told.
bool ForEachCompanyName(const CompanyFiles& files, const NameUse& use);

}  // namespace quillmark::cli
