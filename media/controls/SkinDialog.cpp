/*
 * Builds a dialog around one background picture and falls back to a plain window when that picture
 * did not load. The constructor loads the picture, and HasPicture then decides the branches: the
 * window's size, whether placed controls enlarge it, what is painted and which brush is the
 * background. PlaceOnScreen must run before MoveControl and PlaceBitmapButton, because it stores
 * the offset and the starting rectangle that MakeRoomFor grows.
 */
#include "media/controls/SkinDialog.h"

#include <algorithm>
#include <cstdio>

#include "media/PictureFile.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"

namespace {

// Room left around the controls of a dialog shown without its picture.
constexpr int kPlainMargin = 8;

}  // namespace

bool LoadSkinPicture(CDib& dib, const CString& path) { return LoadPicture(dib, path); }

CSkinDialog::CSkinDialog(UINT templateId, const CString& picturePath, CWnd* parent)
    : CDialog(templateId, parent), m_strBackPath(picturePath) {
  m_brushBack = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  LoadSkinPicture(m_dibBack, m_strBackPath);
}

void CSkinDialog::PlaceOnScreen(int offset) {
  m_nOffset = offset;
  CSize size;
  if (HasPicture()) {
    size = PictureSize();
  } else {
    std::fprintf(stderr, "dialog %u: picture %s cannot be read; shown without it\n", m_nIDTemplate,
                 GbkToUtf8(m_strBackPath.view()).c_str());
    CRect r;
    GetWindowRect(&r);
    size = CSize(r.Width(), r.Height());
    // The template size is the starting point for MakeRoomFor. Left empty, the rectangle would let
    // the first control placed set the window's size by itself.
    m_rcNeeded = CRect(0, 0, size.cx, size.cy);
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.showCmd = SW_SHOWNORMAL;
  // A 400 pixel wide picture on a 1024 pixel wide screen with offset 10 starts at (1024 - 400) / 2
  // + 10 = 322.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2 + offset;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2 + offset;
  placement.rcNormalPosition = CRect(left, top, left + size.cx, top + size.cy);
  SetWindowPlacement(&placement);
}

void CSkinDialog::MoveControl(UINT id, int x, int y, int width, int height) {
  CWnd* control = GetDlgItem(static_cast<int>(id));
  if (!control) return;
  CRect r;
  control->GetWindowRect(&r);
  if (width <= 0) width = r.Width();
  if (height <= 0) height = r.Height();
  control->MoveWindow(x, y, width, height);
  if (!HasPicture()) MakeRoomFor(CRect(x, y, x + width, y + height));
}

void CSkinDialog::PlaceBitmapButton(CBitmapButton& button, UINT id, int x, int y) {
  if (!button.AutoLoad(id, this)) {
    // No pictures: a plain button that still shows what it does.
    if (button.GetSafeHwnd()) button.ModifyStyle(BS_TYPEMASK, BS_PUSHBUTTON);
    std::fprintf(stderr, "dialog %u: the pictures of button %u are missing\n", m_nIDTemplate, id);
  }
  // Placed after AutoLoad, so that the size MoveControl reads back is the one the pictures gave
  // the button.
  MoveControl(id, x, y);
}

void CSkinDialog::MakeRoomFor(const CRect& control) {
  CRect needed = m_rcNeeded;
  // Left and top stay 0, so right and bottom are also the width and height. A control ending at x
  // = 300 needs a width of 308; a smaller one changes nothing.
  needed.right = std::max(needed.right, control.right + kPlainMargin);
  needed.bottom = std::max(needed.bottom, control.bottom + kPlainMargin);
  if (needed == m_rcNeeded) return;
  m_rcNeeded = needed;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - needed.Width()) / 2 + m_nOffset;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - needed.Height()) / 2 + m_nOffset;
  MoveWindow(left, top, needed.Width(), needed.Height());
}

void CSkinDialog::OnPaint() {
  // Constructed even without a picture: it validates the update region, and otherwise WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  if (HasPicture()) {
    const CSize size = PictureSize();
    m_dibBack.Draw(&dc, 0, 0, size.cx, size.cy);
  }
}

HBRUSH CSkinDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_DLG && HasPicture()) return m_brushBack;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
