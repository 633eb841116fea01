#include "platform/ado/DatabaseFileHold.h"

#include <sys/stat.h>

#include "platform/ado/DatabaseFileLocks.h"
#include "platform/base/Paths.h"

CDatabaseFileHold::CDatabaseFileHold(const CString& path) {
  const std::string hostPath = ToHostPath(path);
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  m_device = st.st_dev;
  m_inode = st.st_ino;
  // The hold counts as one more handle on the file: it shares the lock's
  // descriptor with the connections, so its end drops none of their locks.
  ado::AddFileHandle(m_device, m_inode, hostPath);
  m_added = true;
  m_held = ado::LockForUse(m_device, m_inode);
}

CDatabaseFileHold::~CDatabaseFileHold() {
  if (!m_added) return;
  ado::UnlockAfterUse(m_device, m_inode);
  ado::RemoveFileHandle(m_device, m_inode);
}
