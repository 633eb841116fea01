#pragma once
// Holds a database file for this program between connections, as an open
// connection holds it: while the object lives, the process keeps its shared
// lock on the file, so another program's delete, move or overwrite of it is
// refused. The learner's database is held so from sign-in to sign-out.

#include <cstdint>

#include "platform/base/CString.h"

class CDatabaseFileHold {
 public:
  // Holds the file at the program path, waiting while another program is
  // changing it. A missing file, or one deleted in that wait, holds nothing.
  explicit CDatabaseFileHold(const CString& path);
  ~CDatabaseFileHold();
  CDatabaseFileHold(const CDatabaseFileHold&) = delete;
  CDatabaseFileHold& operator=(const CDatabaseFileHold&) = delete;

  bool IsHeld() const { return m_held; }

 private:
  bool m_added = false;
  bool m_held = false;
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
};
