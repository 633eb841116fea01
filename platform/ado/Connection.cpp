/*
 * Runs SQL on one pooled SQLite session: Open borrows it, Close or the destructor returns it, and
 * the work in between reaches it through Handle, which throws when closed. Execute gives queries
 * to a Recordset and runs other statements itself after translating them. Transactions nest by a
 * counter: level 1 is a real transaction, deeper levels are savepoints named after their level.
 */
#include "platform/ado/Connection.h"

#include <strings.h>

#include <string>

#include "platform/ado/ConnectionPool.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteLibrary.h"

namespace {

bool IsQuery(const std::string& sql) {
  // Leading blanks and opening parentheses are skipped, so "(SELECT" in any letter case counts as
  // a query.
  size_t i = sql.find_first_not_of(" \t\r\n(");
  return i != std::string::npos && ::strncasecmp(sql.c_str() + i, "select", 6) == 0;
}

void Run(ado::PooledHandle& handle, const std::string& sql) {
  ado::Statement statement(handle.db, sql);
  statement.Step();
}

std::string SavepointName(long level) { return "qm_level" + std::to_string(level); }

}  // namespace

Connection::~Connection() {
  // Once returned, the session may be closed or lent to another connection, so no statement may
  // still point into it.
  m_prepared.clear();
  ado::ReturnHandle(std::move(m_handle));
}

HRESULT Connection::Open(const _bstr_t& ConnectionString, const _bstr_t&, const _bstr_t&, LONG) {
  if (m_handle) throw _com_error(E_FAIL, "对象打开时，不允许操作。");
  ado::ConnectionSettings settings = ado::ParseConnectionString(ConnectionString.str());
  if (settings.dataSource.empty()) throw _com_error(E_FAIL, "找不到文件 ''。");
  m_handle = ado::AcquireHandle(settings.dataSource, settings.password);
  m_dataSource = settings.dataSource;
  return S_OK;
}

HRESULT Connection::Close() {
  // The pool rolls back what is still open.
  m_transactionLevel = 0;
  m_prepared.clear();
  // The move leaves m_handle null, which is what makes the state read as closed.
  ado::ReturnHandle(std::move(m_handle));
  m_dataSource.clear();
  return S_OK;
}

ado::PooledHandle& Connection::Handle() const {
  if (!m_handle) throw _com_error(E_FAIL, "对象关闭时，不允许操作。");
  return *m_handle;
}

ado::StatementUse Connection::Prepared(const std::string& sql) {
  ado::PooledHandle& handle = Handle();
  // The lookup inserts an empty entry for a new text, which must be erased again if preparing
  // fails.
  std::unique_ptr<ado::Statement>& kept = m_prepared[sql];
  if (!kept) {
    try {
      kept = std::make_unique<ado::Statement>(handle.db, sql);
    } catch (...) {
      m_prepared.erase(sql);
      throw;
    }
  }
  // Clears the position and bound values that the last use left behind.
  kept->Reset();
  return ado::StatementUse(*kept);
}

_RecordsetPtr Connection::Execute(const _bstr_t& CommandText, _variant_t* RecordsAffected, LONG Options) {
  ado::PooledHandle& handle = Handle();
  _RecordsetPtr result;
  result.CreateInstance();
  if (IsQuery(CommandText.str())) {
    result->Open(_variant_t(CommandText), this, adOpenForwardOnly, adLockReadOnly,
                 (Options & 0xFF) == adCmdTable ? adCmdTable : adCmdText);
    return result;
  }
  std::string sql = ado::TranslateStatement(CommandText.str());
  // Also marks the session as written, so that its log is folded into the file on return.
  ado::PrepareForWrites(handle);
  ado::Statement statement(handle.db, sql);
  statement.Step();
  if (RecordsAffected) *RecordsAffected = _variant_t(static_cast<int>(ado::Sqlite().changes(handle.db)));
  return result;
}

long Connection::BeginTrans() {
  ado::PooledHandle& handle = Handle();
  if (m_transactionLevel == 0) {
    // The journal settings cannot change inside a transaction: set them first.
    ado::PrepareForWrites(handle);
    // The write lock is taken now, so that a busy file fails here and not
    // halfway through the writes.
    Run(handle, "BEGIN IMMEDIATE");
  } else {
    // From level 1 this opens qm_level2; a failure throws before the counter rises.
    Run(handle, "SAVEPOINT " + SavepointName(m_transactionLevel + 1));
  }
  return ++m_transactionLevel;
}

HRESULT Connection::CommitTrans() {
  ado::PooledHandle& handle = Handle();
  if (m_transactionLevel == 0) throw _com_error(E_FAIL, "没有活动的事务。");
  // A failure throws before the counter drops, so the level still counts as open and can be rolled
  // back.
  Run(handle, m_transactionLevel == 1 ? std::string("COMMIT") : "RELEASE " + SavepointName(m_transactionLevel));
  --m_transactionLevel;
  return S_OK;
}

HRESULT Connection::RollbackTrans() {
  ado::PooledHandle& handle = Handle();
  if (m_transactionLevel == 0) throw _com_error(E_FAIL, "没有活动的事务。");
  if (m_transactionLevel == 1) {
    Run(handle, "ROLLBACK");
  } else {
    std::string name = SavepointName(m_transactionLevel);
    Run(handle, "ROLLBACK TO " + name);
    // ROLLBACK TO undoes the writes but keeps the savepoint itself, so RELEASE is needed to end
    // the level.
    Run(handle, "RELEASE " + name);
  }
  --m_transactionLevel;
  return S_OK;
}
