#include "shell/MainFrame.h"

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/WindowApi.h"
#include "shell/Qm2000App.h"

const char kMainFrameTitle[] = "MAVLEN";

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The window never erases itself: the view paints every pixel.
  cs.lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW, nullptr,
                                     static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), nullptr);
  cs.style = static_cast<LONG>(WS_POPUP);
  cs.dwExStyle = 0;
  cs.hMenu = nullptr;
  cs.lpszName = kMainFrameTitle;
  const CQm2000App* app = QmApp();
  const CSize stage = app ? app->m_sizeStage : CSize(640, 480);
  cs.cx = stage.cx;
  cs.cy = stage.cy;
  cs.x = (GetSystemMetrics(SM_CXSCREEN) - cs.cx) / 2;
  cs.y = (GetSystemMetrics(SM_CYSCREEN) - cs.cy) / 2;
  return TRUE;
}

CMainFrame* CMainFrame::CreateWithView(CView* view) {
  auto* frame = new CMainFrame;
  // The frame has no creation handler that could fail, so a failed creation
  // never made a window, and the object is still here to delete.
  if (!frame->CreateEx(0, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr)) {
    delete frame;
    return nullptr;
  }
  CRect client;
  frame->GetClientRect(&client);
  if (!view || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, client, frame, AFX_IDW_PANE_FIRST)) {
    frame->DestroyWindow();  // deletes the frame
    return nullptr;
  }
  frame->SetActiveView(view);
  return frame;
}
