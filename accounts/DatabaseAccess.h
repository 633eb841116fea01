#pragma once
// The one way the learner's side reaches a database: a connection opened on
// a connection string, a record set opened on a table (or on SQL text), used,
// then closed, record set first. Failures are reported as the learner has
// always seen them: a connection that does not open shows the error's
// description under "警告" (or the caller's numbered caption), a table that
// does not open shows the caller's text under "提示", and objects that cannot
// be made end the operation silently.

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"

// The warning box of the database operations.
void ShowDatabaseWarning(const char* text, const char* caption);

// Opens the connection and, on it, the table (or SQL text); shows the failure
// and closes what is open when either fails. The caller closes both after use.
bool OpenDatabaseTable(_ConnectionPtr& connection, _RecordsetPtr& rs, const CString& connect, const CString& source,
                       const char* failure, bool clientCursor = false, const char* caption = "警告",
                       CommandTypeEnum kind = adCmdTable);

class CTableAccess {
 public:
  CTableAccess() = default;
  ~CTableAccess() { Close(); }
  CTableAccess(const CTableAccess&) = delete;
  CTableAccess& operator=(const CTableAccess&) = delete;

  // Opens the connection and the table; false after the failure has been
  // shown, with nothing left open.
  bool Open(const CString& connect, const CString& table, const char* failure, bool clientCursor = false,
            const char* caption = "警告");
  // Closes the record set, then the connection; safe to call twice.
  void Close();

  bool IsOpen() const { return m_open; }
  bool IsEmpty() { return rs->BOF && rs->adoEOF; }

  _ConnectionPtr connection;
  _RecordsetPtr rs;

 private:
  bool m_open = false;
};
