#include "base/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillmark::base {

void HoldStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, `fd` itself (those below it are
    // open by now), without O_CLOEXEC: a pager or the command part started
    // later finds the same descriptors.
    const int wrongWay = fd == STDIN_FILENO ? O_WRONLY : O_RDONLY;
    if (::open("/dev/null", wrongWay) < 0) ::open("/", O_RDONLY | O_DIRECTORY);
  }
}

}  // namespace quillmark::base
