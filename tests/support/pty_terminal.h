// PtyTerminal: a pseudo-terminal for running the terminal backend in-process.
//
// The backend is opened on the slave side (input() and output()); a thread
// reads everything it sends from the master side. Sync() tells exactly what
// has been sent since the last Sync: it writes a marker to the slave after
// the backend's own writes and waits for it on the master, so it needs no
// timing. Type() writes bytes as if the user typed them; Resize() changes the
// size and sends this process the SIGWINCH a terminal would; Hangup() closes
// the master, as a terminal emulator that goes away does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quillmark::testing {

class PtyTerminal {
 public:
  explicit PtyTerminal(int rows = 25, int columns = 80);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  std::FILE* input() const { return input_; }
  std::FILE* output() const { return output_; }

  // The bytes sent to the terminal since the last Sync.
  std::string Sync();
  void Type(std::string_view bytes);
  void Resize(int rows, int columns);
  void Hangup();

 private:
  void Read();

  int master_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  int wake_[2] = {-1, -1};  // tells the reader to stop
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;  // guarded by mutex_
  bool ended_ = false;    // no more can arrive; guarded by mutex_
  std::thread reader_;
};

}  // namespace quillmark::testing
