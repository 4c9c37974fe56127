/*
 * Shows two full-screen text pages, one at start-up and one from the menu. Each public function
 * opens its own window and then hands over to ShowPage, which writes the title, the text and the
 * key prompt, waits for a key and closes the window. ShowPage opens nothing itself, so the
 * caller's page window must be the top one when it runs. The wording lives in two constant tables,
 * apart from the drawing.
 */
#include "shell/info_screens.h"

#include <span>
#include <string_view>

#include "platform/console.h"
#include "shell/shell_style.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

constexpr int kTitleOnTopBorder = 2;
constexpr int kTextColumn = 2;  // window column: screen column 3
constexpr int kPromptRow = 24;  // window row: the bottom border, screen row 25

// Rows need not follow on from each other: a row with no entry stays blank, as row 5 does between
// rows 4 and 6 of the notice. From window column 2 a text has 77 cells before it meets the right
// border of the 80-column screen.
struct PageLine {
  int row;  // window row
  std::string_view text;
};

constexpr PageLine kNoticeLines[] = {
    {2, "Welcome to Quillmark, This program was designed to provide basic"},
    {3, "Fundamental Analysis for stocks. The program will provide results that you"},
    {4, "must interpret. It does not make any specific recommendations."},
    {6, "Furthermore, I do not Guarantee the accuracy or the completeness of this"},
    {7, "program. I also assume no responsibility for the use or misuse of this"},
    {8, "program. Although I have made a reasonable effort to make sure there are no"},
    {9, "bugs, I make no such promise."},
};

constexpr PageLine kHelpLines[] = {
    {2, "Basically to use this program, you pick \"Enter Data\" from the main menu and"},
    {3, "enter the asked for data (ie.: Stock Price, Total Sales, Current Assets,"},
    {4, "Current Liabilities, and other balance sheet data). Then after the computer"},
    {5, "calculates the numbers, it gives you ratios and other fundamental data."},
    {6, "For more information on the specific ratios and their formulas see the"},
    {7, "program documentation included in the archive."},
    {9, "I realize that this is not much help. But I feel that this is a pretty easy"},
    {10, "program to use and does not require much help. Please refer to the file"},
    {11, "QM2.DOC for further help."},
};

// Fills the open page window, waits for one key and closes the window.
void ShowPage(std::string_view title, std::span<const PageLine> lines) {
  winkit::WindowTitle(kTitleOnTopBorder, kWhiteOnBlue, title);
  for (const PageLine& line : lines) winkit::WriteInWindow(line.row, kTextColumn, line.text);
  winkit::CenterInWindow(kPromptRow, kKeyPrompt);
  // Reading only the first byte of an extended key would leave its scan code waiting, and the next
  // reader would take that for a key of its own.
  platform::GetWholeKey();
  winkit::CloseWindow();
}

}  // namespace

void ShowOpeningNotice() {
  winkit::OpenWindow(winkit::kWholeScreen, {.fillAttr = kWhiteOnBlue,
                                            .borderAttr = kWhiteOnBlue,
                                            .borderStyle = winkit::kSingleBorder,
                                            .effect = winkit::kOpeningEffect});
  ShowPage(" Quillmark Version 2.0 ", kNoticeLines);
  // The screen under the notice was the cleared screen of the start-up; the
  // console is the whole screen again, in the start-up attribute.
  platform::ClearWindow();
}

// This runs as a menu handler with the menu window still open beneath, so ShowPage must close this
// one window and no more. Unlike the notice, nothing is cleared afterwards, as that would wipe the
// main screen.
void ShowHelpScreen() {
  winkit::OpenWindow(winkit::kWholeScreen, {.fillAttr = kWhiteOnBlue,
                                            .borderAttr = kYellowOnBlue,
                                            .borderStyle = winkit::kSingleBorder});
  ShowPage(" Quillmark V2.0 Help Screen ", kHelpLines);
}

}  // namespace quillmark::shell
