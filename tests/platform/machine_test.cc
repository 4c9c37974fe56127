/*
 * Checks an emulated PC across six display adapter models: its start state, its BIOS data bytes,
 * its two text pages and its video BIOS calls. A test builds a local Machine, drives it through
 * SetBiosByte or VideoBios, and reads the effect back through the accessors. VideoBios takes one
 * Registers value as both request and answer, so the tests reload it between calls. The mode byte
 * ties the parts together, since it decides which of the two pages VisiblePage returns. The last
 * test works on the shared TheMachine instead and has to reset it before use.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace quillmark::platform {

// Lives in the namespace of Registers so that argument-dependent lookup finds it from inside
// googletest's printer. It leaves the stream in hexadecimal, so a number meant to be decimal has
// to be written before the registers.
std::ostream& operator<<(std::ostream& out, const Registers& r) {
  return out << std::hex << "AX=" << r.ax << " BX=" << r.bx << " CX=" << r.cx << " DX=" << r.dx;
}

namespace {

using enum AdapterModel;

// The switch has no default, which lets the compiler warn when an enumerator is added without a
// name. The final return covers values outside the enumeration.
const char* NameOf(AdapterModel model) {
  switch (model) {
    case kMda: return "MDA";
    case kCga: return "CGA";
    case kEgaColor: return "EGA colour";
    case kEgaMono: return "EGA mono";
    case kMcga: return "MCGA";
    case kVga: return "VGA";
  }
  return "?";
}

// Blank means a space with attribute 07h in all 2000 cells. A page of zero bytes fails this check,
// even though RowText would show it as spaces.
bool PageIsBlank(ConstPageView page) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t* cell = page.Cell(row, column);
      if (cell[0] != ' ' || cell[1] != 0x07) return false;
    }
  }
  return true;
}

// The last three values follow from monochrome or colour: mode 7 rows expect 30h, 0C0Dh and the
// mono segment, the others 20h, 0607h and the colour segment.
struct StartCase {
  AdapterModel model;
  std::uint8_t mode;
  std::uint16_t equipmentDisplayBits;  // bits 4-5
  std::uint16_t cursorShape;
  std::uint16_t visibleSegment;
};

TEST(Machine, StartsAsAfterTheShellClearedTheScreen) {
  const std::vector<StartCase> cases = {
      {kMda, 7, 0x30, 0x0C0D, kMonoSegment},       {kCga, 3, 0x20, 0x0607, kColorSegment},
      {kEgaColor, 3, 0x20, 0x0607, kColorSegment}, {kEgaMono, 7, 0x30, 0x0C0D, kMonoSegment},
      {kMcga, 3, 0x20, 0x0607, kColorSegment},     {kVga, 3, 0x20, 0x0607, kColorSegment},
      {kVga, 1, 0x20, 0x0607, kColorSegment},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(NameOf(c.model));
    const Machine machine(c.model, c.mode);
    EXPECT_EQ(machine.model(), c.model);
    EXPECT_EQ(machine.EquipmentWord() & 0x30, c.equipmentDisplayBits);
    EXPECT_EQ(machine.BiosByte(kBiosVideoMode), c.mode);
    // The width stays 80 even for the row that starts in mode 1.
    EXPECT_EQ(machine.BiosByte(kBiosColumns), 80);
    EXPECT_TRUE(PageIsBlank(machine.Segment(kColorSegment)));
    EXPECT_TRUE(PageIsBlank(machine.Segment(kMonoSegment)));
    // Compares addresses, not contents: both pages are blank here, so only their location can tell
    // them apart.
    EXPECT_EQ(machine.VisiblePage().bytes(), machine.Segment(c.visibleSegment).bytes());
    EXPECT_EQ(machine.cursorRow(), 0);
    EXPECT_EQ(machine.cursorColumn(), 0);
    EXPECT_EQ(machine.cursorShape(), c.cursorShape);
    EXPECT_TRUE(machine.CursorVisible());
    EXPECT_TRUE(machine.keyboard().empty());
    EXPECT_FALSE(machine.breakRequested);
  }
}

TEST(Machine, EquipmentWordIsTheBiosDataAreaWord) {
  Machine machine(kVga, 3);
  // The word is stored low byte first: 34h at the lower offset and 12h after it read back as
  // 1234h.
  machine.SetBiosByte(kBiosEquipmentWord, 0x34);
  machine.SetBiosByte(kBiosEquipmentWord + 1, 0x12);
  EXPECT_EQ(machine.EquipmentWord(), 0x1234);
}

// A cell takes two bytes, character then attribute, so its offset is ((row - 1) * 80 + (column -
// 1)) * 2. Cell (2, 1) gives 80 * 2 = 160, and cell (25, 80) gives 1999 * 2 = 3998, the last cell
// of the page.
TEST(PageView, CellsLieRowAfterRowFromOneAndRowsReadAsUtf8) {
  std::array<std::uint8_t, kPageBytes> bytes{};
  const PageView page(bytes.data());
  EXPECT_EQ(page.Cell(1, 1), bytes.data());
  EXPECT_EQ(page.Cell(1, 2), bytes.data() + 2);
  EXPECT_EQ(page.Cell(2, 1), bytes.data() + 160);
  EXPECT_EQ(page.Cell(25, 80), bytes.data() + kPageBytes - 2);
  EXPECT_EQ(page.Cell(1, 81), page.Cell(2, 1));  // a column past 80 runs on into the next row
  EXPECT_TRUE(PageView::Contains(1, 1));
  EXPECT_TRUE(PageView::Contains(25, 80));
  // By the same arithmetic this position lies one cell past the end of the page, so a caller has
  // to ask Contains before using Cell on an unchecked position.
  EXPECT_FALSE(PageView::Contains(25, 81));
  EXPECT_FALSE(PageView::Contains(1, 0));
  EXPECT_FALSE(PageView::Contains(26, 1));

  // Four character and attribute pairs. C9h reads as U+2554, 10h as U+25BA and 00h as a space,
  // while the attributes, 1Fh among them, leave no trace in the text. The 76 spaces expected below
  // fill the row to 80 columns.
  const std::uint8_t row[] = {0xC9, 0x1F, 'A', 0x07, 0x00, 0x07, 0x10, 0x07};
  std::copy(std::begin(row), std::end(row), page.Cell(3, 1));
  const ConstPageView reading = page;
  EXPECT_EQ(reading.RowText(3), "\u2554A \u25BA" + std::string(76, ' '));
  EXPECT_EQ(reading.RowText(4), std::string(80, ' '));  // code 00h shows as a blank
}

// Writing the byte is enough to switch pages; no BIOS call is involved. The closing inequality
// makes sure the two segments are separate memory, without which the earlier checks would prove
// nothing.
TEST(Machine, VisiblePageFollowsTheModeByte) {
  Machine machine(kVga, 3);
  machine.SetBiosByte(kBiosVideoMode, 7);
  EXPECT_EQ(machine.VisiblePage().bytes(), machine.Segment(kMonoSegment).bytes());
  machine.SetBiosByte(kBiosVideoMode, 2);
  EXPECT_EQ(machine.VisiblePage().bytes(), machine.Segment(kColorSegment).bytes());
  EXPECT_NE(machine.Segment(kColorSegment).bytes(), machine.Segment(kMonoSegment).bytes());
}

Registers Regs(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  return r;
}

struct BiosCase {
  AdapterModel model;
  std::uint8_t mode;
  Registers in;
  Registers out;
};

// Each adapter model answers the services it has and leaves the registers
// alone for those it lacks, as the adapter probes expect.
TEST(VideoBios, EveryAdapterAnswersAsItsBiosDoes) {
  // BH and CX start as all ones, so a register that the call should fill cannot pass by already
  // holding the answer. The result follows the model and not the mode: a colour EGA in mode 7
  // still answers BH=0, and only the mono EGA answers BH=1.
  const Registers egaInfo = Regs(0x1200, 0xFF10, 0xFFFF);
  // Support is reported by AL turning into 12h, so AX goes from 1200h to 1212h and BX and CX stay
  // as they were.
  const Registers altSelect = Regs(0x1200, 0x0032, 0x0000);
  // CX selects the states to be saved and BX returns the size for that selection: FFFFh gives 16
  // and 0001h gives 2. Subfunction 01h is expected to change nothing, even on a VGA.
  const Registers stateSize = Regs(0x1C00, 0x0000, 0xFFFF);
  const std::vector<BiosCase> cases = {
      // 0Fh: mode in AL, columns in AH, page 0 in BH.
      {kMda, 7, Regs(0x0F00, 0xFFFF, 0), Regs(0x5007, 0x00FF, 0)},
      {kCga, 1, Regs(0x0F00, 0xFFFF, 0), Regs(0x5001, 0x00FF, 0)},
      {kVga, 3, Regs(0x0F00, 0xFFFF, 0), Regs(0x5003, 0x00FF, 0)},
      // 03h: position in DH/DL, shape in CH/CL.
      {kMda, 7, Regs(0x0300, 0, 0, 0xFFFF), Regs(0x0300, 0, 0x0C0D, 0)},
      {kEgaColor, 3, Regs(0x0300, 0, 0, 0xFFFF), Regs(0x0300, 0, 0x0607, 0)},
      // 12h, BL=10h: EGA information, on an EGA or VGA only.
      {kMda, 7, egaInfo, egaInfo},
      {kCga, 3, egaInfo, egaInfo},
      {kEgaColor, 3, egaInfo, Regs(0x1200, 0x0003, 0x0009)},
      {kEgaColor, 7, egaInfo, Regs(0x1200, 0x0003, 0x0009)},
      {kEgaMono, 7, egaInfo, Regs(0x1200, 0x0103, 0x000B)},
      {kMcga, 3, egaInfo, egaInfo},
      {kVga, 3, egaInfo, Regs(0x1200, 0x0003, 0x0009)},
      // 12h, BL=32h: video addressing, on an MCGA or VGA only.
      {kMda, 7, altSelect, altSelect},
      {kCga, 3, altSelect, altSelect},
      {kEgaColor, 3, altSelect, altSelect},
      {kEgaMono, 7, altSelect, altSelect},
      {kMcga, 3, altSelect, Regs(0x1212, 0x0032, 0x0000)},
      {kVga, 3, altSelect, Regs(0x1212, 0x0032, 0x0000)},
      // 1Ch/00h: the state buffer size, on a VGA only.
      {kMda, 7, stateSize, stateSize},
      {kCga, 3, stateSize, stateSize},
      {kEgaColor, 3, stateSize, stateSize},
      {kEgaMono, 7, stateSize, stateSize},
      {kMcga, 3, stateSize, stateSize},
      {kVga, 3, stateSize, Regs(0x1C1C, 16, 0xFFFF)},
      {kVga, 3, Regs(0x1C00, 0, 0x0001), Regs(0x1C1C, 2, 0x0001)},
      {kVga, 3, Regs(0x1C01, 0x1234, 0xFFFF), Regs(0x1C01, 0x1234, 0xFFFF)},
      // A service the emulated BIOS does not have.
      {kVga, 3, Regs(0x0E41, 0x0007, 0x1111, 0x2222), Regs(0x0E41, 0x0007, 0x1111, 0x2222)},
  };
  for (const BiosCase& c : cases) {
    // The mode is written ahead of the registers because their operator switches the stream to
    // hexadecimal.
    SCOPED_TRACE(::testing::Message()
                 << NameOf(c.model) << " mode " << int{c.mode} << ", " << c.in);
    Machine machine(c.model, c.mode);
    // VideoBios overwrites its argument, so it gets a copy and the case keeps its input for the
    // trace.
    Registers r = c.in;
    machine.VideoBios(r);
    EXPECT_EQ(r, c.out);
  }
}

TEST(VideoBios, CursorShapeAndPositionRoundTrip) {
  Machine machine(kVga, 3);
  // CH=2Bh has bit 5 (20h) set, which hides the cursor. The shape is still stored whole, with that
  // bit in it.
  Registers r = Regs(0x0100, 0, 0x2B0C);
  machine.VideoBios(r);
  EXPECT_EQ(machine.cursorShape(), 0x2B0C);
  EXPECT_FALSE(machine.CursorVisible());
  // DH=18h and DL=4Fh are row 24 and column 79, the bottom right corner. BIOS positions count from
  // 0, whereas PageView::Cell counts from 1.
  r = Regs(0x0200, 0, 0, 0x184F);
  machine.VideoBios(r);
  EXPECT_EQ(machine.cursorRow(), 24);
  EXPECT_EQ(machine.cursorColumn(), 79);
  // DX and CX are zeroed first, so the values checked below can only come from the machine.
  r = Regs(0x0300, 0, 0, 0);
  machine.VideoBios(r);
  EXPECT_EQ(r.dx, 0x184F);
  EXPECT_EQ(r.cx, 0x2B0C);
}

struct ModeCase {
  AdapterModel model;
  std::uint8_t startMode;
  std::uint8_t al;  // the mode asked for; bit 7 keeps the screen
  std::uint8_t modeAfter;
  bool cleared;  // the page of the new mode was blanked
};

// Both pages get a marker letter and the cursor leaves its home position, so clearing, keeping and
// homing can each be seen. AL=83h on the colour EGA is the mixed case: mode 3 is accepted and the
// cursor goes home, but bit 7 keeps the text.
TEST(VideoBios, SetModeSetsOnlyModesTheAdapterHas) {
  const std::vector<ModeCase> cases = {
      {kVga, 4, 0x03, 3, true},     {kVga, 3, 0x01, 1, true},       {kCga, 3, 0x06, 6, true},
      {kVga, 3, 0x07, 3, false},    {kCga, 3, 0x07, 3, false},      {kVga, 3, 0x13, 3, false},
      {kMda, 7, 0x07, 7, true},     {kMda, 7, 0x03, 7, false},      {kEgaMono, 7, 0x02, 7, false},
      {kEgaMono, 7, 0x07, 7, true}, {kEgaColor, 3, 0x83, 3, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << NameOf(c.model) << " AL=" << std::hex << int{c.al});
    Machine machine(c.model, c.startMode);
    *machine.Segment(kColorSegment).Cell(1, 1) = 'C';
    *machine.Segment(kMonoSegment).Cell(1, 1) = 'M';
    machine.SetCursorPosition(10, 20);
    Registers r = Regs(c.al, 0, 0);
    machine.VideoBios(r);
    EXPECT_EQ(machine.BiosByte(kBiosVideoMode), c.modeAfter);
    EXPECT_EQ(machine.BiosByte(kBiosColumns), 80);
    // Dropping bit 7 leaves the mode asked for: 83h becomes 3 and counts as accepted, while 13h
    // stays 13h and differs from 3. This works only while no refused case asks for the mode
    // already in force.
    const bool accepted = (c.al & 0x7F) == c.modeAfter;
    const std::uint8_t* shown = machine.VisiblePage().Cell(1, 1);
    EXPECT_EQ(shown[0] == ' ', c.cleared);
    // The page the new mode does not show keeps its text.
    const std::uint8_t* other =
        machine.Segment(c.modeAfter == 7 ? kColorSegment : kMonoSegment).Cell(1, 1);
    EXPECT_NE(other[0], ' ');
    EXPECT_EQ(machine.cursorRow(), accepted ? 0 : 10);
    EXPECT_EQ(machine.cursorColumn(), accepted ? 0 : 20);
  }
}

TEST(VideoBios, SetModeGivesBackTheUnderlineCursor) {
  Machine machine(kVga, 3);
  // 2000h sets only the hiding bit. Setting mode 3 again, though it is already the current mode,
  // has to bring back shape 0607h.
  Registers r = Regs(0x0100, 0, 0x2000);
  machine.VideoBios(r);
  r = Regs(0x0003, 0, 0);
  machine.VideoBios(r);
  EXPECT_EQ(machine.cursorShape(), 0x0607);
}

TEST(TheMachine, ResetGivesAFreshMachineBehindTheSameReference) {
  // The reference is taken before either reset. Code may hold on to it, so a reset has to renew
  // the object in place and not replace it.
  Machine& machine = TheMachine();
  ResetMachine(kVga, 3);
  machine.keyboard().push_back({'a', 0});
  machine.breakRequested = true;
  *machine.Segment(kColorSegment).Cell(1, 1) = 'X';
  // Changes the model as well as the mode, so state left from the VGA would show up in the checks
  // below.
  ResetMachine(kMda, 7);
  EXPECT_EQ(&TheMachine(), &machine);
  EXPECT_EQ(machine.model(), kMda);
  EXPECT_EQ(machine.BiosByte(kBiosVideoMode), 7);
  EXPECT_TRUE(machine.keyboard().empty());
  EXPECT_FALSE(machine.breakRequested);
  EXPECT_TRUE(PageIsBlank(machine.Segment(kColorSegment)));
}

}  // namespace
}  // namespace quillmark::platform
