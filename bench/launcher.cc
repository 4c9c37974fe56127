/*
 * Runs commands in a helper process, forked by the constructor, and carries the measurements back
 * over two pipes. Run sends a byte count and the packed arguments down one pipe, then blocks on
 * the other. Serve, looping in the helper, unpacks them, has RunOnce fork and time the command,
 * and returns the result as raw bytes. Replies carry no tag, so calls to Run on one Launcher must
 * not overlap.
 */
#include "launcher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillmark::bench {
namespace {

// Reads or writes all of `size` bytes; false when the other end is gone.
bool Transfer(int fd, void* data, std::size_t size, bool reading) {
  auto* bytes = static_cast<char*>(data);
  // A pipe may move fewer bytes than asked, so this repeats until none remain.
  while (size > 0) {
    const ssize_t n = reading ? read(fd, bytes, size) : write(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

Measured RunOnce(const std::vector<char*>& args) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execvp(args[0], args.data());
    std::perror(args[0]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports this child's usage alone; RUSAGE_CHILDREN would keep the largest peak of earlier
  // commands.
  wait4(pid, &status, 0, &usage);
  Measured m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.peakKiB = usage.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

}  // namespace

Launcher::Launcher() {
  if (pipe(requests_) != 0 || pipe(replies_) != 0) std::abort();
  pid_ = fork();
  if (pid_ == 0) {
    // Were this write end left open here, Serve would never see end of file and the destructor's
    // waitpid would hang.
    close(requests_[1]);
    close(replies_[0]);
    Serve();
    _exit(0);
  }
  close(requests_[0]);
  close(replies_[1]);
}

Launcher::~Launcher() {
  close(requests_[1]);
  close(replies_[0]);
  waitpid(pid_, nullptr, 0);
}

Measured Launcher::Run(const std::vector<std::string>& arguments) const {
  std::string request;
  // The extra byte is the NUL: "ls" and "-l" make 6 bytes, which Serve splits at 0 and 3.
  for (const std::string& a : arguments) request.append(a.c_str(), a.size() + 1);
  std::size_t size = request.size();
  Measured m;
  if (!Transfer(requests_[1], &size, sizeof size, false) ||
      !Transfer(requests_[1], request.data(), size, false) ||
      !Transfer(replies_[0], &m, sizeof m, true)) {
    std::fprintf(stderr, "the benchmark's launcher is gone\n");
    std::abort();
  }
  return m;
}

// Each request: its size, then the arguments, each ending in a NUL.
void Launcher::Serve() const {
  std::string request;
  std::vector<char*> args;
  for (std::size_t size = 0; Transfer(requests_[0], &size, sizeof size, true);) {
    request.assign(size, '\0');
    if (!Transfer(requests_[0], request.data(), size, true)) return;
    args.clear();
    for (std::size_t at = 0; at < size; at += std::strlen(&request[at]) + 1) {
      // These pointers reach into `request`, which stays unchanged until RunOnce returns.
      args.push_back(&request[at]);
    }
    args.push_back(nullptr);
    Measured m = RunOnce(args);
    if (!Transfer(replies_[1], &m, sizeof m, false)) return;
  }
}

}  // namespace quillmark::bench
