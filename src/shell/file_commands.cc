#include "shell/file_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "analysis/printed_report.h"
#include "analysis/report.h"
#include "platform/blanks.h"
#include "platform/console.h"
#include "platform/cursor_shape.h"
#include "platform/quoted_name.h"
#include "platform/user_files.h"
#include "shell/dialogs.h"
#include "shell/name_field.h"
#include "shell/shell_style.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

using platform::TrimBlanks;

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

// Whether a name window offers the list of company files.
enum class ListOffer { kOffered, kNone };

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

// A file's name as the messages show it.
std::string ShownName(std::string_view name) { return platform::QuotedName(name); }

// The folder part of a typed name, up to its last "/"; empty for a bare name.
std::string FolderPart(std::string_view name) {
  const auto slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

// Why the field cannot hold `name`, when it cannot: it holds what a user can
// type and no more.
std::optional<std::string> FieldRefuses(std::string_view name) {
  if (name.size() > kNameFieldMax) {
    return "it is longer than " + std::to_string(kNameFieldMax) + " characters";
  }
  if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 32 || c == 127; })) {
    return "it holds a control character";
  }
  return std::nullopt;
}

// The list of the company files in the folder the field names, or in the
// working directory; the chosen file replaces the field's text.
void ChooseIntoField(std::string_view title, NameFieldText& name) {
  const std::string folder = FolderPart(TrimBlanks(name.text));
  const auto path = platform::ResolveUserPath(folder, platform::HomeDirectory());
  const auto chosen = ChooseCompanyFile(path.value_or(folder));
  if (!chosen) return;
  const std::string named = folder + *chosen;
  if (const auto refused = FieldRefuses(named)) {
    ShowFault(title, {"The name of that file cannot go into the field:", *refused});
    return;
  }
  name = {named, false};
}

// Asks for a file name, suggesting `offered`. Returns the name without its
// leading and trailing blanks, or nothing when the user pressed Esc or left
// the name blank.
std::optional<std::string> AskFileName(std::string_view title, const std::string& offered,
                                       ListOffer list) {
  winkit::OpenWindow({.top = kDialogTop, .left = kDialogLeft, .height = 5, .width = kDialogWidth},
                     {.fillAttr = kWhiteOnBlue, .borderAttr = kYellowOnBlue, .borderStyle = 1});
  winkit::WindowTitle(2, kYellowOnBlue, title);
  winkit::CenterInWindow(4, list == ListOffer::kOffered
                                ? " Enter: accept   Tab: list   Ctrl+Del: clear   Esc: cancel "
                                : " Enter: accept   Ctrl+Del: clear   Esc: cancel ");
  platform::MoveCursor(2, kNameRow);
  platform::WriteText(kNameLabel);

  NameFieldText name{offered, true};
  NameFieldEnd end = NameFieldEnd::kListAsked;
  for (;;) {
    end = EditNameField(kNameColumn, kNameRow, kNameWidth, kNameForeground, kNameBackground, name,
                        list == ListOffer::kOffered);
    if (end != NameFieldEnd::kListAsked) break;
    ChooseIntoField(title, name);
  }
  winkit::CloseWindow();

  if (end == NameFieldEnd::kCancelled) return std::nullopt;
  const std::string_view trimmed = TrimBlanks(name.text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The path for a name the user typed, or nothing (after saying why) when it
// names the home directory and there is none.
std::optional<std::string> PathFor(std::string_view title, std::string_view verb,
                                   const std::string& name) {
  auto path = platform::ResolveUserPath(name, platform::HomeDirectory());
  if (!path) {
    ShowFault(title, {"Could not " + std::string(verb) + " " + ShownName(name),
                      "the home directory is not known"});
  }
  return path;
}

// Writes `contents` to the file the user names, asking first before an
// existing file is replaced (also one that appears while it is written),
// and tells the user how it went; true when the file was written.
bool WriteUserFile(std::string_view title, std::string_view verb, const std::string& offered,
                   ListOffer list, const std::function<std::string()>& contents,
                   std::string_view doneText) {
  const auto name = AskFileName(title, offered, list);
  if (!name) return false;
  const auto path = PathFor(title, verb, *name);
  if (!path) return false;
  const std::string text = contents();
  using Result = platform::WriteOutcome::Result;
  platform::WriteOutcome outcome =
      platform::WriteFileAtomically(*path, text, platform::IfExists::kKeep);
  while (outcome.result == Result::kExists) {
    if (!AskYes(title, {ShownName(*name) + " already exists.", "Replace it? (y/n)"})) return false;
    outcome = platform::WriteFileAtomically(*path, text, platform::IfExists::kReplace);
  }
  if (outcome.result == Result::kFailed) {
    ShowFault(title, {"Could not " + std::string(verb) + " " + ShownName(*name), outcome.error});
    return false;
  }
  ShowInfo(title, {std::string(doneText) + ShownName(*name)});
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
  const auto name =
      AskFileName(kRetrieveTitle, OfferedName(".qmk", "company.qmk"), ListOffer::kOffered);
  if (!name) return;
  const auto path = PathFor(kRetrieveTitle, "retrieve", *name);
  if (!path) return;
  const analysis::CompanyFileOutcome file = analysis::ReadCompanyFile(*path);
  if (!file.texts) {
    std::vector<std::string> lines = Wrapped(file.error);
    lines.insert(lines.begin(), "Could not retrieve " + ShownName(*name));
    ShowFault(kRetrieveTitle, lines);
    return;
  }
  analysis::CompanyRetrieved(*file.texts, file.origin);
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
      kSaveTitle, "save", OfferedName(".qmk", "company.qmk"), ListOffer::kOffered,
      [] { return analysis::CompanyFileText(analysis::CompanyTexts, analysis::CompanyFrom); },
      "The company was saved to ");
  if (saved) analysis::CompanySaved();
}

void PrintFileCommand() {
  CursorKept cursor;
  if (!analysis::CompanyStored) {
    ShowInfo(kPrintTitle, {"There is nothing to print: no data was entered yet."});
    return;
  }
  WriteUserFile(
      kPrintTitle, "print to", OfferedName("-report.txt", "report.txt"), ListOffer::kNone,
      [] {
        return analysis::PrintedReport(analysis::CompanyTexts, analysis::CompanyFrom,
                                       analysis::PrintDate());
      },
      "The report was printed to ");
}

}  // namespace quillmark::shell
