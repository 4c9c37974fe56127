/*
 * Runs the cursor, display and field painting calls on an emulated machine and checks the state
 * they leave behind. The cursor and painting tests call the kit inside run.Run(), copy what they
 * need into locals and check it once the run is over. The equipment word test writes the BIOS
 * bytes itself and calls IsMonochrome() with no program running. Painted cells are read by screen
 * position, while the field is placed by window position, so the two sets of constants must move
 * together with the window.
 */
#include "winkit/field_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "support/headless_run.h"

namespace quillmark::winkit {
namespace {

using platform::AdapterModel;
using quillmark::testing::CellAttr;
using quillmark::testing::CellsHaveAttr;
using quillmark::testing::CellText;

// A field at window column 20, row 3 of a console narrowed to screen columns
// 2 to 79 and rows 2 to 24 lies on screen row 4 from screen column 21.
constexpr int kColumn = 20, kRow = 3;
constexpr int kScreenRow = kRow + 1, kScreenColumn = kColumn + 1;
// Background 1 in the high four bits and foreground 14 in the low four: 1 * 16 + 14 = 0x1E.
constexpr std::uint8_t kEditAttr = 0x1E;  // yellow on blue

void StartDataWindow() {
  platform::StartConsole();
  platform::SetWindow(2, 2, 79, 24);
}

TEST(CursorShape, UnderlineFollowsTheDisplay) {
  struct Case {
    AdapterModel model;
    std::uint8_t mode;
    std::uint16_t underline;
  };
  for (const Case& c : {Case{AdapterModel::kVga, 3, 0x0607}, Case{AdapterModel::kMda, 7, 0x0C0D},
                        Case{AdapterModel::kEgaMono, 7, 0x0C0D}}) {
    SCOPED_TRACE(static_cast<int>(c.model));
    quillmark::testing::HeadlessRun run(c.model, c.mode);
    std::uint16_t hidden = 0, normal = 0;
    run.Run([&] {
      platform::StartConsole();
      HideCursor();
      hidden = platform::TheMachine().cursorShape();
      NormalCursor();
      normal = platform::TheMachine().cursorShape();
    });
    // The hidden shape is the same on all three displays; only the underline depends on the model.
    EXPECT_EQ(hidden, 0x2000);
    EXPECT_EQ(normal, c.underline);
  }
}

TEST(IsMonochrome, BothDisplayBitsOfTheEquipmentWord) {
  struct Case {
    std::uint16_t equipment;
    bool monochrome;
  };
  quillmark::testing::HeadlessRun run;
  platform::Machine& machine = run.machine();
  // One machine throughout: the word is read afresh at every call.
  for (const Case& c : {Case{0x0030, true}, Case{0x0020, false}, Case{0x0010, false},
                        Case{0x0000, false}, Case{0x40FF, true}, Case{0xFFEF, false}}) {
    SCOPED_TRACE(c.equipment);
    // The word is stored low byte first, so 0x40FF goes in as 0xFF, then 0x40. Both bits of 0x0030
    // must be set: 0xFFEF leaves only 0x0020 and is not monochrome.
    machine.SetBiosByte(platform::kBiosEquipmentWord, c.equipment & 0xFF);
    machine.SetBiosByte(platform::kBiosEquipmentWord + 1, c.equipment >> 8);
    EXPECT_EQ(IsMonochrome(), c.monochrome);
  }
}

TEST(PaintField, BlanksOnlyUpToTheWidth) {
  struct Case {
    std::string text;
    int width;
    std::string row;  // screen columns 21 to 32 afterwards
  };
  for (const Case& c : {Case{"ab", 5, "ab   #######"}, Case{"abcde", 5, "abcde#######"},
                        Case{"abcdefg", 5, "abcdefg#####"}, Case{"", 3, "   #########"}}) {
    SCOPED_TRACE(c.text);
    quillmark::testing::HeadlessRun run;
    std::uint8_t attrAfter = 0;
    run.Run([&] {
      StartDataWindow();
      platform::MoveCursor(kColumn, kRow);
      platform::WriteText("############");
      PaintField(
          {.column = kColumn, .row = kRow, .width = c.width, .foreground = 14, .background = 1},
          c.text);
      attrAfter = platform::TextAttr();
    });
    EXPECT_EQ(CellText(run.machine(), kScreenRow, kScreenColumn, 12), c.row);
    // Text longer than the field is written whole: "abcdefg" in width 5 paints 7 cells, and empty
    // text in width 3 still paints 3.
    const int painted = std::max(c.width, static_cast<int>(c.text.size()));
    EXPECT_TRUE(CellsHaveAttr(run.machine(), kScreenRow, kScreenColumn, painted, kEditAttr));
    EXPECT_EQ(CellAttr(run.machine(), kScreenRow, kScreenColumn + painted), 0x07);
    EXPECT_EQ(attrAfter, kEditAttr);  // the colours stay set
  }
}

}  // namespace
}  // namespace quillmark::winkit
