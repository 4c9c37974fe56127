// The real program in a terminal: a company entered and saved, the program
// quit and started again, the company retrieved and its report printed; the
// printed report of a company whose values are too wide for the screen; and
// company files refused for a figure that is not a number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_pane.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

// Every report printed in these tests is dated 2026-12-24.
const std::string kPrintedOnChristmasEve = "env SOURCE_DATE_EPOCH=1798070400";

std::string Fixture(const std::string& path) {
  return ReadWhole(std::string(QUILLMARK_TEST_DATA) + "/" + path);
}

TEST(FileCommandsInTerminal, SaveQuitStartAgainRetrieveAndPrint) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string firstReport;
  {
    ProgramPane program(dir.path());
    ASSERT_TRUE(program.ToMainMenu());
    ASSERT_TRUE(program.EnterWorkedExample());
    firstReport = program.Screen();
    ASSERT_TRUE(program.BackToMenu());

    ASSERT_TRUE(program.FileCommand("s", "exc.qmk"));
    ASSERT_TRUE(program.Shows("The company was saved to exc.qmk"));
    ASSERT_TRUE(program.BackToMenu());
    program.Keys("q");
    EXPECT_EQ(program.Exit(), 0);
  }
  ASSERT_NE(firstReport.find("Market Value               500.00"), std::string::npos)
      << firstReport;

  ProgramPane program(dir.path(), kPrintedOnChristmasEve);
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "exc.qmk"));
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  const std::string retrieved = program.Screen();
  EXPECT_EQ(retrieved, firstReport);
  ASSERT_TRUE(program.BackToMenu());

  ASSERT_TRUE(program.FileCommand("p", "exc-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to exc-report.txt"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_EQ(ReadWhole(dir.File("exc-report.txt")), Fixture("reports/worked_example.txt"));
}

// An imported company retrieved, saved under another name and printed keeps
// its currency and its source.
TEST(FileCommandsInTerminal, AnImportedCompanyKeepsItsCurrencyAndSource) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  const std::string imported = Fixture("companies/imported_cny.qmk");
  WriteWhole(dir.File("imported.qmk"), imported);
  ProgramPane program(dir.path(), kPrintedOnChristmasEve);
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "imported.qmk"));
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("s", "imported.qmk", "copy.qmk"));
  ASSERT_TRUE(program.Shows("The company was saved to copy.qmk"));
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("p", "copy-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to copy-report.txt"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_EQ(ReadWhole(dir.File("copy.qmk")), imported);
  EXPECT_NE(ReadWhole(dir.File("copy-report.txt"))
                .find(" Currency CNY\n Source: SEC 20-F 0015-24-000001 filed 2024-04-18\n"),
            std::string::npos);
}

// A price to earnings of 15 characters runs past the screen's frame; the
// printed report has it whole, and no prompt.
TEST(FileCommandsInTerminal, PrintedWideValuesAreWhole) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  WriteWhole(dir.File("wide.qmk"), Fixture("companies/wide_pe.qmk"));
  ProgramPane program(dir.path(), kPrintedOnChristmasEve);
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "wide.qmk"));
  ASSERT_TRUE(program.Shows("Press Any Key To Return To Main menu"));
  ASSERT_TRUE(program.BackToMenu());
  ASSERT_TRUE(program.FileCommand("p", "wide-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to wide-report.txt"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);

  const std::string printed = ReadWhole(dir.File("wide-report.txt"));
  EXPECT_NE(printed.find("Price to Earnings              100000000000.00\n"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("Press Any Key"), std::string::npos) << printed;
  EXPECT_EQ(printed, Fixture("reports/wide_pe.txt"));
}

// A company file whose figure text is not a number, of each kind, is
// refused with the input screen's message, whole (a long one on two lines),
// and left as it is.
TEST(FileCommandsInTerminal, AStoredFigureThatIsNotANumberIsRefused) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"bad_comma.qmk",
       {"Gross Income: \"1,250,000,000\" is not a number (no thousands separators)"}},
      {"bad_character.qmk",
       {"Income Before Interest & Taxes: \"40x\" is not a number (a character that",
        "is not part of a number)"}},
      {"bad_blank.qmk", {"Net Income: \"25 \" is not a number (a blank after the number)"}},
      {"bad_incomplete.qmk", {"Dividend: \"1e\" is not a number (the number is incomplete)"}},
      {"bad_range.qmk", {"Stock Price: \"1e64\" is not a number (out of range)"}},
  };
  ScratchDirectory dir;
  for (const auto& c : cases) {
    WriteWhole(dir.File(c.file), Fixture(std::string("companies/") + c.file));
  }
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(program.FileCommand("r", "company.qmk", c.file));
    ASSERT_TRUE(program.Shows(std::string("Could not retrieve ") + c.file));
    for (const std::string& line : c.lines) {
      EXPECT_NE(program.Screen().find("│ " + line + " "), std::string::npos) << program.Screen();
    }
    ASSERT_TRUE(program.BackToMenu());
  }
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWhole(dir.File(c.file)), Fixture(std::string("companies/") + c.file)) << c.file;
  }
}

