/*
 * Opens an ADO connection with a record set on it as one step that either succeeds whole or leaves
 * nothing open. CTableAccess wraps that step and keeps a flag, which decides whether Close has
 * work to do.
 */
#include "accounts/DatabaseAccess.h"

#include "platform/base/MessageBox.h"

void ShowDatabaseWarning(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}

bool OpenDatabaseTable(_ConnectionPtr& connection, _RecordsetPtr& rs, const CString& connect, const CString& source,
                       const char* failure, bool clientCursor, const char* caption, CommandTypeEnum kind) {
  if (FAILED(connection.CreateInstance("ADODB.Connection"))) return false;
  try {
    connection->Open(_bstr_t(connect), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    ShowDatabaseWarning(e.Description(), caption);
    return false;
  }
  if (FAILED(rs.CreateInstance("ADODB.Recordset"))) {
    connection->Close();
    return false;
  }
  try {
    // The cursor location takes effect only when set before the record set opens.
    if (clientCursor) rs->CursorLocation = adUseClient;
    rs->Open(_variant_t(source), connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, kind);
  } catch (const _com_error&) {
    ShowDatabaseWarning(failure, "提示");
    connection->Close();
    return false;
  }
  return true;
}

bool CTableAccess::Open(const CString& connect, const CString& table, const char* failure, bool clientCursor,
                        const char* caption) {
  // Lets one object be opened again without leaking the previous table.
  Close();
  m_open = OpenDatabaseTable(connection, rs, connect, table, failure, clientCursor, caption);
  return m_open;
}

void CTableAccess::Close() {
  if (!m_open) return;
  // Each close has its own try, so a failing record set still lets the connection close and no
  // exception leaves the destructor.
  m_open = false;
  try {
    rs->Close();
  } catch (const _com_error&) {
  }
  try {
    connection->Close();
  } catch (const _com_error&) {
  }
}
