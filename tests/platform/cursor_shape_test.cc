/*
 * Checks that the cursor shape is read from and written to the BIOS word as a start and an end
 * line, on a colour and a monochrome adapter.
 */
#include "platform/cursor_shape.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/headless_run.h"

namespace quillmark::platform {
namespace {

using quillmark::testing::HeadlessRun;

TEST(CursorShapeTest, ReadsAndSetsTheBiosShapeAsStartAndEndLine) {
  struct Case {
    AdapterModel model;
    std::uint8_t mode;
    CursorShape underline;  // the shape a fresh machine has
  };
  for (const Case& c :
       {Case{AdapterModel::kVga, 3, {6, 7}}, Case{AdapterModel::kMda, 7, {12, 13}}}) {
    HeadlessRun run(c.model, c.mode);
    EXPECT_EQ(ReadCursorShape(), c.underline);
    // The start line goes in the high byte and the end line in the low one, giving 2B0Ch. Bit 20h
    // of the start line hides the cursor.
    SetCursorShape({.startLine = 0x2B, .endLine = 0x0C});
    EXPECT_EQ(run.machine().cursorShape(), 0x2B0C);
    EXPECT_FALSE(run.machine().CursorVisible());
    EXPECT_EQ(ReadCursorShape(), (CursorShape{.startLine = 0x2B, .endLine = 0x0C}));
  }
}

}  // namespace
}  // namespace quillmark::platform
