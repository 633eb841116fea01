/*
 * Runs the window layer on its headless backend and ties a device context to the surface of one
 * popup window. Open has to succeed before drawing or counting messages means anything.
 */
#include "tests/engine/HeadlessView.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/Wnd.h"

struct HeadlessView::Impl {
  bool started = false;
  CWnd wnd;
  CDC dc;
};

HeadlessView::HeadlessView() : m(std::make_unique<Impl>()) { m->started = UiStartup(UiBackendKind::Headless); }

HeadlessView::~HeadlessView() {
  Close();
  // The window and device context go before the layer they were made on is shut down.
  m.reset();
  UiShutdown();
}

bool HeadlessView::Open(int width, int height) {
  if (!m->started) return false;
  if (!m->wnd.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0))
    return false;
  WindowDrawTarget target;
  if (!GetWindowDrawTarget(m->wnd.GetSafeHwnd(), false, &target)) return false;
  m->dc.AttachSurface(target.surface, target.origin, target.clip, m->wnd.GetSafeHwnd());
  return true;
}

CDC* HeadlessView::Dc() { return &m->dc; }

// The number is both ends of the filter range, so other posted messages stay queued.
int HeadlessView::TakeMessages(UINT message) {
  MSG msg;
  int n = 0;
  while (PeekMessage(&msg, m->wnd.GetSafeHwnd(), message, message, PM_REMOVE)) ++n;
  return n;
}

void HeadlessView::Close() {
  if (m && m->wnd.GetSafeHwnd()) m->wnd.DestroyWindow();
}
