#include "shell/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "analysis/company_file.h"
#include "base/utf8.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "shell/shell_style.h"
#include "winkit/field_look.h"
#include "winkit/window_stack.h"

namespace quillmark::shell {
namespace {

// Text starts one cell in from the frame and keeps one cell clear before it.
constexpr std::size_t kLineMax = kDialogWidth - 4;

constexpr std::uint8_t kInfoAttr = kWhiteOnBlue;
constexpr std::uint8_t kInfoBorderAttr = kYellowOnBlue;
constexpr std::uint8_t kFaultAttr = winkit::kWhiteOnRed;
constexpr std::uint8_t kFaultBorderAttr = winkit::kYellowOnRed;

constexpr int kQuestionTop = 11;
constexpr int kQuestionHeight = 5;

bool IsYes(std::uint8_t key) { return key == 'y' || key == 'Y'; }
bool IsPrintable(std::uint8_t key) { return key >= ' ' && key < 127; }

// `text` cut to `width` characters, the cut shown.
std::string Fit(std::string text, std::size_t width) {
  if (text.size() > width) text = text.substr(0, width - 3) + "...";
  return text;
}

// A framed window of `lines`, with a blank row above and below them, and
// `bottom` on its lower border. Waits for one key and returns it.
std::uint8_t ShowDialog(std::string_view title, const std::vector<std::string>& lines,
                        std::string_view bottom, std::uint8_t attr, std::uint8_t borderAttr) {
  const int height = static_cast<int>(lines.size()) + 4;
  winkit::OpenWindow(
      {.top = kDialogTop, .left = kDialogLeft, .height = height, .width = kDialogWidth},
      {.fillAttr = attr, .borderAttr = borderAttr, .borderStyle = winkit::kSingleBorder});
  winkit::WindowTitle(2, borderAttr, title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    winkit::WriteInWindow(2 + static_cast<int>(i), 2, Fit(lines[i], kLineMax));
  }
  winkit::CenterInWindow(height - 1, bottom);
  const std::uint8_t key = platform::GetWholeKey().character;
  winkit::CloseWindow();
  return key;
}

}  // namespace

std::vector<std::string> Wrapped(std::string_view text) {
  std::vector<std::string> lines;
  while (text.size() > kLineMax) {
    const std::size_t cut = text.rfind(' ', kLineMax);
    if (cut == std::string_view::npos || cut == 0) break;  // one long word: it is cut
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  lines.emplace_back(text);
  return lines;
}

void ShowInfo(std::string_view title, const std::vector<std::string>& lines) {
  ShowDialog(title, lines, kKeyPrompt, kInfoAttr, kInfoBorderAttr);
}

void ShowFault(std::string_view title, const std::vector<std::string>& lines) {
  ShowDialog(title, lines, kKeyPrompt, kFaultAttr, kFaultBorderAttr);
}

bool AskYes(std::string_view title, const std::vector<std::string>& lines) {
  return IsYes(
      ShowDialog(title, lines, " y: yes   any other key: no ", kInfoAttr, kInfoBorderAttr));
}

Answer AskQuestion(std::string_view question) {
  const int width = static_cast<int>(question.size()) + 4;
  winkit::OpenWindow({.top = kQuestionTop,
                      .left = (platform::kScreenColumns - width) / 2 + 1,
                      .height = kQuestionHeight,
                      .width = width},
                     {.fillAttr = kWhiteOnBlue,
                      .borderAttr = kYellowOnBlue,
                      .borderStyle = winkit::kSingleBorder});
  winkit::WriteInWindow(2, 2, question);
  const std::uint8_t key = platform::GetWholeKey().character;
  winkit::CloseWindow();
  if (IsYes(key)) return Answer::kYes;
  return key == platform::key::kEsc ? Answer::kBack : Answer::kNo;
}

namespace {

// The file list's window, its columns (window-relative) and its rows: a
// heading, the files, and a line saying where the highlight is.
constexpr winkit::Rect kListBox{.top = 3, .left = 3, .height = 21, .width = 76};
constexpr int kNameColumn = 2, kNameWidth = 26;
constexpr int kCompanyColumn = 29, kCompanyWidth = 20;
constexpr int kTickerColumn = 50, kTickerWidth = 6;
constexpr int kDateColumn = 57, kDateWidth = 8;
constexpr int kInterior = kListBox.width - 2;
constexpr int kFaultWidth = kInterior - kCompanyColumn;  // to the frame less one cell
constexpr int kHeadingRow = 1;
constexpr int kFirstFileRow = 2;
constexpr int kFileRows = 17;
constexpr int kStatusRow = kFirstFileRow + kFileRows;
constexpr std::uint8_t kHighlightAttr = winkit::kBlackOnGrey;

constexpr std::string_view kCompanySuffix = ".qmk";

// One listed file, described when its row first comes into view.
struct ListedFile {
  std::string name;
  std::optional<std::string> description;  // company and date, or why not
};

struct Listing {
  std::vector<ListedFile> files;
  bool cut = false;   // the folder holds more names than were listed
  std::string error;  // why the folder could not be read, when it could not
};

Listing ListFolder(const std::string& folder) {
  Listing listing;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
  if (error) {
    listing.error = error.message();
    return listing;
  }
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) break;
    std::string name = entries->path().filename().string();
    if (!name.ends_with(kCompanySuffix)) continue;
    if (listing.files.size() == kMostListedFiles) {
      listing.cut = true;
      break;
    }
    listing.files.push_back({std::move(name), std::nullopt});
  }
  std::sort(listing.files.begin(), listing.files.end(),
            [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
  return listing;
}

// Reads the file once: its company name, ticker and data date in their
// columns, or why it cannot be read.
const std::string& Describe(const std::string& folder, ListedFile& file) {
  if (!file.description) {
    const std::string path = folder.empty() ? file.name : folder + "/" + file.name;
    const analysis::CompanyFileOutcome read = analysis::ReadCompanyFile(path);
    if (read.texts) {
      std::string columns = Fit(base::ScreenText((*read.texts)[0]), kCompanyWidth);
      columns.resize(kTickerColumn - kCompanyColumn, ' ');
      columns += Fit((*read.texts)[1], kTickerWidth);
      columns.resize(kDateColumn - kCompanyColumn, ' ');
      file.description = columns + Fit((*read.texts)[2], kDateWidth);
    } else {
      file.description = Fit("unreadable: " + read.error, kFaultWidth);
    }
  }
  return *file.description;
}

// The state of one ChooseCompanyFile call.
class FileList {
 public:
  explicit FileList(const std::string& folder) : folder_(folder), listing_(ListFolder(folder)) {}

  bool empty() const { return listing_.files.empty(); }
  const std::string& Chosen() const {
    return listing_.files[static_cast<std::size_t>(chosen_)].name;
  }

  void Draw() {
    for (int i = 0; i < kFileRows; ++i) DrawRow(i);
    std::string status;
    if (!listing_.error.empty()) {
      status = "The folder cannot be read: " + listing_.error;
    } else if (empty()) {
      status = "There are no company files (*.qmk) in this folder.";
    } else {
      status = "File " + std::to_string(chosen_ + 1) + " of " + std::to_string(Count());
      if (listing_.cut) status += ", the first names found: the folder holds more";
      if (!typed_.empty()) status += "   Find: " + typed_;
    }
    std::string line = Fit(" " + status, kInterior);
    line.resize(kInterior, ' ');  // over all of a longer status before it
    WriteAt(kStatusRow, 1, line, kWhiteOnBlue);
  }

  // Moves the highlight by `step` rows, or to the first or last, keeping it
  // in view; what was typed to find a name is forgotten.
  void Move(int step) {
    typed_.clear();
    Highlight(chosen_ + step);
  }

  // Adds `c` to what is typed to find a name and highlights the first name
  // that starts with it, without regard to case; a character that would leave
  // no such name is not added.
  void TypeAhead(char c) {
    const std::optional<int> found = FirstStartingWith(typed_ + c);
    if (!found) return;
    typed_ += c;
    Highlight(*found);
  }
  // Takes back the last character typed, and highlights the first name that
  // starts with what is left.
  void TypeBack() {
    if (typed_.empty()) return;
    typed_.pop_back();
    if (const std::optional<int> found = FirstStartingWith(typed_); found && !typed_.empty()) {
      Highlight(*found);
    }
  }

 private:
  int Count() const { return static_cast<int>(listing_.files.size()); }

  void Highlight(int index) {
    chosen_ = std::clamp(index, 0, std::max(Count() - 1, 0));
    if (chosen_ < firstShown_) firstShown_ = chosen_;
    if (chosen_ >= firstShown_ + kFileRows) firstShown_ = chosen_ - kFileRows + 1;
  }

  std::optional<int> FirstStartingWith(std::string_view start) const {
    const auto startsWith = [start](const ListedFile& file) {
      return file.name.size() >= start.size() &&
             std::equal(start.begin(), start.end(), file.name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
             });
    };
    const auto found = std::find_if(listing_.files.begin(), listing_.files.end(), startsWith);
    if (found == listing_.files.end()) return std::nullopt;
    return static_cast<int>(found - listing_.files.begin());
  }

  static void WriteAt(int row, int column, const std::string& text, std::uint8_t attr) {
    winkit::WriteDirect(kListBox.top + row, kListBox.left + column, text, attr);
  }

  void DrawRow(int i) {
    const int index = firstShown_ + i;
    std::string line(kInterior, ' ');
    if (index < Count()) {
      ListedFile& file = listing_.files[static_cast<std::size_t>(index)];
      const std::string name = Fit(file.name, kNameWidth);
      line.replace(kNameColumn - 1, name.size(), name);
      const std::string& description = Describe(folder_, file);
      line.replace(kCompanyColumn - 1, description.size(), description);
    }
    WriteAt(kFirstFileRow + i, 1, line,
            index == chosen_ && index < Count() ? kHighlightAttr : kWhiteOnBlue);
  }

  std::string folder_;
  Listing listing_;
  int chosen_ = 0;
  int firstShown_ = 0;
  std::string typed_;  // typed to find a name
};

}  // namespace

std::optional<std::string> ChooseCompanyFile(const std::string& folder) {
  FileList list(folder);
  winkit::OpenWindow(kListBox, {.fillAttr = kWhiteOnBlue,
                                .borderAttr = kYellowOnBlue,
                                .borderStyle = winkit::kSingleBorder});
  winkit::WindowTitle(2, kYellowOnBlue, " Company Files ");
  winkit::WriteDirect(kListBox.top + kHeadingRow, kListBox.left + kNameColumn, "File",
                      kYellowOnBlue);
  winkit::WriteDirect(kListBox.top + kHeadingRow, kListBox.left + kCompanyColumn, "Company",
                      kYellowOnBlue);
  winkit::WriteDirect(kListBox.top + kHeadingRow, kListBox.left + kTickerColumn, "Ticker",
                      kYellowOnBlue);
  winkit::WriteDirect(kListBox.top + kHeadingRow, kListBox.left + kDateColumn, "Date",
                      kYellowOnBlue);
  winkit::CenterInWindow(kListBox.height - 1,
                         list.empty() ? " Enter or Esc: back " : " Enter: choose   Esc: back ");
  winkit::HideCursor();
  std::optional<std::string> chosen;
  for (bool done = false; !done;) {
    list.Draw();
    const platform::KeyPress key = platform::GetWholeKey();
    switch (key.character) {
      case platform::key::kEnter:
        if (!list.empty()) chosen = list.Chosen();
        done = true;
        break;
      case platform::key::kEsc: done = true; break;
      case platform::key::kBackspace: list.TypeBack(); break;
      case 0:
        switch (key.scanCode) {
          case platform::scan::kUp: list.Move(-1); break;
          case platform::scan::kDown: list.Move(1); break;
          case platform::scan::kPgUp: list.Move(-kFileRows); break;
          case platform::scan::kPgDn: list.Move(kFileRows); break;
          case platform::scan::kHome: list.Move(-static_cast<int>(kMostListedFiles)); break;
          case platform::scan::kEnd: list.Move(static_cast<int>(kMostListedFiles)); break;
          default: break;
        }
        break;
      default:
        if (IsPrintable(key.character)) list.TypeAhead(static_cast<char>(key.character));
        break;
    }
  }
  winkit::CloseWindow();
  return chosen;
}

}  // namespace quillmark::shell
