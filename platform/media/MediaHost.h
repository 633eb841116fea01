#pragma once
// What the media layer needs of the window layer, without depending on it:
// posting messages (end notices, MM_MCINOTIFY), the surface a window draws
// into (video, animated pictures), a child window for MCIWnd, and the event
// log. The window layer installs its host at start; tests install a fake one.
// Capture notifications set events of the thread layer directly.

#include <cstdio>
#include <functional>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class Surface;

class MediaHost {
 public:
  virtual ~MediaHost() = default;

  virtual void PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The surface a window draws into and the window's rectangle on it (a child
  // window draws into its top-level window's surface). Null when the window
  // does not exist. Callers draw under SurfaceLock().
  virtual Surface* SurfaceOf(HWND hwnd, RECT* area) = 0;
  virtual void Invalidate(HWND hwnd) = 0;

  // A visible child window of `parent` at `rect` (client coordinates) whose
  // messages go to `handler` (the MCIWnd window). Null when none can be made.
  using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
  virtual HWND CreateChildWindow(HWND parent, const RECT& rect, WindowHandler handler) = 0;

  // One line of the event log: kind is "media", "wave", "midi" or "video",
  // path as the program gave it (GBK).
  virtual void Log(const char* kind, const std::string& path) = 0;
};

// The installed host; a host that does nothing when none is installed.
MediaHost& TheMediaHost();
void SetMediaHost(MediaHost* host);

// Program paths (GBK, "\" separators) as files on disk.
std::string MediaNativePath(const std::string& programPath);
FILE* MediaOpenFile(const std::string& programPath, const char* mode);
bool MediaFileExists(const std::string& programPath);
