// The bash completion script as bash runs it: sourced into a plain bash, its
// function called with the words of a command line as bash hands them over,
// its answer read from COMPREPLY. It asks the built program for what it
// offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_pane.h"
#include "support/scratch_files.h"
#include "support/tmux_session.h"

namespace quillmark::testing {
namespace {

const std::string kScript = std::string(QUILLMARK_TEST_DATA) + "/../../completion/quillmark.bash";

// What bash prints for `script`, run after the completion script is sourced.
std::string Bash(const std::string& script) {
  const std::string command = "bash --norc --noprofile -c " +
                              ShellQuote("source " + ShellQuote(kScript) + " && " + script) +
                              " 2>&1";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
    out.append(buffer, n);
  }
  return out;
}

// COMPREPLY for the command line `words` (the last the word being
// completed) after the program's word as typed, sorted, one a line;
// `prelude` runs first.
std::vector<std::string> Completions(const std::vector<std::string>& words,
                                     const std::string& program = ShellQuote(BuiltProgram()),
                                     const std::string& prelude = "") {
  std::string array = program;
  for (const std::string& word : words) array += " " + ShellQuote(word);
  std::istringstream out(Bash(prelude + "COMP_WORDS=(" + array +
                              "); COMP_CWORD=" + std::to_string(words.size()) +
                              "; _quillmark; printf '%s\\n' \"${COMPREPLY[@]}\""));
  std::vector<std::string> replies;
  for (std::string line; std::getline(out, line);) {
    if (!line.empty()) replies.push_back(line);
  }
  std::sort(replies.begin(), replies.end());
  return replies;
}

TEST(BashCompletion, IsBoundToTheProgram) {
  EXPECT_EQ(Bash("complete -p quillmark"), "complete -F _quillmark quillmark\n");
}

TEST(BashCompletion, CommandsOptionsValuesFiguresAndFiles) {
  ScratchDirectory dir;
  WriteWhole(dir.File("acme.qmk"), "{}");
  WriteWhole(dir.File("notes.txt"), "");
  ASSERT_EQ(Bash("mkdir " + ShellQuote(dir.File("older"))), "");
  const std::string d = dir.path() + "/";
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> replies;
  } cases[] = {
      {{""}, {"compare", "figures", "help", "history", "import", "report"}},
      {{"co"}, {"compare"}},
      {{d}, {d + "acme.qmk", d + "older"}},  // a company file to open
      {{"-"}, {"--help", "--version"}},
      {{"help", ""}, {"compare", "figures", "help", "history", "import", "report"}},
      {{"report", "--"},
       {"--files-from", "--format", "--help", "--latest", "--null", "--output", "--recursive",
        "--sort", "--top", "--where"}},
      {{"compare", "--files-from", d + "n"}, {d + "notes.txt"}},
      {{"report", "--format", ""}, {"csv", "json", "sqlite", "text"}},
      {{"report", "-f", "j"}, {"json"}},
      {{"report", "--format", "=", "c"}, {"csv"}},  // --format=c
      {{"compare", "--color", "a"}, {"always", "auto"}},
      {{"import", "--from", ""}, {"companyfacts", "csv"}},
      {{"compare", "--width", ""}, {}},
      {{"report", "--sort", "-ro"}, {"-roa", "-roe", "-roi"}},
      {{"compare", "-s", "price_to_e"}, {"price_to_earnings"}},
      {{"report", "--where", "de"}, {"de", "debt_to_equity", "debt_to_total_assets"}},
      // A screen takes the input figures' names too; --figures only figures.
      {{"report", "--where", "stock_p"}, {"stock_price"}},
      {{"compare", "--sort", "-net_"}, {"-net_income", "-net_income_growth"}},
      {{"report", "-W", "cu"},
       {"current_assets", "current_dividend", "current_liabilities", "current_price",
        "current_ratio"}},
      {{"compare", "-F", "stock_p"}, {}},
      {{"import", d}, {d + "acme.qmk", d + "notes.txt", d + "older"}},
      {{"compare", "-F", "price_to_"},
       {"price_to_book_value", "price_to_dividend", "price_to_earnings", "price_to_sales"}},
      {{"compare", "--figures", "pe,ro"}, {"pe,roa", "pe,roe", "pe,roi"}},
      {{"compare", "-w", "60", d}, {d + "acme.qmk", d + "older"}},
      {{"report", "-o", d + "n"}, {d + "notes.txt"}},
      {{"figures", "-"}, {"--help", "--inputs", "--names"}},
      {{"figures", ""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    EXPECT_EQ(Completions(c.words), c.replies);
  }
}

// A program typed from the home folder, ~/bin/quillmark: bash hands the
// word over with its tilde, and runs the program it names.
TEST(BashCompletion, AProgramTypedWithATilde) {
  ScratchDirectory home;
  ASSERT_EQ(Bash("mkdir " + ShellQuote(home.File("bin"))), "");
  std::filesystem::create_symlink(BuiltProgram(), home.File("bin/quillmark"));
  const std::string prelude = "HOME=" + ShellQuote(home.path()) + "; ";
  EXPECT_EQ(Completions({"rep"}, "\\~/bin/quillmark", prelude), std::vector<std::string>{"report"});
  EXPECT_EQ(Completions({"report", "--format", "j"}, "\\~/bin/quillmark", prelude),
            std::vector<std::string>{"json"});
}

}  // namespace
}  // namespace quillmark::testing
