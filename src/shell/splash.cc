#include "shell/splash.h"

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/pacing.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

constexpr std::int16_t kSplashPasses = 29000;
constexpr std::int16_t kTitlePasses = 32000;

// Indexed by DetectAdapter's result.
constexpr std::string_view kAdapterNames[] = {"MONO", "CGA", "EGA", "MCGA", "VGA"};

constexpr std::string_view kCreditLines[] = {
    "Windows by the Quillmark window kit,",
    "a part of Quillmark itself",
};

std::string AdapterLine() {
  std::string line(kAdapterNames[winkit::DetectAdapter()]);
  line += " monitor in video mode ";
  line += std::to_string(winkit::CurrentVideoMode());
  return line;
}

// A key that ended a wait is taken whole, so an extended key's scan code
// cannot end the next wait too.
void TakeWaitingKey() {
  if (platform::KeyWaiting()) platform::GetWholeKey();
}

}  // namespace

void WaitKeyOrCount(std::int16_t limit) {
  std::int16_t counter = 0;
  while (!platform::KeyWaiting() && counter < limit) {
    ++counter;
    platform::PaceCountedPass();
  }
}

void ShowSplash() {
  winkit::OpenWindow({.top = 5, .left = 20, .height = 11, .width = 40},
                     {.fillAttr = winkit::kWhiteOnBlue,
                      .borderAttr = platform::TextAttr(),
                      .borderStyle = winkit::kSingleBorder});
  winkit::CenterInWindow(2, "Quillmark Version 2.0");
  winkit::CenterInWindow(3, AdapterLine());
  winkit::CenterInWindow(6, kCreditLines[0]);
  winkit::CenterInWindow(7, kCreditLines[1]);
  WaitKeyOrCount(kSplashPasses);
  winkit::CloseWindow();
  TakeWaitingKey();

  // The picture goes to the page the display shows: the colour page, or on
  // a monochrome display the monochrome one, where it is seen too.
  winkit::RestoreCells(winkit::kWholeScreen, TitlePicture.data());
  WaitKeyOrCount(kTitlePasses);
  TakeWaitingKey();
  platform::ClearWindow();
}

}  // namespace quillmark::shell
