#pragma once
// The MCIWnd window in the subset the video objects use: created with a file,
// no menu, no open command, with or without a play bar; it takes repeat,
// play, stop and pause as messages, and closes its device when destroyed.

#include "platform/base/WinTypes.h"

constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;
constexpr DWORD MCIWNDF_NOOPEN = 0x8000;

constexpr UINT MCIWNDM_SETREPEAT = 0x0400 + 0x72;
constexpr UINT MCIWNDM_GETREPEAT = 0x0400 + 0x73;

// The window is placed at (0, 0) of the parent, the video's size (with the
// play bar's height below unless MCIWNDF_NOPLAYBAR); the caller moves it, and
// on WM_SIZE the video is stretched to the window above the play bar (whose
// room is left empty).
// A file that does not open leaves an empty window. `instance` is unused.
HWND MCIWndCreate(HWND parent, void* instance, DWORD style, LPCSTR file);

// The play bar's height in pixels.
constexpr int kMciWndPlayBarHeight = 26;