// The list of company files behind Tab and Down in Retrieve File's name
// field: each step's keys, then what the screen shows; at the end, what the
// name field holds.
TEST(FileCommandsInTerminal, TheListOfCompanyFiles) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Step {
    std::string keys;
    std::vector<std::string> shown;
  };
  struct Case {
    const char* name;
    std::vector<std::string> companies;  // files with the worked example
    std::vector<std::string> others;     // files with other contents
    std::vector<Step> steps;
    std::string fieldAfter;
  };
  std::vector<std::string> many;
  for (int i = 10; i < 50; ++i) many.push_back("f" + std::to_string(i) + ".qmk");
  const std::string example = "Example Corporation  EXC    12/31/89";
  const Case cases[] = {
      {"several files, sorted, one unreadable, Enter chooses",
       {"zed.qmk", "abc.qmk"},
       {"bad.qmk", "notes.txt"},
       {{"Tab",
         {"abc.qmk" + std::string(20, ' ') + example,
          "bad.qmk" + std::string(20, ' ') + "unreadable: ",
          "zed.qmk" + std::string(20, ' ') + example, "File 1 of 3"}},
        {"Down", {"File 2 of 3"}},
        {"Enter", {"File name: bad.qmk "}}},
       "bad.qmk"},
      {"a long list scrolls",
       many,
       {},
       {{"Down", {"f10.qmk", "f26.qmk", "File 1 of 40"}},
        {"End", {"f49.qmk", "File 40 of 40"}},
        {"PPage", {"File 23 of 40"}},
        {"Up", {"File 22 of 40"}},
        {"Home", {"f10.qmk", "File 1 of 40"}},
        {"NPage", {"File 18 of 40"}},
        {"Enter", {"File name: f27.qmk "}}},
       "f27.qmk"},
      {"an empty folder says so",
       {},
       {"notes.txt"},
       {{"Tab", {"There are no company files (*.qmk) in this folder."}},
        {"Enter", {"File name: company.qmk "}}},
       "company.qmk"},
      {"typing finds a name, Backspace takes a character back",
       {"alpha.qmk", "beta.qmk", "bravo.qmk"},
       {},
       {{"Tab", {"File 1 of 3"}},
        {"b r", {"File 3 of 3   Find: br"}},
        {"BSpace", {"File 2 of 3   Find: b"}},
        {"Enter", {"File name: beta.qmk "}}},
       "beta.qmk"},
      {"Esc leaves the name as it was",
       {"abc.qmk"},
       {},
       {{"Tab", {"File 1 of 1"}}, {"Escape", {"File name: company.qmk "}}},
       "company.qmk"},
  };
  const std::string fixture = Fixture("companies/example.qmk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    for (const std::string& name : c.companies) WriteWhole(dir.File(name), fixture);
    for (const std::string& name : c.others) WriteWhole(dir.File(name), "not a company\n");
    ProgramPane program(dir.path());
    ASSERT_TRUE(program.ToMainMenu());
    program.Keys("r");
    ASSERT_TRUE(program.Shows("File name: company.qmk"));
    for (const Step& step : c.steps) {
      program.Keys(step.keys);
      for (const std::string& text : step.shown) ASSERT_TRUE(program.Shows(text)) << step.keys;
    }
    ASSERT_TRUE(program.Leaves("Company Files"));
    EXPECT_NE(program.Screen().find("File name: " + c.fieldAfter + " "), std::string::npos);
    EXPECT_EQ(program.Screen().find("notes.txt"), std::string::npos);
  }
}

