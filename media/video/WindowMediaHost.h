#pragma once
// The media layer's host on the window layer: end notices are posted to
// windows, video draws into a window's surface, MCIWnd gets a child window,
// and media events go to the event log. The application installs it at
// start (InstallWindowMediaHost), after the window layer has started.

#include "platform/media/MediaHost.h"

class WindowMediaHost : public MediaHost {
 public:
  void PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  Surface* SurfaceOf(HWND hwnd, RECT* area) override;
  void Invalidate(HWND hwnd) override;
  HWND CreateChildWindow(HWND parent, const RECT& rect, WindowHandler handler) override;
  void Log(const char* kind, const std::string& path) override;
};

// Installs one host for the whole process (again: nothing changes).
void InstallWindowMediaHost();
