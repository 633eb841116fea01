/*
 * Turns mouse presses and releases on a slider into messages to its parent window through
 * TellParent, which does nothing for a slider without a parent. A release sends the position first
 * and the end of the drag second, so the position arrives before the drag is declared over.
 */
#include "media/video/Slid.h"

#include "platform/ui/WindowApi.h"
#include "platform/ui/controls/BitmapResources.h"

namespace {

// The program's bitmap resources (a loader of the drawing layer, or the
// files of the "res" folder).
bool LoadResource(CBitmap& bitmap, UINT id) {
  HBITMAP handle = LoadBitmapResource(MAKEINTRESOURCE(id));
  return handle && bitmap.Attach(handle);
}

void TellParent(HWND slider, UINT message, WPARAM wParam) {
  if (HWND parent = ::GetParent(slider)) ::SendMessage(parent, message, wParam, 0);
}

}  // namespace

void CSlid::OnLButtonDown(UINT flags, CPoint point) {
  CSliderCtrl::OnLButtonDown(flags, point);
  TellParent(m_hWnd, UM_SLIDERDRAG, 1);
}

void CSlid::OnLButtonUp(UINT flags, CPoint point) {
  CSliderCtrl::OnLButtonUp(flags, point);
  // Read after the base class has handled the release, so any last move it makes of the thumb is
  // included.
  TellParent(m_hWnd, UM_SLIDERPOS, static_cast<WPARAM>(GetPos()));
  TellParent(m_hWnd, UM_SLIDERDRAG, 0);
}

void CSlid2::OnLButtonDown(UINT flags, CPoint point) {
  TellParent(m_hWnd, UM_SLIDERDRAG, 1);
  CSliderCtrl::OnLButtonDown(flags, point);
}

void CSlid2::OnLButtonUp(UINT flags, CPoint point) {
  // Read before the base class sees the release, so this is the position the drag had reached by
  // then.
  TellParent(m_hWnd, UM_SLIDERPOS, static_cast<WPARAM>(GetPos()));
  TellParent(m_hWnd, UM_SLIDERDRAG, 0);
  CSliderCtrl::OnLButtonUp(flags, point);
}

void CSlid2::Paint(CDC& dc) {
  CRect thumb;
  GetThumbRect(&thumb);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap track;
  if (LoadResource(track, kSliderTrackBitmap)) {
    BITMAP info{};
    track.GetBitmap(&info);
    CBitmap* old = memory.SelectObject(&track);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // before the track leaves its scope.
    memory.SelectObject(old);
  }
  // Drawn after the track so that it lies on top; if either bitmap fails to load, the other is
  // still drawn.
  CBitmap knob;
  if (LoadResource(knob, kSliderThumbBitmap)) {
    CBitmap* old = memory.SelectObject(&knob);
    dc.BitBlt(thumb.left, thumb.top, thumb.Width(), thumb.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
}
