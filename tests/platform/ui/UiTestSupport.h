#pragma once
// A headless window layer per test, and small helpers to draw and to run the
// loop until something happened.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/UiLoop.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/Wnd.h"

class HeadlessUi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UiStartup(UiBackendKind::Headless)); }
  void TearDown() override { UiShutdown(); }
};

// Runs the loop until `done` holds, for at most `limitMs` (a guard, not a
// measured time). False when it never held.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000) {
  for (int waited = 0; waited < limitMs; waited += 5) {
    if (done()) return true;
    if (!PumpFor(5)) return done();
  }
  return done();
}

// Fills a rectangle of a window's client area with a colour.
inline void FillClient(HWND hwnd, CRect rect, std::uint32_t pixel) {
  WindowDrawTarget t;
  if (!GetWindowDrawTarget(hwnd, false, &t)) return;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  rect.OffsetRect(t.origin.x, t.origin.y);
  if (!rect.IntersectRect(rect, t.clip)) return;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) t.surface->SetPixel(x, y, pixel);
  t.surface->MarkDirty();
}

// A window that records the messages it receives.
class RecordingWnd : public CWnd {
 public:
  struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Received> received;
  std::function<void(UINT_PTR)> onTimer;

  std::vector<Received> Of(UINT message) const {
    std::vector<Received> out;
    for (auto& r : received)
      if (r.message == message) out.push_back(r);
    return out;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnTimer(UINT_PTR id) override {
    if (onTimer) onTimer(id);
  }
};

inline BOOL CreatePopup(CWnd& wnd, CRect rect, DWORD style = WS_POPUP | WS_VISIBLE, CWnd* owner = nullptr) {
  return wnd.CreateEx(0, nullptr, "popup", style, rect, owner, 0);
}
inline BOOL CreateChild(CWnd& wnd, CWnd& parent, CRect rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE,
                        DWORD exStyle = 0) {
  return wnd.CreateEx(exStyle, nullptr, "child", style, rect, &parent, id);
}
