#include "accounts/WriteBatch.h"

CWriteBatch::CWriteBatch(const _ConnectionPtr& connection) : m_conn(connection) {
  try {
    m_conn->BeginTrans();
    m_bOpen = true;
  } catch (const _com_error&) {
    // A file another writer holds: each record waits for it on its own.
  }
}

CWriteBatch::~CWriteBatch() {
  try {
    Commit();
  } catch (const _com_error&) {
    // Commit ended the transaction already, or the connection rolls back
    // what is left open when it closes.
  }
}

void CWriteBatch::Commit() {
  if (!m_bOpen) return;
  m_bOpen = false;
  try {
    m_conn->CommitTrans();
  } catch (const _com_error&) {
    try {
      m_conn->RollbackTrans();
    } catch (const _com_error&) {
    }
    throw;
  }
}
