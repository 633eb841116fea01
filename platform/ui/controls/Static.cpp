/*
 * Paints a label or a bitmap over a background whose brush and text colour come from
 * PrepareColors. The style's type bits choose the branch, and types other than bitmap, centre and
 * right are drawn as left-aligned text.
 */
#include "platform/ui/controls/Static.h"

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/Look.h"

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(text, style, rect, parent, id);
}

// Hands back the previous handle without deleting it; neither bitmap is freed here.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  HBITMAP old = m_bitmap;
  m_bitmap = bitmap;
  Invalidate();
  return old;
}

void CStatic::OnLButtonDown(UINT, CPoint) {
  if (GetStyle() & SS_NOTIFY) NotifyParent(STN_CLICKED);
}

void CStatic::Paint(CDC& dc) {
  CRect r;
  GetClientRect(&r);
  HBRUSH brush = PrepareColors(dc, WM_CTLCOLORSTATIC, look::kText);
  PaintBackground(dc, brush, look::kFace);
  DWORD type = GetStyle() & SS_TYPEMASK;
  if (type == SS_BITMAP) {
    if (!m_bitmap) return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* bitmap = CBitmap::FromHandle(m_bitmap);
    CBitmap* old = memory.SelectObject(bitmap);
    BITMAP bm{};
    bitmap->GetBitmap(&bm);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before that context is destroyed.
    memory.SelectObject(old);
    return;
  }
  CString text;
  GetWindowText(text);
  UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  format |= DT_WORDBREAK | DT_NOPREFIX;
  // DT_VCENTER works only on a single line, so word breaking has to go.
  if (GetStyle() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &r, format);
}
