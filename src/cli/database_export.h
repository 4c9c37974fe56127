// DatabaseExport: companies written into an SQLite database.
//
// The database has one table, by default "companies", with a column per exported value
// (ExportColumnName, in that order): TEXT for the file, the name, the ticker
// and the date, REAL for every input figure and figure, NULL where a value
// is not available or beyond the number range. A number is the value of the
// text an export shows, so a query selects what a user reads. The database
// is written complete into the careful writer's temporary file and only then
// put in place, replacing the file named; any failure, or abandoning it,
// leaves that file as it was. A table of other columns (a command's long
// form) is written the same way, row by row.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "cli/company_input.h"
#include "cli/exported_values.h"
#include "platform/user_files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmark::cli {

// A column of a table of other columns: REAL when it holds numbers, else TEXT.
struct DatabaseColumn {
  std::string_view name;  // snake_case: never quoted
  bool number;
};

class DatabaseExport {
 public:
  // The companies table.
  explicit DatabaseExport(const std::string& path);
  // The table `table` of `columns`.
  DatabaseExport(const std::string& path, std::string_view table,
                 std::span<const DatabaseColumn> columns);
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
  // The file's path, for a message.
  const std::string& Name() const { return path_; }

 private:
  bool Execute(const std::string& statement);
  void Fail();
  void Close();

  std::string path_;
  platform::AtomicFileWriter file_;
  sqlite3* database_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  ExportRow row_;
  std::optional<std::string> error_;
};

}  // namespace quillmark::cli
