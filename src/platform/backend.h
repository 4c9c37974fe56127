// Backend: where the emulated PC meets the outside world.
//
// A backend shows the machine's visible screen page and cursor, and delivers
// keys into the machine's keyboard buffer. The platform calls it only when the
// program waits (a blocking key read, a keyboard poll, an idle step) and at the
// end of the run, so frames are sent only at waits. Two implementations exist:
// the terminal (ncursesw) and the headless one for tests.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace quillmark::platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the visible page and the cursor of `machine` as they are now.
  virtual void Present(const Machine& machine) = 0;

  // Moves keys that have arrived into machine.keyboard(). With a positive
  // timeout, waits up to that long for the first one (returning as soon as a
  // key arrives); with a zero timeout, only polls; with a negative one, waits
  // until a key arrives. The break key sets machine.breakRequested instead of
  // adding a key. A backend that can deliver no more keys (the terminal is
  // gone, a script has run out) ends the program through EndProgram.
  virtual void ReadKeys(Machine& machine, std::chrono::microseconds timeout) = 0;

  // Sounds the bell.
  virtual void Beep() = 0;

  // Ends the session: the user's terminal is restored, then `linesLeft` are
  // printed on its normal screen, one per line.
  virtual void Close(const std::vector<std::string>& linesLeft) = 0;
};

// The backend of this run; set by RunWithBackend. Outside a run it is a
// backend that shows nothing and has no keys (a blocking read presses the
// break key).
Backend& CurrentBackend();
// Makes `backend` current (nullptr: none) and returns the one it replaces.
// RunWithBackend does this for a run; nothing else needs to.
Backend* SetCurrentBackend(Backend* backend);

}  // namespace quillmark::platform
