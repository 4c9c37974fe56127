// DatabaseExport: companies written into an SQLite database.
//
// The database has one table, by default "companies", with a column per
// exported value (ExportColumnName, in that order): TEXT for the file, the
// name, the ticker, the date and the period end (YYYY-MM-DD), INTEGER for the
// fiscal year, REAL for every input figure and figure, NULL where a value is
// not available or beyond the number range. Two indexes serve the questions
// of a company's years and of a period: companies_by_ticker on (ticker,
// period_end) and companies_by_period on (period_end). A number is the value of the
// text an export shows, so a query selects what a user reads. The database
// is written complete into the careful writer's temporary file and only then
// put in place, replacing the file named; any failure, or abandoning it,
// leaves that file as it was. A table of other columns (a command's long
// form) is written the same way, row by row.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/user_files.h"
#include "cli/company_input.h"
#include "cli/exported_values.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmark::cli {

// A column of a table.
struct DatabaseColumn {
  enum class Type { kText, kInteger, kReal };
  std::string_view name;  // snake_case: never quoted
  Type type;
};

class DatabaseExport {
 public:
  // The companies table.
  explicit DatabaseExport(const std::string& path);
  // The table `table` of `columns`, with the indexes `indexes` makes (SQL
  // statements, run once the rows are in) when it is not empty.
  DatabaseExport(const std::string& path, std::string_view table,
                 std::span<const DatabaseColumn> columns, std::string_view indexes = {});
  ~DatabaseExport();
  DatabaseExport(const DatabaseExport&) = delete;
  DatabaseExport& operator=(const DatabaseExport&) = delete;

  // The first failure so far, if any.
  const std::optional<std::string>& Error() const { return error_; }
  void Add(const CompanyInput& company);
  // A row of the table of other columns: one value per column, a number's
  // text one that reads as a number, Overflow and not available NULL.
  void AddRow(std::span<const ExportValue> values);
  // Completes the database and puts it in place; nothing, or why not.
  std::optional<std::string> Finish();
  // Ends without putting anything in place.
  void Abandon();
  // The file's path as a message shows it.
  std::string Name() const;

 private:
  bool Execute(const std::string& statement);
  void Fail();
  void Close();

  std::string path_;
  base::AtomicFileWriter file_;
  sqlite3* database_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::vector<DatabaseColumn::Type> types_;
  std::string indexes_;
  ExportRow row_;
  std::optional<std::string> error_;
};

}  // namespace quillmark::cli
