#pragma once
// The SQLite interface with the encryption calls declared.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <string>

#include "platform/ado/ComError.h"

namespace ado {

// The handle's last error as a _com_error with its message in code page 936.
_com_error SqliteError(sqlite3* db);

// A prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  // Throws SqliteError on a statement that does not prepare.
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return m_stmt; }
  // SQLITE_ROW or SQLITE_DONE; throws on an error.
  int Step();
  // Back to before the first step, with no values bound.
  void Reset();

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

// A statement of a connection's kept ones while one caller uses it: reset when
// the use ends, so that no read stays open between uses.
class StatementUse {
 public:
  explicit StatementUse(Statement& statement) : m_statement(statement) {}
  ~StatementUse() { m_statement.Reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  sqlite3_stmt* get() const { return m_statement.get(); }
  int Step() { return m_statement.Step(); }

 private:
  Statement& m_statement;
};

}  // namespace ado
