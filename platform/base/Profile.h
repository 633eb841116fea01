#pragma once
// Settings files ("[section]" lines and "key=value" lines) read and written
// with the Windows rules:
// - section and key names match in any ASCII case; the first match counts;
// - a value is read without its surrounding blanks, and without a pair of
//   matching quotes around it;
// - a missing file, section or key gives the default, returned as given;
// - results are cut to the buffer size - 1 and always end with a zero;
// - a write keeps every other line, comment and their order, changes the key
//   in place or adds it at the end of its section, adds a missing section at
//   the end of the file, and ends new lines with CRLF;
// - a null key deletes the section, a null value deletes the key.
// Text is taken and given as bytes, so code-page-936 values pass unchanged.
// Paths are program paths. All calls are serialised.

#include "platform/base/WinTypes.h"

// A null section lists the section names, a null key the keys of the section:
// each name ends with a zero and the list with a second zero.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR path);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path);
// The leading number of the value; the default when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path);

inline DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                     LPCSTR path) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, path);
}
inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
  return WritePrivateProfileStringA(section, key, value, path);
}
inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path) {
  return GetPrivateProfileIntA(section, key, defaultValue, path);
}
