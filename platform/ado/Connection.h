#pragma once
// `Connection`: a session on one database file, opened from a provider
// connection string. The file is an SQLite file; "Jet OLEDB:Database
// Password" is its encryption key (ignored for a file that has none).
// Opening never creates the file. Failures throw _com_error.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Bstr.h"
#include "platform/ado/ComPtr.h"
#include "platform/ado/ConnectionPool.h"
#include "platform/ado/Property.h"
#include "platform/ado/Sqlite.h"
#include "platform/ado/Variant.h"

class Recordset;
using _RecordsetPtr = ComPtr<Recordset>;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The user name and password are not used (the file's password is in the
  // connection string).
  HRESULT Open(const _bstr_t& ConnectionString, const _bstr_t& UserID = "", const _bstr_t& Password = "",
               LONG Options = adConnectUnspecified);
  // Gives the session back; closing a closed connection does nothing.
  HRESULT Close();

  // Runs one SQL text. A query returns an open record set; any other
  // statement a closed one, and the number of rows it changed in
  // *RecordsAffected.
  _RecordsetPtr Execute(const _bstr_t& CommandText, _variant_t* RecordsAffected = nullptr,
                        LONG Options = adCmdText);

  // Transactions: BeginTrans returns the new nesting level (1 for the
  // outermost); CommitTrans and RollbackTrans end the innermost. Writes of
  // this connection's record sets and Execute calls take part; a connection
  // closed with a transaction open rolls it back.
  long BeginTrans();
  HRESULT CommitTrans();
  HRESULT RollbackTrans();

  LONG GetState() const { return m_handle ? adStateOpen : adStateClosed; }
  ReadOnlyProperty<Connection, LONG, &Connection::GetState> State{this};

  // The open session (throws when closed); for record sets.
  ado::PooledHandle& Handle() const;
  // The statement of `sql` on the open session, prepared at its first use and
  // kept until the connection closes: a record set writing many rows repeats
  // a few statements. Throws as preparing does.
  ado::StatementUse Prepared(const std::string& sql);
  // The Data Source of the open connection, as given.
  const std::string& DataSource() const { return m_dataSource; }

 private:
  std::unique_ptr<ado::PooledHandle> m_handle;
  // Finalized before the session goes back to the pool.
  std::unordered_map<std::string, std::unique_ptr<ado::Statement>> m_prepared;
  std::string m_dataSource;
  long m_transactionLevel = 0;
};

using _ConnectionPtr = ComPtr<Connection>;
