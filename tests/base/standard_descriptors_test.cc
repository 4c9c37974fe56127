#include "base/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

namespace quillmark::base {
namespace {

// Each standard descriptor, closed, is held open again, yet fails a read or
// a write as a closed one does; a file opened then takes another number.
TEST(StandardDescriptors, AClosedOneIsHeldAndStillFailsAsClosed) {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    const int saved = ::dup(fd);
    ASSERT_GE(saved, 0);
    ::close(fd);
    HoldStandardDescriptors();
    const int flags = ::fcntl(fd, F_GETFD);
    char byte = 'x';
    errno = 0;
    const ssize_t done = fd == STDIN_FILENO ? ::read(fd, &byte, 1) : ::write(fd, &byte, 1);
    const int error = errno;
    const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::dup2(saved, fd);
    ::close(saved);
    EXPECT_EQ(flags, 0) << fd << ": held, and inherited by what the program starts";
    EXPECT_EQ(done, -1) << fd;
    EXPECT_EQ(error, EBADF) << fd;
    EXPECT_NE(opened, fd);
    ::close(opened);
  }
}

// Descriptors that are open are left as they are.
TEST(StandardDescriptors, OpenOnesAreLeftAlone) {
  const int before = ::fcntl(STDERR_FILENO, F_GETFL);
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(probe);
  HoldStandardDescriptors();
  EXPECT_EQ(::fcntl(STDERR_FILENO, F_GETFL), before);
  const int after = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(after, probe) << "no descriptor was opened";
  ::close(after);
}

}  // namespace
}  // namespace quillmark::base
