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
#include "base/blanks.h"
#include "base/quoted_name.h"
#include "base/user_files.h"
#include "entry/report_screen.h"
#include "platform/console.h"
#include "platform/cursor_shape.h"
#include "shell/dialogs.h"
#include "shell/name_field.h"
#include "shell/shell_style.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

using base::TrimBlanks;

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
std::string ShownName(std::string_view name) { return base::QuotedName(name); }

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
  const auto path = base::ResolveUserPath(folder, base::HomeDirectory());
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
                     {.fillAttr = kWhiteOnBlue,
                      .borderAttr = kYellowOnBlue,
                      .borderStyle = winkit::kSingleBorder});
  winkit::WindowTitle(2, kYellowOnBlue, title);
  winkit::CenterInWindow(4, list == ListOffer::kOffered
                                ? " Enter: accept   Tab: list   Ctrl+Del: clear   Esc: cancel "
                                : " Enter: accept   Ctrl+Del: clear   Esc: cancel ");
  platform::MoveCursor(2, kNameRow);
  platform::WriteText(kNameLabel);

  NameFieldText name{offered, true};
  NameFieldEnd end = NameFieldEnd::kListAsked;
  for (;;) {
    end = EditNameField({.column = kNameColumn,
                         .row = kNameRow,
                         .width = kNameWidth,
                         .foreground = kNameForeground,
                         .background = kNameBackground},
                        name, list == ListOffer::kOffered);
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
  auto path = base::ResolveUserPath(name, base::HomeDirectory());
  if (!path) {
    ShowFault(title, {"Could not " + std::string(verb) + " " + ShownName(name),
                      "the home directory is not known"});
  }
  return path;
}

// Writes `contents` to the file the user names, asking first before an
// existing file is replaced (also one that appears while it is written),
// and tells the user how it went; the name when the file was written. Any
// answer but "y" to the question goes back to the name field, which holds
// the name asked about.
std::optional<std::string> WriteUserFile(std::string_view title, std::string_view verb,
                                         std::string offered, ListOffer list,
                                         const std::function<std::string()>& contents,
                                         std::string_view doneText) {
  using Result = base::WriteOutcome::Result;
  for (;;) {
    auto name = AskFileName(title, offered, list);
    if (!name) return std::nullopt;
    const auto path = PathFor(title, verb, *name);
    if (!path) return std::nullopt;
    const std::string text = contents();
    base::WriteOutcome outcome = base::WriteFileAtomically(*path, text, base::IfExists::kKeep);
    bool replacing = true;
    while (outcome.result == Result::kExists && replacing) {
      replacing = AskYes(title, {ShownName(*name) + " already exists.", "Replace it? (y/n)"});
      if (replacing) {
        outcome = base::WriteFileAtomically(*path, text, base::IfExists::kReplace);
      }
    }
    if (!replacing) {
      offered = *name;
      continue;
    }
    if (outcome.result == Result::kFailed) {
      ShowFault(title, {"Could not " + std::string(verb) + " " + ShownName(*name), outcome.error});
      return std::nullopt;
    }
    ShowInfo(title, {std::string(doneText) + ShownName(*name)});
    return name;
  }
}

std::string OfferedName(std::string_view suffix, std::string_view fallback) {
  return analysis::CompanyStored ? DefaultFileName(analysis::Company.Ticker, suffix, fallback)
                                 : std::string(fallback);
}

// `name` without the extension of its last part: "data/aapl-2023.qmk" is
// "data/aapl-2023"; a name whose last part starts with its only dot has none.
std::string_view Stem(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t partStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= partStart) return name;
  return name.substr(0, dot);
}

// The name a command offers: the company file's with `fileSuffix` in place of
// its extension ("" keeps the name whole), or for a company never saved one
// made from the ticker with `suffix`, or `fallback`.
std::string OfferedFor(std::string_view fileSuffix, std::string_view suffix,
                       std::string_view fallback) {
  const std::string& file = analysis::CompanyFileName;
  if (!file.empty()) {
    std::string offered =
        fileSuffix.empty() ? file : std::string(Stem(file)) + std::string(fileSuffix);
    if (!FieldRefuses(offered)) return offered;
  }
  return OfferedName(suffix, fallback);
}

// Runs `draw` in a full-screen window like Enter Data's, on the black page
// the report is drawn on after the input screens, then closes the window.
void InReportWindow(const std::function<void()>& draw) {
  winkit::OpenWindow(winkit::kWholeScreen, {.fillAttr = winkit::kWhiteOnBlack,
                                            .borderAttr = winkit::kWhiteOnBlack,
                                            .borderStyle = winkit::kSingleBorder});
  platform::SetForeground(winkit::kLightGrey);
  platform::SetBackground(winkit::kBlack);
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
      AskFileName(kRetrieveTitle, OfferedFor("", ".qmk", "company.qmk"), ListOffer::kOffered);
  if (!name) return;
  RetrieveCompanyFile(*name);
}

void RetrieveCompanyFile(const std::string& name) {
  const auto path = PathFor(kRetrieveTitle, "retrieve", name);
  if (!path) return;
  const analysis::CompanyFileOutcome file = analysis::ReadCompanyFile(*path);
  if (!file.texts) {
    std::vector<std::string> lines = Wrapped(file.error);
    lines.insert(lines.begin(), "Could not retrieve " + ShownName(name));
    ShowFault(kRetrieveTitle, lines);
    return;
  }
  analysis::CompanyRetrieved(*file.texts, name, file.origin);
  InReportWindow([] {
    entry::ShowReport(analysis::Company, analysis::BlankFigureTexts(analysis::CompanyTexts));
  });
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
  const auto saved = WriteUserFile(
      kSaveTitle, "save", OfferedFor("", ".qmk", "company.qmk"), ListOffer::kOffered,
      [] { return analysis::CompanyFileText(analysis::CompanyTexts, analysis::CompanyFrom); },
      "The company was saved to ");
  if (saved) analysis::CompanySaved(*saved);
}

void PrintFileCommand() {
  CursorKept cursor;
  if (!analysis::CompanyStored) {
    ShowInfo(kPrintTitle, {"There is nothing to print: no data was entered yet."});
    return;
  }
  WriteUserFile(
      kPrintTitle, "print to", OfferedFor("-report.txt", "-report.txt", "report.txt"),
      ListOffer::kNone,
      [] {
        return analysis::PrintedReport(analysis::CompanyTexts, analysis::CompanyFrom,
                                       analysis::PrintDate());
      },
      "The report was printed to ");
}

}  // namespace quillmark::shell
