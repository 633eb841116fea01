/*
 * Reads and writes text values under a root and a path that are plain fields, so selecting a key
 * leaves nothing open. SetKey proves that a path opens before storing it, and the value calls then
 * reopen that path under the current root. A caller therefore picks the root first, then the key,
 * then reads or writes.
 */
#include "shell/RegistryKey.h"

#include <cstring>

namespace {

// Counts the terminator: 254 characters take 255 bytes, the longest text WriteString accepts and
// ReadString can fetch.
constexpr DWORD kTextBufferSize = 255;

}  // namespace

BOOL CRegistryKey::Close() {
  m_strKey.Empty();
  m_hRoot = HKEY_CURRENT_USER;
  m_bLazyWrite = TRUE;
  return TRUE;
}

BOOL CRegistryKey::SetRootKey(HKEY root) {
  if (root != HKEY_CLASSES_ROOT && root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE && root != HKEY_USERS) {
    return FALSE;
  }
  // The stored path is kept, so it is looked up under the new root from now on.
  m_hRoot = root;
  return TRUE;
}

BOOL CRegistryKey::SetKey(LPCSTR path, BOOL create) {
  if (!path || !*path) {
    m_strKey.Empty();
    return TRUE;
  }
  HKEY key = nullptr;
  LONG result;
  if (create) {
    DWORD disposition = 0;
    result = RegCreateKeyExA(m_hRoot, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
  } else {
    result = RegOpenKeyExA(m_hRoot, path, 0, KEY_ALL_ACCESS, &key);
    // Only the opening branch records its result; a failed creation leaves m_lLastError as it was.
    m_lLastError = result;
  }
  if (result != ERROR_SUCCESS) return FALSE;
  m_strKey = path;
  if (!m_bLazyWrite) RegFlushKey(key);
  RegCloseKey(key);
  return TRUE;
}

BOOL CRegistryKey::KeyExists(LPCSTR path, HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root ? root : m_hRoot, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
  RegCloseKey(key);
  return TRUE;
}

DWORD CRegistryKey::GetValueType(LPCSTR name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(m_hRoot, m_strKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? type : 0;
}

CString CRegistryKey::ReadString(LPCSTR name, LPCSTR defaultValue) {
  const DWORD type = GetValueType(name);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultValue;
  HKEY key = nullptr;
  if (RegOpenKeyExA(m_hRoot, m_strKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return defaultValue;
  // The extra zeroed byte ends the text even when the stored value fills all 255 bytes without a
  // terminator.
  char buffer[kTextBufferSize + 1] = {};
  DWORD size = kTextBufferSize;
  const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return defaultValue;
  return CString(buffer);
}

BOOL CRegistryKey::WriteString(LPCSTR name, LPCSTR value) {
  const size_t length = value ? std::strlen(value) : 0;
  if (length >= kTextBufferSize) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExA(m_hRoot, m_strKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return FALSE;
  // The size includes the terminator, so "abc" is written as 4 bytes and a null value as one.
  const LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value ? value : ""),
                                     static_cast<DWORD>(length + 1));
  if (!m_bLazyWrite) RegFlushKey(key);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
