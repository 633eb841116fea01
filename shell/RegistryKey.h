#pragma once
// Registry access with one current key: the root and the key path are kept,
// and every operation opens the key, does its work and closes it again, so no
// handle outlives a call. An empty value name means the key's default value.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/os/Registry.h"

class CRegistryKey {
 public:
  CRegistryKey() = default;
  ~CRegistryKey() { Close(); }
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Back to the state at construction.
  BOOL Close();
  // Only the four predefined roots are taken; another handle leaves the root as it was.
  BOOL SetRootKey(HKEY root);
  // Makes `path` the current key: opened, or made when `create` is set. An
  // empty path empties the current key. On failure the current key stays.
  BOOL SetKey(LPCSTR path, BOOL create);
  // Whether `path` opens under `root` (null: the current root).
  BOOL KeyExists(LPCSTR path, HKEY root = nullptr);
  // The registry type of the current key's value, 0 when it cannot be read.
  DWORD GetValueType(LPCSTR name);
  // A text value (REG_SZ or REG_EXPAND_SZ) of up to 254 bytes; otherwise the default.
  CString ReadString(LPCSTR name, LPCSTR defaultValue);
  // Writes a text value; a text of 255 bytes or more is refused and nothing is written.
  BOOL WriteString(LPCSTR name, LPCSTR value);

  LONG m_lLastError = 0;
  HKEY m_hRoot = HKEY_CURRENT_USER;
  BOOL m_bLazyWrite = TRUE;  // FALSE: every write is flushed at once
  CString m_strKey;
};
