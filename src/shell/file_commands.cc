#include "shell/file_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "analysis/printed_report.h"
#include "analysis/report.h"
#include "platform/console.h"
#include "platform/cursor_shape.h"
#include "platform/user_files.h"
#include "shell/name_field.h"
#include "shell/shell_style.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

// The dialogs stand below the main menu's title box, across the screen.
constexpr int kDialogTop = 10;
constexpr int kDialogLeft = 3;
constexpr int kDialogWidth = 76;
// Text starts one cell in from the frame and keeps one cell clear before it.
constexpr std::size_t kLineMax = kDialogWidth - 4;

constexpr std::uint8_t kInfoAttr = kWhiteOnBlue;
constexpr std::uint8_t kInfoBorderAttr = kYellowOnBlue;
constexpr std::uint8_t kFaultAttr = 0x4F;        // white on red
constexpr std::uint8_t kFaultBorderAttr = 0x4E;  // yellow on red

// The file name: a label, then the field, on the middle row of its window.
constexpr std::string_view kNameLabel = "File name: ";
constexpr int kNameRow = 2;
constexpr int kNameColumn = 2 + static_cast<int>(kNameLabel.size());
constexpr int kNameWidth = 52;
constexpr int kNameForeground = 15;  // white on black: the field stands out
constexpr int kNameBackground = 0;

constexpr std::string_view kRetrieveTitle = " Retrieve File ";
constexpr std::string_view kSaveTitle = " Save File ";
constexpr std::string_view kPrintTitle = " Print File ";

// Puts the cursor shape back as the command found it, however it ends.
class CursorKept {
 public:
  CursorKept() : shape_(platform::ReadCursorShape()) {}
  ~CursorKept() { platform::SetCursorShape(shape_); }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  platform::CursorShape shape_;
};

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line cut to the dialog's width, the cut shown.
std::string Fit(std::string line) {
  if (line.size() > kLineMax) line = line.substr(0, kLineMax - 3) + "...";
  return line;
}

