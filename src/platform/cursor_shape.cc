/*
 * Reads and sets the cursor's shape by filling registers for a video BIOS call, with the service
 * number in AH.
 */
#include "platform/cursor_shape.h"

#include "platform/machine.h"

namespace quillmark::platform {

CursorShape ReadCursorShape() {
  Registers registers;
  registers.ax = 0x0300;
  registers.bx = 0x0000;  // page 0
  TheMachine().VideoBios(registers);
  return {.startLine = registers.ch(), .endLine = registers.cl()};
}

void SetCursorShape(CursorShape shape) {
  Registers registers;
  registers.ax = 0x0100;
  registers.cx = static_cast<std::uint16_t>(shape.startLine << 8 | shape.endLine);
  TheMachine().VideoBios(registers);
}

}  // namespace quillmark::platform
