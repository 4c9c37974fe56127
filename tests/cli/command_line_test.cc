// The command line as a script meets it: the built program run with
// arguments, its standard output, standard error and exit code, against the
// company files and expected outputs in tests/data.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/company_file.h"
#include "cli/command_line.h"
#include "support/command_run.h"
#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

const std::string kData = QUILLMARK_TEST_DATA;

std::string Company(const std::string& name) { return kData + "/companies/" + name; }
std::string Expected(const std::string& name) { return ReadWhole(kData + "/reports/" + name); }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// `text` with the company files' folder taken out of the names, as the
// expected exports name them.
std::string WithoutFolder(std::string text) {
  const std::string folder = kData + "/companies/";
  for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
    text.erase(at, folder.size());
  return text;
}

// The program's usage lists every command; each command's own help, asked
// for either way, is its usage and options.
TEST(CommandLine, HelpIsTheUsageOnStandardOutput) {
  const std::string program = Quillmark({"--help"}).out;
  EXPECT_EQ(FirstLine(program), "usage: quillmark");
  for (const char* synopsis :
       {"quillmark report [--format FORMAT] [-o FILE] [SCREEN] FILE.qmk...",
        "quillmark compare [--figures LIST]", "quillmark figures [--names | --inputs]",
        "quillmark help [COMMAND]"}) {
    EXPECT_NE(program.find(synopsis), std::string::npos) << synopsis;
  }
  const struct {
    std::vector<std::string> arguments;
    std::string firstLine;
    const char* option;  // one the text explains
  } cases[] = {
      {{"-h"}, "usage: quillmark", "--version"},
      {{"help"}, "usage: quillmark", "--version"},
      {{"report", "--help"},
       "usage: quillmark report [--format FORMAT] [-o FILE] [SCREEN] FILE.qmk...",
       "  -o, --output FILE "},
      {{"help", "report"},
       "usage: quillmark report [--format FORMAT] [-o FILE] [SCREEN] FILE.qmk...",
       "  -o, --output FILE "},
      {{"compare", "-h"},
       "usage: quillmark compare [--figures LIST] [-w N] [-C WHEN] [SCREEN] FILE.qmk...",
       "  -w, --width N "},
      {{"help", "compare"},
       "usage: quillmark compare [--figures LIST] [-w N] [-C WHEN] [SCREEN] FILE.qmk...",
       "  -w, --width N "},
      {{"figures", "--help"}, "usage: quillmark figures [--names | --inputs]", "  -n, --names "},
      {{"help", "help"}, "usage: quillmark help [COMMAND]", "  -h, --help "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Outcome run = Quillmark(c.arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(FirstLine(run.out), c.firstLine);
    EXPECT_NE(run.out.find(c.option), std::string::npos);
    EXPECT_EQ(run.out == program, c.firstLine == "usage: quillmark");
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

TEST(CommandLine, VersionIsOneLine) {
  for (const char* option : {"--version", "-V"}) {
    const Outcome run = Quillmark({option});
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_EQ(run.out, "quillmark 2.0\n") << option;
    EXPECT_EQ(run.err, "");
  }
}

// Standard output full or closed: one line saying so, exit 1, whatever the
// command wrote.
TEST(CommandLine, OutputThatCannotBeWrittenIsToldAndExitsOne) {
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"--version"},
      {"report", "--help"},
      {"compare", "--help"},
      {"report", Company("example.qmk")},
      {"compare", Company("example.qmk")},
  };
  const struct {
    const char* redirection;
    const char* reason;
  } outputs[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const auto& arguments : commands) {
    for (const auto& output : outputs) {
      SCOPED_TRACE(arguments.front() + " " + arguments.back() + " " + output.redirection);
      ScratchDirectory dir;
      std::string command = ShellQuote(BuiltProgram());
      for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
      command += std::string(" ") + output.redirection + " 2>" + ShellQuote(dir.File("err"));
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(ReadWhole(dir.File("err")),
                std::string("quillmark: cannot write standard output: ") + output.reason + "\n");
    }
  }
}

// One line naming what is wrong, then the usage of the program or of the
// command, on standard error; exit 2.
TEST(CommandLine, UsageErrorsNameTheirCulpritAndExitTwo) {
  const struct {
    std::vector<std::string> arguments;
    const char* line;
    std::vector<std::string> usage;  // the command whose help the line after it points to
  } cases[] = {
      {{"--bogus"}, "quillmark: unknown option '--bogus'", {}},
      {{"-x"}, "quillmark: unknown option '-x'", {}},
      {{"stray"}, "quillmark: unknown command 'stray'", {}},
      {{"--version", "stray"}, "quillmark: unexpected argument 'stray'", {}},
      {{"help", "stray"}, "quillmark: unknown command 'stray'", {}},
      {{"reprot", Company("example.qmk")},
       "quillmark: unknown command 'reprot' (did you mean 'report'?)",
       {}},
      {{"help", "comapre"}, "quillmark: unknown command 'comapre' (did you mean 'compare'?)", {}},
      {{"figures", "\x1b[2J"}, "quillmark: unexpected argument $'\\033''[2J'", {"figures"}},
      {{"help", "report", "compare"}, "quillmark: unexpected argument 'compare'", {"help"}},
      {{"report", "--bogus", Company("example.qmk")},
       "quillmark: unknown option '--bogus'",
       {"report"}},
      {{"report"}, "quillmark: report: no company file named", {"report"}},
      {{"report", "--format", "xml", Company("example.qmk")},
       "quillmark: unknown format 'xml' (text, csv, json or sqlite)",
       {"report"}},
      {{"report", Company("example.qmk"), "-o"},
       "quillmark: option '-o' needs a value",
       {"report"}},
      {{"report", "--format"}, "quillmark: option '--format' needs a value", {"report"}},
      {{"report", "--help=yes"}, "quillmark: option '--help' takes no value", {"report"}},
      {{"compare"}, "quillmark: compare: no company file named", {"compare"}},
      {{"compare", "--width", "0", Company("example.qmk")},
       "quillmark: invalid width '0'",
       {"compare"}},
      {{"compare", "-w", "80x", Company("example.qmk")},
       "quillmark: invalid width '80x'",
       {"compare"}},
      {{"report", "--format", "\x1b[2J\n", Company("example.qmk")},
       "quillmark: unknown format $'\\033''[2J'$'\\n' (text, csv, json or sqlite)",
       {"report"}},
      {{"\x1b]0;x\a"}, "quillmark: unknown command $'\\033'']0;x'$'\\a'", {}},
      {{"report", "-f", "sqlite", Company("example.qmk")},
       "quillmark: --format sqlite needs -o FILE, a database file",
       {"report"}},
      {{"report", "-f", "sqlite", "-o", "-", Company("example.qmk")},
       "quillmark: --format sqlite needs -o FILE, a database file",
       {"report"}},
      {{"compare", "--color=sometimes", Company("example.qmk")},
       "quillmark: unknown colour choice 'sometimes' (auto, always or never)",
       {"compare"}},
      {{"figures", "pe"}, "quillmark: unexpected argument 'pe'", {"figures"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string command = c.usage.empty() ? "" : c.usage.front() + " ";
    const Outcome run = Quillmark(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, std::string(c.line) + "\nTry 'quillmark " + command +
                           "--help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
}

// One company file as the only argument is the full-screen program's, which
// needs a terminal as it does without arguments.
TEST(CommandLine, OneCompanyFileIsForTheFullScreenProgram) {
  // Not on a terminal, the full-screen program says so, as without arguments.
  const Outcome run = Quillmark({Company("example.qmk")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "quillmark: standard input and output must be a terminal\n");
}

// A screen that cannot be read is one line that shows how to mend it; exit 2.
TEST(CommandLine, ScreeningErrorsAreOneLineAndExitTwo) {
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"report", "--where", "pe => 3", Company("example.qmk")},
       "quillmark: --where 'pe => 3': unknown operator '=>' (<, <=, >, >=, = or !=)"},
      {{"compare", "--sort", "-pee", Company("example.qmk")},
       "quillmark: --sort '-pee': unknown name 'pee' (did you mean price_to_earnings (pe), "
       "price_to_sales (ps) or price_to_dividend (pd)?)"},
      {{"compare", "--top", "0", Company("example.qmk")},
       "quillmark: invalid --top '0' (a whole number above 0)"},
  };
  for (const auto& c : cases) {
    const Outcome run = Quillmark(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    EXPECT_EQ(run.err, std::string(c.line) + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(ReportCommand, WorkedExampleInEveryFormat) {
  const struct {
    std::vector<std::string> format;
    const char* expected;
  } cases[] = {
      {{}, "worked_example.txt"},
      {{"--format", "text"}, "worked_example.txt"},
      {{"--format=csv"}, "worked_example.csv"},
      {{"-f", "json"}, "worked_example.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::string> arguments = {"report"};
    arguments.insert(arguments.end(), c.format.begin(), c.format.end());
    arguments.push_back(Company("example.qmk"));
    const Outcome run = Quillmark(arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WithoutFolder(run.out), Expected(c.expected));
    EXPECT_EQ(run.err, "");
  }
}

// The worked example, a name with a comma and quotes, a company with guarded
// figures and one with a figure beyond the number range.
TEST(ReportCommand, ManyCompaniesInTheOrderGiven) {
  const std::vector<std::string> files = {Company("example.qmk"), Company("comma_quote.qmk"),
                                          Company("guarded.qmk"), Company("overflow.qmk")};
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> arguments = {"report", "--format", format};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const Outcome run = Quillmark(arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WithoutFolder(run.out), Expected(std::string("four_companies.") + format));
    EXPECT_EQ(run.err, "");
  }
}

// A name holding a comma or a double quote is quoted, its quotes doubled.
TEST(ReportCommand, CsvQuotesANameWithACommaOrAQuote) {
  const struct {
    const char* file;
    const char* row;  // how it starts
  } cases[] = {
      {"comma_quote.qmk", "/comma_quote.qmk,\"Barnes, \"\"B\"\" & Co\",BBC,6/30/90,50,"},
      {"quote.qmk", "/quote.qmk,\"\"\"Best\"\" Foods\",BEST,6/30/90,50,"},
  };
  for (const auto& c : cases) {
    const Outcome run = Quillmark({"report", "--format", "csv", Company(c.file)});
    EXPECT_NE(run.out.find(c.row), std::string::npos) << run.out;
  }
}

TEST(ReportCommand, ABadFileIsToldAndTheOthersAreStillReported) {
  const Outcome good =
      Quillmark({"report", "--format", "csv", Company("example.qmk"), Company("guarded.qmk")});
  // A name with control characters would move the cursor or start a line
  // of its own: they are escaped.
  const std::string hostile = "\x1b[2J\x1b]0;x\a\nquillmark: all files read";
  const struct {
    std::string file;
    std::string shown;
    std::string reason;
  } cases[] = {
      {Company("truncated.qmk"), Company("truncated.qmk"), "not valid JSON (error at byte 89)"},
      {Company("missing.qmk"), Company("missing.qmk"), "No such file or directory"},
      {Company(hostile),
       "'" + Company("") + "'$'\\033''[2J'$'\\033'']0;x'$'\\a\\n''quillmark: all files read'",
       "No such file or directory"},
      // A stored figure is checked as a typed one, with the same message.
      {Company("bad_comma.qmk"), Company("bad_comma.qmk"),
       "Gross Income: \"1,250,000,000\" is not a number (no thousands separators)"},
      {Company("bad_character.qmk"), Company("bad_character.qmk"),
       "Income Before Interest & Taxes: \"40x\" is not a number "
       "(a character that is not part of a number)"},
      {Company("bad_blank.qmk"), Company("bad_blank.qmk"),
       "Net Income: \"25 \" is not a number (a blank after the number)"},
      {Company("bad_incomplete.qmk"), Company("bad_incomplete.qmk"),
       "Dividend: \"1e\" is not a number (the number is incomplete)"},
      {Company("bad_range.qmk"), Company("bad_range.qmk"),
       "Stock Price: \"1e64\" is not a number (out of range)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const Outcome run = Quillmark(
        {"report", "--format", "csv", Company("example.qmk"), c.file, Company("guarded.qmk")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quillmark: " + c.shown + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, good.out);
  }
}

TEST(ReportCommand, DashReadsStandardInput) {
  const Outcome run = Quillmark({"report", "-"}, Company("example.qmk"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, Expected("worked_example.txt"));
  const Outcome bad = Quillmark({"report", "-"}, Company("truncated.qmk"));
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "quillmark: standard input: not valid JSON (error at byte 89)\n");
}

// Standard input's name, "-", is no formula: the file column keeps it as it
// is, and the rest of the row is the worked example's.
TEST(ReportCommand, CsvOfStandardInputNamesItAsADash) {
  const Outcome run = Quillmark({"report", "-f", "csv", "-"}, Company("example.qmk"));
  EXPECT_EQ(run.exitCode, 0);
  const std::string expected = Expected("worked_example.csv");
  const std::size_t row = expected.find('\n') + 1;
  const std::string file = "example.qmk";
  ASSERT_EQ(expected.compare(row, file.size(), file), 0);
  EXPECT_EQ(run.out, expected.substr(0, row) + "-" + expected.substr(row + file.size()));
}

// When every file is refused, standard output still gets a whole document
// of no company, one a script's JSON or CSV reader takes; the exit is 1.
TEST(ReportCommand, EveryFileRefusedStillWritesAWholeDocument) {
  const std::string header = FirstLine(Expected("worked_example.csv")) + "\n";
  const struct {
    std::vector<std::string> format;
    std::string out;
  } cases[] = {
      {{"-f", "json"}, "[]\n"},
      {{"-f", "csv"}, header},
      {{"-f", "csv", "-o", "-"}, header},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<std::string> arguments = {"report"};
    arguments.insert(arguments.end(), c.format.begin(), c.format.end());
    arguments.push_back(Company("truncated.qmk"));
    arguments.push_back(Company("missing.qmk"));
    const Outcome run = Quillmark(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "quillmark: " + Company("truncated.qmk") +
                           ": not valid JSON (error at byte 89)\nquillmark: " +
                           Company("missing.qmk") + ": No such file or directory\n");
  }
}

// Format names are not case-sensitive, as figure names are not.
TEST(ReportCommand, FormatNamesInAnyCase) {
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {{"CSV", "worked_example.csv"},
               {"Json", "worked_example.json"},
               {"TEXT", "worked_example.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const Outcome run = Quillmark({"report", "--format", c.format, Company("example.qmk")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WithoutFolder(run.out), Expected(c.expected));
    EXPECT_EQ(run.err, "");
  }
  ScratchDirectory dir;
  const Outcome database =
      Quillmark({"report", "-f", "SQLite", "-o", dir.File("out.db"), Company("example.qmk")});
  EXPECT_EQ(database.exitCode, 0) << database.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("out.db")));
}

// A figure computed from a blank input figure is not available: "n/a", not
// a 0 made from nothing.
TEST(ReportCommand, TextReportSaysNotAvailableForAFigureMadeFromABlank) {
  const Outcome run = Quillmark({"report", "--format", "text", Company("blanks.qmk")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Expected("blanks.txt"));
}

// An imported company's currency and source, in each format.
TEST(ReportCommand, AnImportedCompanysCurrencyAndSource) {
  const std::string file = Company("imported_cny.qmk");
  const Outcome text = Quillmark({"report", file});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("Ticker RMB          Data Date 12/31/23\n Currency CNY\n"
                          " Source: SEC 20-F 0015-24-000001 filed 2024-04-18\n\nInput Figures\n"),
            std::string::npos)
      << text.out;
  const Outcome json = Quillmark({"report", "--format", "json", file});
  EXPECT_NE(json.out.find("\"currency\": \"CNY\","), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"source\": {\"cik\": 1015, \"accession\": \"0015-24-000001\", "
                          "\"form\": \"20-F\", \"filed\": \"2024-04-18\", \"tags\": "
                          "{\"GrossIncome\": \"us-gaap:Revenues\", "),
            std::string::npos)
      << json.out;
  const Outcome csv = Quillmark({"report", "--format", "csv", file});
  EXPECT_NE(
      csv.out.find(",preferred_stock_obligation,currency,period_end,fiscal_year,current_price,"),
      std::string::npos);
  EXPECT_NE(csv.out.find(",61000,,,,,,,,CNY,"), std::string::npos) << csv.out;
}

TEST(ReportCommand, TextReportsAreSeparatedByAFormFeed) {
  const Outcome run = Quillmark({"report", Company("example.qmk"), Company("wide_pe.qmk")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, Expected("worked_example.txt") + "\f" + Expected("wide_pe.txt"));
}

// An output that is one of the company files read, by any name, is refused
// before anything is written: replacing it would lose that company.
TEST(ReportCommand, AnInputIsNeverTheOutput) {
  ScratchDirectory dir;
  const std::string company = ReadWhole(Company("example.qmk"));
  WriteWhole(dir.File("self.qmk"), company);
  ASSERT_EQ(::symlink(dir.File("self.qmk").c_str(), dir.File("link.csv").c_str()), 0);
  for (const std::string& output : {dir.File("self.qmk"), dir.File("link.csv")}) {
    SCOPED_TRACE(output);
    const Outcome run = Quillmark(
        {"report", "-f", "csv", "-o", output, Company("wide_pe.qmk"), dir.File("self.qmk")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "quillmark: cannot write " + output + ": it is one of the company files to report\n");
    EXPECT_EQ(ReadWhole(dir.File("self.qmk")), company);
  }
}

TEST(ReportCommand, OutputFileIsReplacedWhole) {
  ScratchDirectory dir;
  const std::string target = dir.File("figures.csv");
  WriteWhole(target, "an older table\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const Outcome run =
      Quillmark({"report", "--format", "csv", "-o", target, Company("example.qmk")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(WithoutFolder(ReadWhole(target)), Expected("worked_example.csv"));
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  const Outcome refused =
      Quillmark({"report", "-o", dir.File("no/such/dir.txt"), Company("example.qmk")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "quillmark: cannot write " + dir.File("no/such/dir.txt") +
                             ": No such file or directory\n");
}

// A run that reads no company has nothing to put in place: the old file
// stays, and no temporary file is left beside it.
TEST(ReportCommand, NoCompanyReadLeavesTheOutputFileAsItWas) {
  ScratchDirectory dir;
  const std::string target = dir.File("keep.csv");
  for (const char* format : {"csv", "json", "text"}) {
    SCOPED_TRACE(format);
    WriteWhole(target, "an older table\n");
    const Outcome run = Quillmark({"report", "-f", format, "-o", target, Company("missing.qmk")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quillmark: " + Company("missing.qmk") + ": No such file or directory\n");
    EXPECT_EQ(ReadWhole(target), "an older table\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST(ReportCommand, OutputDashIsStandardOutput) {
  const Outcome run = Quillmark({"report", "-f", "csv", "-o", "-", Company("example.qmk")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(WithoutFolder(run.out), Expected("worked_example.csv"));
}

// Under a file-size limit (512 bytes here) smaller than the report, the
// write fails with the system's reason; the old file stays and no temporary
// file is left.
TEST(ReportCommand, AFileSizeLimitIsAnErrorAndTheOldFileStays) {
  ScratchDirectory dir;
  const std::string target = dir.File("report.txt");
  WriteWhole(target, "an older report\n");
  ASSERT_GT(Expected("worked_example.txt").size(), 512u);
  const std::string command = "cd " + ShellQuote(dir.path()) +
                              " && sh -c 'ulimit -f 1; exec \"$0\" \"$@\"' " +
                              ShellQuote(BuiltProgram()) + " report -o report.txt " +
                              ShellQuote(Company("example.qmk")) + " 2>err";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadWhole(dir.File("err")), "quillmark: cannot write report.txt: File too large\n");
  EXPECT_EQ(ReadWhole(target), "an older report\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // and err
}

// The names in `dir`, hidden ones among them.
std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

bool HoldsAHiddenFile(const std::string& dir) {
  for (const std::string& name : Entries(dir)) {
    if (name.starts_with('.')) return true;
  }
  return false;
}

// Starts the program with `arguments` and standard input from `input`, as a
// shell starts a job in the foreground: SIGINT, SIGTERM and SIGHUP at their
// defaults, output to /dev/null.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& input) {
  const pid_t child = fork();
  if (child != 0) return child;
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
  const int in = open(input.c_str(), O_RDONLY);
  const int sink = open("/dev/null", O_WRONLY);
  if (in < 0 || sink < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(sink, STDOUT_FILENO) < 0 ||
      dup2(sink, STDERR_FILENO) < 0)
    _exit(127);
  setenv("SOURCE_DATE_EPOCH", "1798070400", 1);
  const std::string program = BuiltProgram();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Runs the program with `arguments`, its standard input the FIFO `fifo` held
// open without a byte, until a hidden (temporary) file appears in `watched`;
// then sends it `signo` and returns its wait status, or -1 when no temporary
// file appeared in time.
int InterruptedWhileWriting(const std::vector<std::string>& arguments, const std::string& fifo,
                            const std::string& watched, int signo) {
  if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
  const pid_t child = StartProgram(arguments, fifo);  // it opens the FIFO
  const int held = open(fifo.c_str(), O_WRONLY);      // until the program ends
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool writing = false;
  while (!(writing = HoldsAHiddenFile(watched)) && std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  kill(child, writing ? signo : SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(held);
  return writing ? status : -1;
}

// A report broken off while it streams into its file leaves the folder as
// it was, an earlier file whole, and ends by the signal, as a shell reports
// it (128 + the signal's number).
TEST(ReportCommand, ASignalLeavesNoTemporaryFileBehind) {
  const struct {
    const char* format;
    int signo;
  } cases[] = {{"json", SIGINT}, {"csv", SIGTERM}, {"sqlite", SIGINT}, {"text", SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + strsignal(c.signo));
    ScratchDirectory dir;
    const std::string out = dir.File("out");
    std::filesystem::create_directory(out);
    WriteWhole(out + "/earlier", "earlier\n");
    const std::set<std::string> before = Entries(out);
    const int status = InterruptedWhileWriting(
        {"report", "-f", c.format, "-o", out + "/earlier", Company("example.qmk"), "-"},
        dir.File("input"), out, c.signo);
    ASSERT_NE(status, -1) << "no temporary file appeared";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signo);
    EXPECT_EQ(Entries(out), before);
    EXPECT_EQ(ReadWhole(out + "/earlier"), "earlier\n");
  }
}

// An archive of 2,000 filers' documents, each of a few fiscal years.
void MakeLargeArchive(const std::string& path) {
  const std::string facts = ReadWhole(kData + "/companyfacts/comparatives.json");
  const std::string cik = "\"cik\": 1002";
  ASSERT_NE(facts.find(cik), std::string::npos);
  std::vector<std::string> members;
  for (int i = 0; i < 2000; ++i) {
    std::string member = facts;
    member.replace(member.find(cik), cik.size(), "\"cik\": " + std::to_string(10000 + i));
    members.push_back(std::move(member));
  }
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (std::size_t i = 0; i < members.size(); ++i) {
    zip_source_t* source = zip_source_buffer(archive, members[i].data(), members[i].size(), 0);
    ASSERT_GE(zip_file_add(archive, (std::to_string(i) + ".json").c_str(), source, 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Runs the import of `archive` into `out` with `options`, interrupted by
// SIGINT once `names` names have appeared in `out`; its wait status, or -1
// when they did not.
int ImportInterrupted(const std::string& archive, const std::string& out,
                      const std::vector<std::string>& options, int names) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, out.c_str(), IN_CREATE) < 0) return -1;
  std::vector<std::string> arguments = {"import", "-d", out, archive};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const pid_t child = StartProgram(arguments, "/dev/null");
  int seen = 0;
  for (pollfd created{watch, POLLIN, 0}; seen < names && poll(&created, 1, 10000) == 1;) {
    alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    const ssize_t got = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      ++seen;
    }
  }
  kill(child, seen >= names ? SIGINT : SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(watch);
  return seen >= names ? status : -1;
}

// An import broken off while its threads write leaves no temporary file in
// the folder, only whole company files, and ends by the signal: new files,
// which have no name until they are whole, and files replaced (--force),
// whose temporary files the signal removes.
TEST(ImportCommand, ASignalLeavesNoTemporaryFileBehind) {
  ScratchDirectory dir;
  MakeLargeArchive(dir.File("facts.zip"));
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  const int status = ImportInterrupted(dir.File("facts.zip"), out, {"-j", "2"}, 1);
  ASSERT_NE(status, -1) << "no file was written";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  const std::set<std::string> names = Entries(out);
  EXPECT_LT(names.size(), 2000U) << "the import ended before the signal";
  for (const std::string& name : names) {
    EXPECT_FALSE(name.starts_with('.')) << name;
    EXPECT_TRUE(
        analysis::ParseCompanyFile(ReadWhole((std::filesystem::path(out) / name).string())).texts)
        << name;
  }

  // Every file there again, with other contents, to be replaced.
  ASSERT_EQ(Quillmark({"import", "-q", "-d", out, dir.File("facts.zip")}).exitCode, 0);
  for (const std::string& name : Entries(out)) {
    WriteWhole((std::filesystem::path(out) / name).string(), "old\n");
  }
  // Interrupted once many temporary files are there to remove.
  const int forced = ImportInterrupted(dir.File("facts.zip"), out, {"--force"}, 1000);
  ASSERT_NE(forced, -1) << "the import ended before it was interrupted";
  EXPECT_TRUE(WIFSIGNALED(forced));
  for (const std::string& name : Entries(out)) {
    EXPECT_FALSE(name.starts_with('.')) << name;
    const std::string text = ReadWhole((std::filesystem::path(out) / name).string());
    EXPECT_TRUE(text == "old\n" || analysis::ParseCompanyFile(text).texts) << name;
  }
}

}  // namespace
}  // namespace quillmark::testing
