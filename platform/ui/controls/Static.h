#pragma once
// Static controls: a label (left, centred or right), or a bitmap.

#include "platform/ui/controls/ControlWnd.h"

class CStatic : public CControlWnd {
 public:
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return m_bitmap; }
  UINT OnGetDlgCode() override { return DLGC_STATIC; }

 protected:
  void Paint(CDC& dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

  HBITMAP m_bitmap = nullptr;
};
