// report --format sqlite as a user of the database meets it: the built
// program writes the database, SQLite's library reads it back and runs the
// screening query the database is for.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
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
    const char* type = column == cli::kFiscalYearColumn ? "INTEGER"
                       : cli::IsNumberColumn(column)    ? "REAL"
                                                        : "TEXT";
    columns.push_back(std::string(cli::ExportColumnName(column)) + "|" + type);
  }
  EXPECT_EQ(Query(database, "SELECT name, type FROM pragma_table_info('companies')"), columns);
  EXPECT_EQ(Query(database, "SELECT name FROM sqlite_schema ORDER BY name"),
            (std::vector<std::string>{"companies", "companies_by_period", "companies_by_ticker"}));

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

// What the sqlite3 program prints for `query` of `database`.
std::string Sqlite3(const std::string& database, const std::string& query) {
  const std::string command = "sqlite3 '" + database + "' \"" + query + "\"";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      out.append(buffer, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return out;
}

// A company's years sort as dates whatever century a two-digit year stands
// for, a period selects them through its index, and a data date that is no
// date has no period end and no fiscal year.
TEST(DatabaseExport, TheSqlite3ProgramQueriesByPeriod) {
  ScratchDirectory dir;
  const std::string company = ReadWhole(kData + "delta-1996.qmk");
  const std::string typed = "\"DataDate\": \"12/31/96\"";
  ASSERT_NE(company.find(typed), std::string::npos);
  std::vector<std::string> arguments = {"report", "-f", "sqlite", "-o", dir.File("all.db")};
  for (const char* date : {"12/31/68", "1/1/69", "09/30/23", "12/31/99", "FY 2000"}) {
    std::string file = company;
    file.replace(file.find(typed), typed.size(), std::string("\"DataDate\": \"") + date + "\"");
    const std::string name = dir.File(std::to_string(arguments.size()) + ".qmk");
    WriteWhole(name, file);
    arguments.push_back(name);
  }
  const Outcome run = Quillmark(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string database = dir.File("all.db");
  EXPECT_EQ(Sqlite3(database,
                    "SELECT data_date, period_end, fiscal_year, typeof(fiscal_year) FROM companies"
                    " WHERE ticker = 'DLT' ORDER BY period_end"),
            "FY 2000|||null\n"
            "1/1/69|1969-01-01|1969|integer\n"
            "12/31/99|1999-12-31|1999|integer\n"
            "09/30/23|2023-09-30|2023|integer\n"
            "12/31/68|2068-12-31|2068|integer\n");
  EXPECT_EQ(Sqlite3(database,
                    "SELECT count(*) FROM companies WHERE period_end BETWEEN '1999-01-01' AND "
                    "'2023-12-31' AND fiscal_year >= 2000"),
            "1\n");
  const std::string plan = Sqlite3(
      database, "EXPLAIN QUERY PLAN SELECT * FROM companies WHERE period_end >= '2000-01-01'");
  EXPECT_NE(plan.find("USING INDEX companies_by_period"), std::string::npos) << plan;
}

}  // namespace
}  // namespace quillmark::testing
