/*
 * Builds an SQLite database in a temporary file, which takes the named file's place only when
 * Finish commits it. The constructor opens the file, starts one transaction, creates the table and
 * prepares one insert statement. Add turns a company into values and passes them to AddRow, which
 * binds and runs that statement. The first failure is kept in error_ and makes later Add, AddRow
 * and Finish calls return at once.
 */
#include "cli/database_export.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <vector>

#include "base/quoted_name.h"

namespace quillmark::cli {
namespace {

std::vector<DatabaseColumn> CompanyColumns() {
  std::vector<DatabaseColumn> columns;
  columns.reserve(kExportColumns);
  for (int column = 0; column < kExportColumns; ++column) {
    using Type = DatabaseColumn::Type;
    // The fiscal year is tested first because IsNumberColumn is true for it too and would make it
    // REAL.
    columns.push_back({ExportColumnName(column), column == kFiscalYearColumn ? Type::kInteger
                                                 : IsNumberColumn(column)    ? Type::kReal
                                                                             : Type::kText});
  }
  return columns;
}

// Names go in unquoted, so they must be plain SQL identifiers. Table t with a text column a and a
// real column b gives "CREATE TABLE t (a TEXT, b REAL)".
std::string CreateTable(std::string_view table, std::span<const DatabaseColumn> columns) {
  std::string statement = "CREATE TABLE " + std::string(table) + " (";
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (column > 0) statement += ", ";
    statement += columns[column].name;
    switch (columns[column].type) {
      case DatabaseColumn::Type::kText: statement += " TEXT"; break;
      case DatabaseColumn::Type::kInteger: statement += " INTEGER"; break;
      case DatabaseColumn::Type::kReal: statement += " REAL"; break;
    }
  }
  return statement + ")";
}

// The companies table's indexes, made once the rows are in, which costs less
// than keeping them up to date row by row.
constexpr std::string_view kCompanyIndexes =
    "CREATE INDEX companies_by_ticker ON companies (ticker, period_end);"
    "CREATE INDEX companies_by_period ON companies (period_end)";

// Values are matched by position, so there must be one placeholder per table column: three columns
// of t give "INSERT INTO t VALUES (?, ?, ?)".
std::string InsertRow(std::string_view table, std::size_t columns) {
  std::string statement = "INSERT INTO " + std::string(table) + " VALUES (";
  for (std::size_t column = 0; column < columns; ++column) statement += column == 0 ? "?" : ", ?";
  return statement + ")";
}

}  // namespace

DatabaseExport::DatabaseExport(const std::string& path)
    : DatabaseExport(path, "companies", CompanyColumns(), kCompanyIndexes) {}

DatabaseExport::DatabaseExport(const std::string& path, std::string_view table,
                               std::span<const DatabaseColumn> columns, std::string_view indexes)
    : path_(path), file_(path, base::IfExists::kReplace), indexes_(indexes) {
  // AddRow needs the types to choose between an integer and a real binding.
  for (const DatabaseColumn& column : columns) types_.push_back(column.type);
  if (file_.Outcome().result != base::WriteOutcome::Result::kWritten) {
    error_ = file_.Outcome().error;
    return;
  }
  // The temporary file is new and empty, which SQLite takes as an empty
  // database. Nothing else reads it before it is complete, and the careful
  // writer flushes it to the disk at the end, so SQLite needs no journal and
  // no flushes of its own.
  if (sqlite3_open_v2(file_.TemporaryPath().c_str(), &database_, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    Fail();
    return;
  }
  if (!Execute("PRAGMA journal_mode = OFF") || !Execute("PRAGMA synchronous = OFF") ||
      !Execute("BEGIN") || !Execute(CreateTable(table, columns))) {
    return;
  }
  if (sqlite3_prepare_v2(database_, InsertRow(table, columns.size()).c_str(), -1, &insert_,
                         nullptr) != SQLITE_OK) {
    Fail();
  }
}

DatabaseExport::~DatabaseExport() { Abandon(); }

// On false, Fail has already recorded the error and closed the database, so callers only have to
// stop.
bool DatabaseExport::Execute(const std::string& statement) {
  if (sqlite3_exec(database_, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
    return true;
  }
  Fail();
  return false;
}

void DatabaseExport::Fail() {
  // The message belongs to the connection, so it is copied before Abandon closes it. A null handle
  // means SQLite could not allocate one.
  if (!error_) error_ = database_ ? sqlite3_errmsg(database_) : "out of memory";
  Abandon();
}

void DatabaseExport::Close() {
  // The statement goes first, because sqlite3_close refuses while one is unfinalized. Both calls
  // accept null, so Close may run again, as when the destructor follows Fail.
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close(database_);
  database_ = nullptr;
}

void DatabaseExport::Abandon() {
  Close();
  file_.Abandon();
}

void DatabaseExport::Add(const CompanyInput& company) {
  if (error_) return;
  FillExportRow(company, row_);
  std::array<ExportValue, kExportColumns> values;
  // Only views are copied; they point into company and row_, which both outlast the AddRow call.
  for (std::size_t column = 0; column < values.size(); ++column) values[column] = row_[column];
  AddRow(values);
}

// Needs one value per column: sqlite3_reset keeps old bindings, so a column left out would repeat
// the previous row's value.
void DatabaseExport::AddRow(std::span<const ExportValue> values) {
  if (error_) return;
  int result = SQLITE_OK;
  for (std::size_t i = 0; i < values.size() && result == SQLITE_OK; ++i) {
    const ExportValue& value = values[i];
    const int column = static_cast<int>(i) + 1;
    switch (value.kind) {
      case ExportValue::Kind::kText:
        // SQLITE_STATIC makes SQLite use the caller's characters without a copy, so they must stay
        // unchanged until the step below.
        result = sqlite3_bind_text(insert_, column, value.text.data(),
                                   static_cast<int>(value.text.size()), SQLITE_STATIC);
        break;
      case ExportValue::Kind::kNumber: {
        if (types_[i] == DatabaseColumn::Type::kInteger) {
          long long whole = 0;
          std::from_chars(value.text.data(), value.text.data() + value.text.size(), whole);
          result = sqlite3_bind_int64(insert_, column, whole);
          break;
        }
        double number = 0;
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
        result = sqlite3_bind_double(insert_, column, number);
        break;
      }
      case ExportValue::Kind::kOverflow:
      case ExportValue::Kind::kNotAvailable: result = sqlite3_bind_null(insert_, column); break;
    }
  }
  // After a failed binding the step is skipped, and the error code, not being SQLITE_DONE, leads
  // to Fail.
  if (result == SQLITE_OK) result = sqlite3_step(insert_);
  if (result != SQLITE_DONE || sqlite3_reset(insert_) != SQLITE_OK) Fail();
}

std::optional<std::string> DatabaseExport::Finish() {
  if (error_) return error_;
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if ((!indexes_.empty() && !Execute(indexes_)) || !Execute("COMMIT")) return error_;
  if (sqlite3_close(database_) != SQLITE_OK) {
    Fail();
    return error_;
  }
  // SQLite has to be closed before the file is put in place, and the null keeps the destructor
  // from closing it twice.
  database_ = nullptr;
  const base::WriteOutcome written = file_.Commit();
  if (written.result != base::WriteOutcome::Result::kWritten) error_ = written.error;
  return error_;
}

std::string DatabaseExport::Name() const { return base::QuotedName(path_); }

}  // namespace quillmark::cli
