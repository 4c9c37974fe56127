#include "shell/program.h"

#include <algorithm>

#include "analysis/company.h"
#include "entry/field_editor.h"
#include "entry/input_screens.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/dialogs.h"
#include "shell/file_commands.h"
#include "shell/info_screens.h"
#include "shell/shell_style.h"
#include "shell/splash.h"
#include "winkit/frames.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

constexpr std::string_view kUnsavedQuestion = "The company has not been saved. Quit anyway? (y/n)";
constexpr std::string_view kEditQuestion = "Edit the current company? (y/n)";

// The first entry: with a company in memory, the input screens open with
// its texts when the user answers "y", blank on any other key but Esc,
// which goes back to the menu.
void EnterData() {
  const Answer answer = analysis::CompanyStored ? AskQuestion(kEditQuestion) : Answer::kNo;
  if (answer == Answer::kBack) return;
  entry::EnterDataCommand(answer == Answer::kYes ? entry::EntryStart::kCompany
                                                 : entry::EntryStart::kBlank);
}

// The last entry, and the fate of every menu result that selects no other
// entry (Esc gives 0): the menu window closes and the loop ends. With a
// company that was not saved, only when the user says so; otherwise the menu
// comes back with the marker where it stood.
void QuitCommand() {
  if (analysis::CompanyUnsaved && AskQuestion(kUnsavedQuestion) != Answer::kYes) {
    MainMenu.CurrentItem = MainMenu.BarItem;
    return;
  }
  winkit::CloseWindow();
  QuitRequested = true;
}

const Command& CommandFor(int item) {
  const auto found = std::find_if(kCommandTable.begin(), kCommandTable.end(),
                                  [item](const Command& c) { return c.number == item; });
  return found != kCommandTable.end() ? *found : kCommandTable.back();
}

void ConfigureMainMenu() {
  for (int k = 0; k < kCommandCount; ++k) {
    MainMenu.ItemText[k] = std::string(kCommandTable[k].text);
  }
  MainMenu.ItemCount = kCommandCount;
  MainMenu.LastItem = 1;
  MainMenu.BarAttr = kWhiteOnBlue;
  MainMenu.HotAttr = kYellowOnBlue;
  MainMenu.HotLetters = true;
  MainMenu.BarStyle = winkit::kBarMarker;
}

}  // namespace

// The texts are 12 or 13 characters long, so the menu centres all of them
// from the same column.
const std::array<Command, kCommandCount> kCommandTable = {{
    {1, "Enter Data  ", EnterData},
    {2, "Retrieve File", RetrieveFileCommand},
    {3, "Save File   ", SaveFileCommand},
    {4, "Print File  ", PrintFileCommand},
    {5, "Info & Help ", ShowHelpScreen},
    {6, "Quit To DOS ", QuitCommand},
}};

winkit::MenuRecord MainMenu;
bool QuitRequested = false;

void ResetProgram() {
  MainMenu = {};
  QuitRequested = false;
  analysis::ResetCompany();
  entry::ResetEntryTexts();
  entry::ResetNavigation();
  winkit::ResetWindowStack();
  winkit::ResetBarMenu();
  winkit::ResetLastVideoMode();
}

namespace {

void StartProgram() {
  platform::StartConsole();
  winkit::InitBackdrop();
  winkit::InitWindowKit();
  winkit::CursorOff();
}

[[noreturn]] void Shutdown() {
  winkit::CursorOn();
  platform::ClearWindow();
  platform::WriteText(kFarewellLine);
  platform::WriteLine();
  platform::EndProgram(0, platform::ScreenLinesAboveCursor());
}

}  // namespace

void RunProgram() {
  StartProgram();
  ShowSplash();
  ShowOpeningNotice();
  winkit::CursorOff();
  DrawMainScreen();
  RunMainMenu();
  Shutdown();
}

std::optional<std::string> CompanyFileToOpen(int argc, char* argv[]) {
  if (argc != 2) return std::nullopt;
  const std::string_view operand = argv[1];
  if (operand.empty() || operand.front() == '-') return std::nullopt;
  if (!operand.ends_with(".qmk") && operand.find('/') == std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(operand);
}

void RunProgramWithFile(const std::string& name) {
  StartProgram();
  DrawMainScreen();
  RetrieveCompanyFile(name);
  RunMainMenu();
  Shutdown();
}

void DrawMainScreen() {
  winkit::FillCells(winkit::kWholeScreen, ' ', winkit::ColorAttr(winkit::kBlack, winkit::kBlack));
  QuitRequested = false;
  winkit::FrameBox(
      {.top = 2, .left = 20, .height = 4, .width = 35},
      {.fillAttr = kWhiteOnBlue, .borderAttr = kWhiteOnBlue, .borderStyle = winkit::kSingleBorder});
  winkit::WriteCentered(3, 2, 75, "Quillmark 2.0", kWhiteOnBlue);
  winkit::WriteCentered(4, 2, 75, "Main Menu ", kWhiteOnBlue);
  winkit::OpenWindow({.top = 9, .left = 28, .height = 9, .width = 20},
                     {.fillAttr = kWhiteOnBlue,
                      .borderAttr = kWhiteOnBlue,
                      .borderStyle = winkit::kSingleBorder,
                      .shadowAttr = winkit::ColorAttr(winkit::kBlue, winkit::kBlue)});
  MainMenu.CurrentItem = 0;
}

void RunMainMenu() {
  while (!QuitRequested) {
    // The cursor stays hidden while the menu runs, though a command (the
    // field editor, a key prompt) left it shown.
    winkit::CursorOff();
    ConfigureMainMenu();
    winkit::BarMenu(MainMenu);
    CommandFor(MainMenu.CurrentItem).handler();
  }
}

}  // namespace quillmark::shell
