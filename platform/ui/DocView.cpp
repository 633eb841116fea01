/*
 * Passes focus, painting and lifetime between frame, view and document: the frame gives focus to
 * its visible view, painting ends in the view's OnDraw, and SetDocument keeps the document's count
 * of views.
 */
#include "platform/ui/DocView.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

void CFrameWnd::OnSetFocus(CWnd* old) {
  if (m_pActiveView && m_pActiveView->GetSafeHwnd() && ::IsWindowVisible(m_pActiveView->GetSafeHwnd())) {
    m_pActiveView->SetFocus();
    return;
  }
  CWnd::OnSetFocus(old);
}

void CFrameWnd::OnDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // The frame deletes itself after its window is gone, so the application must not keep this
    // pointer.
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.style & WS_BORDER) {
    cs.style &= ~static_cast<LONG>(WS_BORDER);
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
  }
  return TRUE;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CView::SetDocument(CDocument* document) {
  if (document == m_pDocument) return;
  if (m_pDocument) --m_pDocument->m_nViews;
  m_pDocument = document;
  if (m_pDocument) ++m_pDocument->m_nViews;
}

CView::~CView() {
  // Saved first because SetDocument clears the member. With two views the count goes from 2 to 1
  // to 0, and only the second destructor deletes the document.
  CDocument* document = m_pDocument;
  SetDocument(nullptr);
  if (document && document->m_nViews == 0 && document->m_bAutoDelete) delete document;
}
