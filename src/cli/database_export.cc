#include "cli/database_export.h"

#include <sqlite3.h>

#include <charconv>

#include "base/quoted_name.h"

namespace quillmark::cli {
namespace {

std::string CreateTable() {
  std::string statement = "CREATE TABLE companies (";
  for (int column = 0; column < kExportColumns; ++column) {
    if (column > 0) statement += ", ";
    statement += ExportColumnName(column);  // snake_case: never quoted
    statement += column == kFiscalYearColumn ? " INTEGER"
                 : IsNumberColumn(column)    ? " REAL"
                                             : " TEXT";
  }
  return statement + ")";
}

// Made once the rows are in, which costs less than keeping them up to date
// row by row.
constexpr const char* kCreateIndexes =
    "CREATE INDEX companies_by_ticker ON companies (ticker, period_end);"
    "CREATE INDEX companies_by_period ON companies (period_end)";

std::string InsertRow() {
  std::string statement = "INSERT INTO companies VALUES (";
  for (int column = 0; column < kExportColumns; ++column) statement += column == 0 ? "?" : ", ?";
  return statement + ")";
}

}  // namespace

DatabaseExport::DatabaseExport(const std::string& path)
    : path_(path), file_(path, base::IfExists::kReplace) {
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
      !Execute("BEGIN") || !Execute(CreateTable())) {
    return;
  }
  if (sqlite3_prepare_v2(database_, InsertRow().c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
    Fail();
  }
}

DatabaseExport::~DatabaseExport() { Abandon(); }

bool DatabaseExport::Execute(const std::string& statement) {
  if (sqlite3_exec(database_, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
    return true;
  }
  Fail();
  return false;
}

void DatabaseExport::Fail() {
  if (!error_) error_ = database_ ? sqlite3_errmsg(database_) : "out of memory";
  Abandon();
}

void DatabaseExport::Close() {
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
  int result = SQLITE_OK;
  for (int column = 0; column < kExportColumns && result == SQLITE_OK; ++column) {
    const ExportValue& value = row_[static_cast<std::size_t>(column)];
    switch (value.kind) {
      case ExportValue::Kind::kText:
        result = sqlite3_bind_text(insert_, column + 1, value.text.data(),
                                   static_cast<int>(value.text.size()), SQLITE_STATIC);
        break;
      case ExportValue::Kind::kNumber: {
        if (column == kFiscalYearColumn) {
          int year = 0;
          std::from_chars(value.text.data(), value.text.data() + value.text.size(), year);
          result = sqlite3_bind_int(insert_, column + 1, year);
          break;
        }
        double number = 0;
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
        result = sqlite3_bind_double(insert_, column + 1, number);
        break;
      }
      case ExportValue::Kind::kOverflow:
      case ExportValue::Kind::kNotAvailable: result = sqlite3_bind_null(insert_, column + 1); break;
    }
  }
  if (result == SQLITE_OK) result = sqlite3_step(insert_);
  if (result != SQLITE_DONE || sqlite3_reset(insert_) != SQLITE_OK) Fail();
}

std::optional<std::string> DatabaseExport::Finish() {
  if (error_) return error_;
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (!Execute(kCreateIndexes) || !Execute("COMMIT")) return error_;
  if (sqlite3_close(database_) != SQLITE_OK) {
    Fail();
    return error_;
  }
  database_ = nullptr;
  const base::WriteOutcome written = file_.Commit();
  if (written.result != base::WriteOutcome::Result::kWritten) error_ = written.error;
  return error_;
}

std::string DatabaseExport::Name() const { return base::QuotedName(path_); }

}  // namespace quillmark::cli