// A folder of more files than the list once held (10000) is listed whole,
// and typing a name's start finds a file among them; the rows' files are
// read as they come into view.
TEST(FileCommandsInTerminal, TypingFindsAFileInAFolderOfManyThousands) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  for (int i = 0; i < 10001; ++i)
    WriteWhole(dir.File("a" + std::to_string(100000 + i) + ".qmk"), "");
  WriteWhole(dir.File("exc-2023.qmk"), Fixture("companies/example.qmk"));
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  program.Keys("r");
  ASSERT_TRUE(program.Shows("File name: company.qmk"));
  program.Keys("Tab");
  ASSERT_TRUE(program.Shows("File 1 of 10002"));
  program.Keys("e x");
  ASSERT_TRUE(program.Shows("File 10002 of 10002   Find: ex"));
  ASSERT_TRUE(program.Shows("exc-2023.qmk               Example Corporation  EXC    12/31/89"));
  program.Keys("Enter");
  ASSERT_TRUE(program.Leaves("Company Files"));
  EXPECT_NE(program.Screen().find("File name: exc-2023.qmk "), std::string::npos);
}

// The suggested name: the first character typed replaces it; after an
// editing key it is edited instead.
TEST(FileCommandsInTerminal, TypingOverTheSuggestedName) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* firstKey;  // before "my" is typed
    std::string field;
  };
  const Case cases[] = {
      {"", "my"},
      {"Home", "mycompany.qmk"},
      {"Left", "company.qmmyk"},
      {"End", "company.qmkmy"},
      {"BSpace", "company.qmmy"},
  };
  ScratchDirectory dir;
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstKey);
    program.Keys("r");
    ASSERT_TRUE(program.Shows("Tab: list   Ctrl+Del: clear   Esc: cancel"));
    if (*c.firstKey != '\0') program.Keys(c.firstKey);
    program.Type("my");
    ASSERT_TRUE(program.Shows("File name: " + c.field + " "));
    program.Keys("Escape");
    ASSERT_TRUE(program.Leaves("File name:"));
  }
}

// An imported file retrieved, edited and saved under its own name: Save File
// offers the file, "n" to the replace question goes back to the name field,
// and Print File offers the file's stem with "-report.txt".
TEST(FileCommandsInTerminal, TheRetrievedFileIsOfferedUnderItsOwnName) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  WriteWhole(dir.File("GLE-2023.qmk"), Fixture("companies/imported_bank.qmk"));
  ProgramPane program(dir.path());
  ASSERT_TRUE(program.ToMainMenu());
  ASSERT_TRUE(program.FileCommand("r", "company.qmk", "GLE-2023.qmk"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("e");
  ASSERT_TRUE(program.Shows("Edit the current company? (y/n)"));
  program.Type("y");
  ASSERT_TRUE(program.Shows("Input Screen One"));
  program.Keys("Enter Enter Enter");
  program.Type("61.5");
  program.Keys("Escape");
  ASSERT_TRUE(program.Shows("Input Screen Two"));
  program.Keys("Escape");
  ASSERT_TRUE(program.Shows("Main Menu"));

  ASSERT_TRUE(program.FileCommand("s", "GLE-2023.qmk"));
  ASSERT_TRUE(program.Shows("GLE-2023.qmk already exists."));
  program.Type("n");
  ASSERT_TRUE(program.Shows("File name: GLE-2023.qmk"));
  program.Keys("Enter");
  ASSERT_TRUE(program.Shows("GLE-2023.qmk already exists."));
  program.Type("y");
  ASSERT_TRUE(program.Shows("The company was saved to GLE-2023.qmk"));
  ASSERT_TRUE(program.BackToMenu());
  EXPECT_NE(ReadWhole(dir.File("GLE-2023.qmk")).find("\"StockPrice\": \"61.5\""),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("gle.qmk")));

  ASSERT_TRUE(program.FileCommand("p", "GLE-2023-report.txt"));
  ASSERT_TRUE(program.Shows("The report was printed to GLE-2023-report.txt"));
  ASSERT_TRUE(program.BackToMenu());
  program.Keys("q");
  EXPECT_EQ(program.Exit(), 0);
}

}  // namespace
}  // namespace quillmark::testing