// `text` as lines of at most kLineMax, broken at blanks: a long message,
// such as a refused figure's with its text, is read whole.
std::vector<std::string> Wrapped(std::string_view text) {
  std::vector<std::string> lines;
  while (text.size() > kLineMax) {
    const std::size_t cut = text.rfind(' ', kLineMax);
    if (cut == std::string_view::npos || cut == 0) break;  // one long word: Fit cuts it
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  lines.emplace_back(text);
  return lines;
}

// A framed window of `lines`, with a blank row above and below them, and
// `bottom` on its lower border. Waits for one key and returns it.
std::uint8_t ShowDialog(std::string_view title, const std::vector<std::string>& lines,
                        std::string_view bottom, std::uint8_t attr, std::uint8_t borderAttr) {
  const int height = static_cast<int>(lines.size()) + 4;
  winkit::OpenWindow(
      {.top = kDialogTop, .left = kDialogLeft, .height = height, .width = kDialogWidth},
      {.fillAttr = attr, .borderAttr = borderAttr, .borderStyle = 1});
  winkit::WindowTitle(2, borderAttr, title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    winkit::WriteInWindow(2 + static_cast<int>(i), 2, Fit(lines[i]));
  }
  winkit::CenterInWindow(height - 1, bottom);
  const std::uint8_t key = platform::GetWholeKey().character;
  winkit::CloseWindow();
  return key;
}

void ShowInfo(std::string_view title, const std::vector<std::string>& lines) {
  ShowDialog(title, lines, kKeyPrompt, kInfoAttr, kInfoBorderAttr);
}

void ShowFault(std::string_view title, const std::vector<std::string>& lines) {
  ShowDialog(title, lines, kKeyPrompt, kFaultAttr, kFaultBorderAttr);
}

bool AskYes(std::string_view title, const std::vector<std::string>& lines) {
  const std::uint8_t key =
      ShowDialog(title, lines, " y: yes   any other key: no ", kInfoAttr, kInfoBorderAttr);
  return key == 'y' || key == 'Y';
}

// Asks for a file name, offering `offered`. Returns the name without its
// leading and trailing blanks, or nothing when the user pressed Esc or left
// the name blank.
std::optional<std::string> AskFileName(std::string_view title, const std::string& offered) {
  winkit::OpenWindow({.top = kDialogTop, .left = kDialogLeft, .height = 5, .width = kDialogWidth},
                     {.fillAttr = kInfoAttr, .borderAttr = kInfoBorderAttr, .borderStyle = 1});
  winkit::WindowTitle(2, kInfoBorderAttr, title);
  winkit::CenterInWindow(4, " Enter: accept   Esc: cancel ");
  platform::MoveCursor(2, kNameRow);
  platform::WriteText(kNameLabel);

  const std::optional<std::string> name =
      EditNameField(kNameColumn, kNameRow, kNameWidth, kNameForeground, kNameBackground, offered);
  winkit::CloseWindow();

  if (!name) return std::nullopt;
  const std::string_view trimmed = TrimBlanks(*name);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The path for a name the user typed, or nothing (after saying why) when it
// names the home directory and there is none.
std::optional<std::string> PathFor(std::string_view title, std::string_view verb,
                                   const std::string& name) {
  auto path = platform::ResolveUserPath(name, platform::HomeDirectory());
  if (!path) {
    ShowFault(title,
              {"Could not " + std::string(verb) + " " + name, "the home directory is not known"});
  }
  return path;
}

// Writes `contents` to the file the user names, asking first before an
// existing file is replaced (also one that appears while it is written),
// and tells the user how it went; true when the file was written.
bool WriteUserFile(std::string_view title, std::string_view verb, const std::string& offered,
                   const std::function<std::string()>& contents, std::string_view doneText) {
  const auto name = AskFileName(title, offered);
  if (!name) return false;
  const auto path = PathFor(title, verb, *name);
  if (!path) return false;
  const std::string text = contents();
  using Result = platform::WriteOutcome::Result;
  platform::WriteOutcome outcome =
      platform::WriteFileAtomically(*path, text, platform::IfExists::kKeep);
  while (outcome.result == Result::kExists) {
    if (!AskYes(title, {*name + " already exists.", "Replace it? (y/n)"})) return false;
    outcome = platform::WriteFileAtomically(*path, text, platform::IfExists::kReplace);
  }
  if (outcome.result == Result::kFailed) {
    ShowFault(title, {"Could not " + std::string(verb) + " " + *name, outcome.error});
    return false;
  }
  ShowInfo(title, {std::string(doneText) + *name});
  return true;
}

std::string OfferedName(std::string_view suffix, std::string_view fallback) {
  return analysis::CompanyStored ? DefaultFileName(analysis::Company.Ticker, suffix, fallback)
                                 : std::string(fallback);
}

// Runs `draw` in a full-screen window like Enter Data's, on the black page
// the report is drawn on after the input screens, then closes the window.
void InReportWindow(const std::function<void()>& draw) {
  winkit::OpenWindow(winkit::kWholeScreen,
                     {.fillAttr = 0x0F, .borderAttr = 0x0F, .borderStyle = 1});
  platform::SetForeground(7);
  platform::SetBackground(0);
  draw();
  winkit::CloseWindow();
}

}  // namespace

std::string DefaultFileName(std::string_view ticker, std::string_view suffix,
                            std::string_view fallback) {
  const std::string_view trimmed = TrimBlanks(ticker);
  if (trimmed.empty()) return std::string(fallback);
  std::string name;
  for (unsigned char c : trimmed) {
    const bool kept = (c < 0x80 && std::isalnum(c)) || c == '.' || c == '-' || c == '_';
    name += kept ? static_cast<char>(std::tolower(c)) : '_';
  }
  return name + std::string(suffix);
}

void RetrieveFileCommand() {
  CursorKept cursor;
  const auto name = AskFileName(kRetrieveTitle, OfferedName(".qmk", "company.qmk"));
  if (!name) return;
  const auto path = PathFor(kRetrieveTitle, "retrieve", *name);
  if (!path) return;
  const analysis::CompanyFileOutcome file = analysis::ReadCompanyFile(*path);
  if (!file.texts) {
    std::vector<std::string> lines = Wrapped(file.error);
    lines.insert(lines.begin(), "Could not retrieve " + *name);
    ShowFault(kRetrieveTitle, lines);
    return;
  }
  analysis::StoreCompany(*file.texts);
  analysis::CompanyUnsaved = false;
  InReportWindow([] { analysis::ShowReport(analysis::Company); });
}

void SaveFileCommand() {
  CursorKept cursor;
  if (!analysis::CompanyStored) {
    ShowInfo(kSaveTitle, {"There is nothing to save: no data was entered yet."});
    return;
  }
  // A screen left with Esc is not checked; a file Retrieve File would
  // refuse is not written.
  if (const auto fault = analysis::FigureTextFault(analysis::CompanyTexts)) {
    std::vector<std::string> lines = Wrapped(*fault);
    lines.insert(lines.begin(), "Could not save the company: a figure is not a number");
    ShowFault(kSaveTitle, lines);
    return;
  }
  const bool saved = WriteUserFile(
      kSaveTitle, "save", OfferedName(".qmk", "company.qmk"),
      [] { return analysis::CompanyFileText(analysis::CompanyTexts); },
      "The company was saved to ");
  if (saved) analysis::CompanyUnsaved = false;
}

void PrintFileCommand() {
  CursorKept cursor;
  if (!analysis::CompanyStored) {
    ShowInfo(kPrintTitle, {"There is nothing to print: no data was entered yet."});
    return;
  }
  WriteUserFile(
      kPrintTitle, "print to", OfferedName("-report.txt", "report.txt"),
      [] { return analysis::PrintedReport(analysis::CompanyTexts, analysis::PrintDate()); },
      "The report was printed to ");
}

}  // namespace quillmark::shell
