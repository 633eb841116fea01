#pragma once
// A headless top-level window that hosts edit boxes and keeps the private
// messages and key-downs they post to it.

#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/Wnd.h"

struct SeenMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class HostWindow : public CWnd {
 public:
  std::vector<SeenMessage> seen;
  std::vector<SeenMessage> Take() {
    std::vector<SeenMessage> out;
    out.swap(seen);
    return out;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER || message == WM_KEYDOWN) seen.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The layer started headless, a host window on it and a clock the test moves.
struct HostFixture {
  std::uint64_t nowMs = 1'000'000;
  HostWindow host;
  HostFixture() {
    SetSteadyClockForTesting([this] { return nowMs * 1'000'000u; });
    UiStartup(UiBackendKind::Headless);
    host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    host.SetActiveWindow();
  }
  ~HostFixture() {
    if (host.GetSafeHwnd()) host.DestroyWindow();
    UiShutdown();
    SetSteadyClockForTesting({});
  }
  void Pump() { PumpPendingMessages(); }
};
