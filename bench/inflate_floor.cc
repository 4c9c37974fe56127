// The import benchmark's floor as a process: opens a zip archive and
// inflates each of its members on THREADS threads, as `quillmark import`
// does, and does nothing with them, so that it is timed as the import is,
// its start and the archive's listing included.
//
//   inflate_floor ARCHIVE THREADS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sources/zip_archive.h"

int main(int argc, char* argv[]) {
  if (argc != 3 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: inflate_floor ARCHIVE THREADS\n");
    return 2;
  }
  // As the import does: libzip converts each member's time with mktime,
  // which with TZ unset reads /etc/localtime on each call.
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
  const quillmark::sources::ZipArchive archive(argv[1]);
  if (archive.error()) {
    std::fprintf(stderr, "inflate_floor: %s\n", archive.error()->c_str());
    return 1;
  }
  archive.ForEachMember(std::atoi(argv[2]), [](const quillmark::sources::ArchiveMember&) {});
  return 0;
}
