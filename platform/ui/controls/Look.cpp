/*
 * Builds the two control fonts and draws flat control parts out of filled rectangles and single
 * pixels. Each font is a function-local static, made on the first call; the CFont versions are
 * created from the LOGFONT ones, so both describe the same face and size. ButtonFace, Arrow and
 * Frame end in plain context calls and keep no state, while Text leaves its colour and background
 * mode set in the context.
 */
#include "platform/ui/controls/Look.h"

#include <cstring>

namespace look {

const LOGFONT& DefaultFont() {
  static const LOGFONT font = [] {
    LOGFONT f{};
    // A negative height asks for the character height, not the taller cell height.
    f.lfHeight = -12;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    // The struct was zeroed and one byte is held back, so the name stays null-terminated even if
    // cut.
    std::strncpy(f.lfFaceName, "宋体", sizeof f.lfFaceName - 1);
    return f;
  }();
  return font;
}

CFont* DefaultCFont() {
  // Never deleted: it outlives every control.
  static CFont* font = [] {
    auto* f = new CFont;
    f->CreateFontIndirect(&DefaultFont());
    return f;
  }();
  return font;
}

const char kFieldFace[] = "黑体";

const LOGFONT& FieldFont() {
  static const LOGFONT font = [] {
    LOGFONT f{};
    f.lfHeight = -14;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    std::strncpy(f.lfFaceName, kFieldFace, sizeof f.lfFaceName - 1);
    return f;
  }();
  return font;
}

CFont* FieldCFont() {
  // Never deleted: it outlives every control.
  static CFont* font = [] {
    auto* f = new CFont;
    f->CreateFontIndirect(&FieldFont());
    return f;
  }();
  return font;
}

void Fill(CDC& dc, const CRect& r, COLORREF color) { dc.FillSolidRect(&r, color); }

void Frame(CDC& dc, const CRect& r, COLORREF color) { dc.Draw3dRect(&r, color, color); }

void ButtonFace(CDC& dc, const CRect& r, bool pressed, bool isDefault, bool focused, bool enabled) {
  Fill(dc, r, pressed ? kButtonPressed : kButton);
  // Disabled wins over the other states, so a disabled default button gets the grey border.
  COLORREF border = !enabled ? RGB(204, 204, 204) : (pressed || isDefault || focused) ? kAccent : kButtonBorder;
  Frame(dc, r, border);
  if (isDefault && enabled) Frame(dc, CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), border);
}

// Four bars, one per step, make the triangle: for direction 0 the rows are 1, 3, 5 and 7 pixels
// wide, going down from c.y - 2 to c.y + 1.
void Arrow(CDC& dc, const CRect& box, int direction, COLORREF color) {
  CPoint c = box.CenterPoint();
  for (int i = 0; i < 4; ++i) {
    switch (direction) {
      case 0: Fill(dc, CRect(c.x - i, c.y - 2 + i, c.x + i + 1, c.y - 1 + i), color); break;
      case 1: Fill(dc, CRect(c.x - i, c.y + 1 - i, c.x + i + 1, c.y + 2 - i), color); break;
      case 2: Fill(dc, CRect(c.x - 2 + i, c.y - i, c.x - 1 + i, c.y + i + 1), color); break;
      default: Fill(dc, CRect(c.x + 1 - i, c.y - i, c.x + 2 - i, c.y + i + 1), color); break;
    }
  }
}

void FocusRect(CDC& dc, const CRect& r) {
  for (int x = r.left; x < r.right; x += 2) {
    // Right and bottom lie outside the rectangle, hence the - 1 on the far edges.
    dc.SetPixel(x, r.top, kMark);
    dc.SetPixel(x, r.bottom - 1, kMark);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    dc.SetPixel(r.left, y, kMark);
    dc.SetPixel(r.right - 1, y, kMark);
  }
}

void Text(CDC& dc, const CString& text, CRect r, UINT format, COLORREF color) {
  dc.SetTextColor(color);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

int LineHeight(CDC& dc) {
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

}  // namespace look
