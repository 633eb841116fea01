#pragma once
// The folder browser: a modal dialog of our own that lists folders only,
// with the caller's title, a way up, and the chosen folder given back as
// an item list whose path SHGetPathFromIDList copies out (a program path; one
// longer than MAX_PATH - 1 bytes is not copied: FALSE, ERROR_INSUFFICIENT_BUFFER).
// Cancel gives nothing.

#include <string>

#include "platform/ui/UiTypes.h"

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFO {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;  // receives the chosen folder's name (MAX_PATH bytes)
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFO = BROWSEINFO*;
using BROWSEINFOA = BROWSEINFO;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFO info);
inline LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO info) { return SHBrowseForFolderA(info); }
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path) { return SHGetPathFromIDListA(list, path); }
void CoTaskMemFree(void* memory);

// The shell's allocator, as callers free item lists with it.
struct IMalloc {
  void Free(void* memory) { CoTaskMemFree(memory); }
  ULONG Release() { return 0; }
  ULONG AddRef() { return 1; }
};
using LPMALLOC = IMalloc*;
LONG SHGetMalloc(LPMALLOC* allocator);

// The folder the browser opens in (a host path; empty: the user's home).
void SetFolderBrowserStart(const std::string& hostFolder);
