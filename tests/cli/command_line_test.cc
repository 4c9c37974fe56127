// The command line as a script meets it: the built program run with
// arguments, its standard output, standard error and exit code, against the
// company files and expected outputs in tests/data.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

TEST(CommandLine, HelpIsTheUsageOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome run = Quillmark({option});
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_EQ(FirstLine(run.out), "usage: quillmark") << option;
    EXPECT_NE(
        run.out.find(
            "quillmark report [--format text|csv|json|sqlite] [-o FILE] [SCREEN] FILE.qmk..."),
        std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  const Outcome report = Quillmark({"report", "--help"});
  EXPECT_EQ(report.exitCode, 0);
  EXPECT_EQ(report.out, Quillmark({"--help"}).out);
}

TEST(CommandLine, VersionIsOneLine) {
  for (const char* option : {"--version", "-V"}) {
    const Outcome run = Quillmark({option});
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_EQ(run.out, "quillmark 2.0\n") << option;
    EXPECT_EQ(run.err, "");
  }
}

// One line naming what is wrong, then the usage, on standard error; exit 2.
TEST(CommandLine, UsageErrorsNameTheirCulpritAndExitTwo) {
  const std::string usage = Quillmark({"--help"}).out;
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"--bogus"}, "quillmark: unknown option '--bogus'"},
      {{"-x"}, "quillmark: unknown option '-x'"},
      {{"stray"}, "quillmark: unknown command 'stray'"},
      {{"--version", "stray"}, "quillmark: unexpected argument 'stray'"},
      {{"report", "--bogus", Company("example.qmk")}, "quillmark: unknown option '--bogus'"},
      {{"report"}, "quillmark: report: no company file named"},
      {{"report", "--format", "xml", Company("example.qmk")},
       "quillmark: unknown format 'xml' (text, csv, json or sqlite)"},
      {{"report", Company("example.qmk"), "-o"}, "quillmark: option '-o' needs a value"},
      {{"report", "--format"}, "quillmark: option '--format' needs a value"},
      {{"report", "--help=yes"}, "quillmark: option '--help' takes no value"},
      {{"report", "-f", "sqlite", Company("example.qmk")},
       "quillmark: --format sqlite needs -o FILE, a database file"},
      {{"report", "-f", "sqlite", "-o", "-", Company("example.qmk")},
       "quillmark: --format sqlite needs -o FILE, a database file"},
      {{"report", "--where", "pe => 3", Company("example.qmk")},
       "quillmark: --where 'pe => 3': unknown operator '=>' (<, <=, >, >=, = or !=)"},
      {{"compare", "--sort", "-pee", Company("example.qmk")},
       "quillmark: --sort '-pee': unknown name 'pee' (did you mean price_to_earnings (pe), "
       "price_to_sales (ps), price_to_dividend (pd)?)"},
      {{"compare", "--top", "0", Company("example.qmk")},
       "quillmark: invalid --top '0' (a whole number above 0)"},
      {{"compare"}, "quillmark: compare: no company file named"},
      {{"compare", "--figures", "price_to_earnings,pe", Company("example.qmk")},
       "quillmark: unknown figure 'pe'"},
      {{"compare", "--figures=", Company("example.qmk")}, "quillmark: unknown figure ''"},
      {{"compare", "--width", "0", Company("example.qmk")}, "quillmark: invalid width '0'"},
      {{"compare", "-w", "80x", Company("example.qmk")}, "quillmark: invalid width '80x'"},
      {{"compare", "--color=sometimes", Company("example.qmk")},
       "quillmark: unknown colour choice 'sometimes' (auto, always or never)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome run = Quillmark(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, std::string(c.line) + "\n" + usage);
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

TEST(ReportCommand, CsvQuotesANameWithACommaAndAQuote) {
  const Outcome run = Quillmark({"report", "--format", "csv", Company("comma_quote.qmk")});
  EXPECT_NE(run.out.find("/comma_quote.qmk,\"Barnes, \"\"B\"\" & Co\",BBC,6/30/90,50,"),
            std::string::npos)
      << run.out;
}

TEST(ReportCommand, ABadFileIsToldAndTheOthersAreStillReported) {
  const Outcome good =
      Quillmark({"report", "--format", "csv", Company("example.qmk"), Company("guarded.qmk")});
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {Company("truncated.qmk"), "not valid JSON (error at byte 89)"},
      {Company("missing.qmk"), "No such file or directory"},
      {kData + "/companies", "is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome run = Quillmark(
        {"report", "--format", "csv", Company("example.qmk"), c.file, Company("guarded.qmk")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quillmark: " + c.file + ": " + c.reason + "\n");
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

TEST(ReportCommand, TextReportsAreSeparatedByAFormFeed) {
  const Outcome run = Quillmark({"report", Company("example.qmk"), Company("wide_pe.qmk")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, Expected("worked_example.txt") + "\f" + Expected("wide_pe.txt"));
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

}  // namespace
}  // namespace quillmark::testing
