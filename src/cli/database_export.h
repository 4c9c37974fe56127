// DatabaseExport: companies written into an SQLite database.
//
// The database has one table, "companies", with a column per exported value
// (ExportColumnName, in that order): TEXT for the file, the name, the ticker,
// the date and the period end (YYYY-MM-DD), INTEGER for the fiscal year, REAL
// for every input figure and figure, NULL where a value is not available or
// beyond the number range. Two indexes serve the questions of a company's
// years and of a period: companies_by_ticker on (ticker, period_end) and
// companies_by_period on (period_end). A number is the value of the
// text an export shows, so a query selects what a user reads. The database
// is written complete into the careful writer's temporary file and only then
// put in place, replacing the file named; any failure, or abandoning it,
// leaves that file as it was.
#pragma once

#include <optional>
#include <string>

#include "base/user_files.h"
#include "cli/company_input.h"
#include "cli/exported_values.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmark::cli {

class DatabaseExport {
 public:
  explicit DatabaseExport(const std::string& path);
  ~DatabaseExport();
  DatabaseExport(const DatabaseExport&) = delete;
  DatabaseExport& operator=(const DatabaseExport&) = delete;

  // The first failure so far, if any.
  const std::optional<std::string>& Error() const { return error_; }
  void Add(const CompanyInput& company);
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
  ExportRow row_;
  std::optional<std::string> error_;
};

}  // namespace quillmark::cli
