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
    if (clientCursor) rs->CursorLocation = adUseClient;
    rs->Open(_variant_t(source), connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, kind);
  } catch (const _com_error&) {
    ShowDatabaseWarning(failure, "提示");
    connection->Close();
    return false;
  }
  return true;
}

bool CTableAccess::Connect(const CString& connect, const char* caption) {
  Close();
  if (FAILED(connection.CreateInstance("ADODB.Connection"))) return false;
  try {
    connection->Open(_bstr_t(connect), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    ShowDatabaseWarning(e.Description(), caption);
    return false;
  }
  m_connected = true;
  return true;
}

bool CTableAccess::OpenSource(const CString& source, const char* failure, CommandTypeEnum kind, bool clientCursor) {
  CloseSource();
  if (!m_connected) return false;
  if (FAILED(rs.CreateInstance("ADODB.Recordset"))) {
    Close();
    return false;
  }
  try {
    if (clientCursor) rs->CursorLocation = adUseClient;
    rs->Open(_variant_t(source), connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, kind);
  } catch (const _com_error&) {
    ShowDatabaseWarning(failure, "提示");
    Close();
    return false;
  }
  m_sourceOpen = true;
  return true;
}

void CTableAccess::CloseSource() {
  if (m_sourceOpen) {
    m_sourceOpen = false;
    try {
      rs->Close();
    } catch (const _com_error&) {
    }
  }
}

void CTableAccess::Close() {
  CloseSource();
  if (m_connected) {
    m_connected = false;
    try {
      connection->Close();
    } catch (const _com_error&) {
    }
  }
}
