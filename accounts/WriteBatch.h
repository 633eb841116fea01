#pragma once
// The writes of one pass over a word list (review records, forgotten words)
// in one transaction of its connection, so that a list as long as a book
// commits once instead of once per record. What was written is committed at
// the end, after an error too, as the writes one by one would have left it;
// a connection that cannot begin a transaction writes record by record.

#include "platform/ado/Ado.h"

class CWriteBatch {
 public:
  explicit CWriteBatch(const _ConnectionPtr& connection);
  // Commits what is still open; never throws.
  ~CWriteBatch();
  CWriteBatch(const CWriteBatch&) = delete;
  CWriteBatch& operator=(const CWriteBatch&) = delete;

  // Commits now; throws _com_error when the writes could not be kept.
  void Commit();

 private:
  _ConnectionPtr m_conn;
  bool m_bOpen = false;
};
