#include "platform/machine.h"

namespace quillmark::platform {
namespace {

constexpr std::uint8_t kMonoMode = 7;
constexpr std::uint8_t kLastColorMode = 6;
constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kLightGreyOnBlack = 0x07;

// Equipment word bits 4-5: the initial video mode the display switches select.
constexpr std::uint16_t kEquipmentMono = 0x0030;     // 80x25 monochrome
constexpr std::uint16_t kEquipmentColor80 = 0x0020;  // 80x25 colour

// The underline cursor: the bottom two scan lines of the character cell
// (8 lines on a colour adapter, 14 on a monochrome one).
constexpr std::uint16_t kColorUnderline = 0x0607;
constexpr std::uint16_t kMonoUnderline = 0x0C0D;

// Service 12h, BL=10h: the EGA's memory code (3 = 256 KB) and its switch
// settings (CL) as set for the display it drives; the feature bits (CH) are 0.
constexpr std::uint8_t kEgaMemory256K = 3;
constexpr std::uint8_t kSwitchesEnhancedColor = 0x09;
constexpr std::uint8_t kSwitchesMonochrome = 0x0B;

// Service 1Ch: 64-byte blocks needed to save each kind of video state
// (CX bit 0 hardware registers, bit 1 BIOS data, bit 2 DAC and colour registers).
constexpr std::uint16_t kStateBlocks[3] = {2, 1, 13};

bool DrivesMonoDisplay(AdapterModel model) {
  return model == AdapterModel::kMda || model == AdapterModel::kEgaMono;
}

bool IsEga(AdapterModel model) {
  return model == AdapterModel::kEgaColor || model == AdapterModel::kEgaMono;
}

// The modes an adapter's BIOS sets: 7 on a monochrome display, the colour
// modes 0 to 6 on a colour one.
bool SupportsMode(AdapterModel model, std::uint8_t mode) {
  return DrivesMonoDisplay(model) ? mode == kMonoMode : mode <= kLastColorMode;
}

std::uint16_t SegmentOfMode(std::uint8_t mode) {
  return mode == kMonoMode ? kMonoSegment : kColorSegment;
}

void BlankPage(PageView page) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      std::uint8_t* cell = page.Cell(row, column);
      cell[0] = kBlank;
      cell[1] = kLightGreyOnBlack;
    }
  }
}

// One machine object for the whole process: a reset assigns a fresh machine
// to it, so references taken before the reset stay valid.
Machine& MachineOfRun() {
  static Machine machine;
  return machine;
}

}  // namespace

Machine::Machine(AdapterModel model, std::uint8_t mode) : model_(model) {
  BlankPage(Segment(kColorSegment));
  BlankPage(Segment(kMonoSegment));
  const std::uint16_t equipment = DrivesMonoDisplay(model) ? kEquipmentMono : kEquipmentColor80;
  biosData_[kBiosEquipmentWord] = equipment & 0xFF;
  biosData_[kBiosEquipmentWord + 1] = equipment >> 8;
  biosData_[kBiosVideoMode] = mode;
  biosData_[kBiosColumns] = kScreenColumns;
  cursorShape_ = DrivesMonoDisplay(model) ? kMonoUnderline : kColorUnderline;
}

PageView Machine::Segment(std::uint16_t segment) {
  return PageView(segment == kMonoSegment ? monoPage_.data() : colorPage_.data());
}

ConstPageView Machine::Segment(std::uint16_t segment) const {
  return ConstPageView(segment == kMonoSegment ? monoPage_.data() : colorPage_.data());
}

PageView Machine::VisiblePage() { return Segment(SegmentOfMode(biosData_[kBiosVideoMode])); }

ConstPageView Machine::VisiblePage() const {
  return Segment(SegmentOfMode(biosData_[kBiosVideoMode]));
}

std::uint16_t Machine::EquipmentWord() const {
  return static_cast<std::uint16_t>(biosData_[kBiosEquipmentWord] |
                                    biosData_[kBiosEquipmentWord + 1] << 8);
}

void Machine::SetCursorPosition(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Machine::VideoBios(Registers& r) {
  switch (r.ah()) {
    case 0x00: {  // set video mode; bit 7 of AL keeps the screen
      const std::uint8_t mode = r.al() & 0x7F;
      if (!SupportsMode(model_, mode)) return;
      biosData_[kBiosVideoMode] = mode;
      biosData_[kBiosColumns] = kScreenColumns;  // the emulated display has 80 columns only
      if ((r.al() & 0x80) == 0) BlankPage(Segment(SegmentOfMode(mode)));
      cursorRow_ = 0;
      cursorColumn_ = 0;
      cursorShape_ = DrivesMonoDisplay(model_) ? kMonoUnderline : kColorUnderline;
      return;
    }
    case 0x01:  // set cursor shape
      cursorShape_ = r.cx;
      return;
    case 0x02:  // set cursor position
      SetCursorPosition(r.dh(), r.dl());
      return;
    case 0x03:  // read cursor position and shape
      r.dx = static_cast<std::uint16_t>(cursorRow_ << 8 | (cursorColumn_ & 0xFF));
      r.cx = cursorShape_;
      return;
    case 0x0F:  // current video mode
      r.set_al(biosData_[kBiosVideoMode]);
      r.set_ah(biosData_[kBiosColumns]);
      r.set_bh(0);
      return;
    case 0x12:  // alternate select
      if (r.bl() == 0x10 && (IsEga(model_) || model_ == AdapterModel::kVga)) {
        const bool mono = model_ == AdapterModel::kEgaMono;
        r.set_bh(mono ? 1 : 0);
        r.set_bl(kEgaMemory256K);
        r.cx = mono ? kSwitchesMonochrome : kSwitchesEnhancedColor;
      } else if (r.bl() == 0x32 &&
                 (model_ == AdapterModel::kMcga || model_ == AdapterModel::kVga)) {
        r.set_al(0x12);
      }
      return;
    case 0x1C:  // video state: AL=00h returns the save buffer size
      if (model_ == AdapterModel::kVga && r.al() == 0x00) {
        std::uint16_t blocks = 0;
        for (int kind = 0; kind < 3; ++kind) {
          if (r.cx & (1u << kind)) blocks += kStateBlocks[kind];
        }
        r.set_al(0x1C);
        r.bx = blocks;
      }
      return;
    default: return;
  }
}

Machine& TheMachine() { return MachineOfRun(); }

void ResetMachine(AdapterModel model, std::uint8_t mode) { MachineOfRun() = Machine(model, mode); }

}  // namespace quillmark::platform
