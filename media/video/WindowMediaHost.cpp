#include "media/video/WindowMediaHost.h"

#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/Wnd.h"

namespace {

// A child window whose messages go to a handler of the media layer; it
// frees itself when destroyed.
class HandlerWnd : public CWnd {
 public:
  explicit HandlerWnd(MediaHost::WindowHandler handler) : m_handler(std::move(handler)) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The handler sees everything; standard messages also get the default
    // handling, a paint before the handler so that what the handler draws
    // is not erased.
    if (message == WM_PAINT) {
      const HWND self = m_hWnd;
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      if (m_handler && ::IsWindow(self)) m_handler(self, message, wParam, lParam);
      return result;
    }
    LRESULT handled = m_handler ? m_handler(m_hWnd, message, wParam, lParam) : 0;
    if (message >= WM_USER) return handled;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void PostNcDestroy() override { delete this; }

 private:
  MediaHost::WindowHandler m_handler;
};

}  // namespace

void WindowMediaHost::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessage(hwnd, message, wParam, lParam);
}

Surface* WindowMediaHost::SurfaceOf(HWND hwnd, RECT* area) {
  WindowDrawTarget target;
  if (!hwnd || !GetWindowDrawTarget(hwnd, false, &target)) return nullptr;
  if (area) *area = target.clip;
  return target.surface;
}

void WindowMediaHost::Invalidate(HWND hwnd) { WindowDrawn(hwnd); }

HWND WindowMediaHost::CreateChildWindow(HWND parent, const RECT& rect, WindowHandler handler) {
  auto* wnd = new HandlerWnd(std::move(handler));
  if (!wnd->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, parent, nullptr)) {
    delete wnd;
    return nullptr;
  }
  return wnd->m_hWnd;
}

void WindowMediaHost::Log(const char* kind, const std::string& path) { EventLog::Write(kind, {path}); }

void InstallWindowMediaHost() {
  static WindowMediaHost host;
  SetMediaHost(&host);
}
