// report --format sqlite as a user of the database meets it: the built
// program writes the database, SQLite's library reads it back and runs the
// screening query the database is for.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/exported_values.h"
#include "support/command_run.h"
#include "support/scratch_files.h"

namespace quillmark::testing {
namespace {

const std::string kData = std::string(QUILLMARK_TEST_DATA) + "/compare/";
const std::vector<std::string> kFiles = {"anvil.qmk",      "bolt.qmk",       "crane.qmk",
                                         "delta-1993.qmk", "delta-1994.qmk", "delta-1995.qmk",
                                         "delta-1996.qmk", "echo.qmk"};

Outcome ExportTo(const std::string& database, const std::vector<std::string>& files) {
  std::vector<std::string> arguments = {"report", "--format", "sqlite", "-o", database};
  for (const std::string& file : files) arguments.push_back(kData + file);
  return Quillmark(arguments);
}

// Each row `query` gives, its columns' texts joined by "|" (NULL as "NULL").
std::vector<std::string> Query(const std::string& database, const std::string& query) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  std::vector<std::string> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* text = sqlite3_column_text(statement, i);
      row += (i > 0 ? "|" : "") +
             (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL"));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

TEST(DatabaseExport, OneTableOfTheExportedValuesThatAScreeningQueryReads) {
  ScratchDirectory dir;
  const std::string database = dir.File("companies.db");
  const Outcome run = ExportTo(database, kFiles);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");

  std::vector<std::string> columns;
  columns.reserve(cli::kExportColumns);
  for (int column = 0; column < cli::kExportColumns; ++column) {
    columns.push_back(std::string(cli::ExportColumnName(column)) + "|" +
                      (cli::IsNumberColumn(column) ? "REAL" : "TEXT"));
  }
  EXPECT_EQ(Query(database, "SELECT name, type FROM pragma_table_info('companies')"), columns);
  EXPECT_EQ(Query(database, "SELECT name FROM sqlite_schema"),
            std::vector<std::string>{"companies"});

  // Price to earnings 10 to 25, return on equity 10% or more, debt to
  // equity at most 50%, best return first.
  EXPECT_EQ(Query(database,
                  "SELECT file, ticker, price_to_earnings, return_on_equity FROM companies"
                  " WHERE price_to_earnings BETWEEN 10 AND 25 AND return_on_equity >= 10"
                  " AND debt_to_equity <= 50 ORDER BY return_on_equity DESC"),
            (std::vector<std::string>{kData + "bolt.qmk|BLT|12.22|11.25",
                                      kData + "anvil.qmk|ANV|16.67|10.0"}));
  // Crane pays no dividend: its yield is a true 0, and its price to dividend
  // has no value, NULL; echo has no ticker.
  EXPECT_EQ(Query(database,
                  "SELECT ticker, typeof(dividend), dividend_yield, typeof(price_to_dividend)"
                  " FROM companies WHERE file LIKE '%crane.qmk' OR file LIKE '%echo.qmk'"),
            (std::vector<std::string>{"CRN|real|0.0|null", "|real|3.33|real"}));
  // Beyond the number range is NULL too.
  EXPECT_EQ(
      Query(database, "SELECT typeof(times_interest_earned) FROM companies WHERE ticker = 'BLT'"),
      std::vector<std::string>{"null"});
}

TEST(DatabaseExport, AnOldDatabaseStaysWhenNothingCanBeWrittenAndIsReplacedAsAFileIs) {
  ScratchDirectory dir;
  const std::string database = dir.File("companies.db");
  ASSERT_EQ(ExportTo(database, {"anvil.qmk"}).exitCode, 0);
  const std::string before = ReadWhole(database);

  const Outcome missing = ExportTo(database, {"missing.qmk"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(ReadWhole(database), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  const Outcome refused = ExportTo(dir.File("no/such/folder.db"), {"anvil.qmk"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "quillmark: cannot write " + dir.File("no/such/folder.db") +
                             ": No such file or directory\n");

  // Replaced through a link as the careful writer replaces: the file the
  // link names, keeping its permissions, and nothing left beside it.
  ASSERT_EQ(::chmod(database.c_str(), 0640), 0);
  std::filesystem::create_symlink("companies.db", dir.File("link.db"));
  ASSERT_EQ(ExportTo(dir.File("link.db"), kFiles).exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.db")));
  EXPECT_EQ(Query(database, "SELECT count(*) FROM companies"), std::vector<std::string>{"8"});
  struct stat status {};
  ASSERT_EQ(::stat(database.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A database that cannot be given its name is a failure, told as one: in a
// folder where names can be added but not changed (append-only), the
// database is written whole under its temporary name, then refused.
TEST(DatabaseExport, ADatabaseThatCannotBePutInPlaceIsAFailure) {
  ScratchDirectory dir;
  const std::string folder = dir.File("append-only");
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  if (std::system(("chattr +a " + folder + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no append-only folders here (chattr needs root and ext2/3/4)";
  }
  const Outcome run = ExportTo(folder + "/companies.db", {"anvil.qmk"});
  EXPECT_EQ(std::system(("chattr -a " + folder).c_str()), 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quillmark: cannot write " + folder + "/companies.db: Operation not permitted\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/companies.db"));
}

// The database's name is quoted as every name from outside is.
TEST(DatabaseExport, ItsNameIsQuoted) {
  ScratchDirectory dir;
  const Outcome run = ExportTo(dir.File("no\033[2J/such.db"), {"anvil.qmk"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "quillmark: cannot write '" + dir.File("no'$'\\033''[2J/such.db") +
                         "': No such file or directory\n");
}

}  // namespace
}  // namespace quillmark::testing
