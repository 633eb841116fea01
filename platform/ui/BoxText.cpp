/*
 * Measures and draws the text of the layer's own boxes through a temporary device context. Both
 * paths select the same font, so that measured sizes agree with what is drawn.
 */
#include "platform/ui/BoxText.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiApi.h"

namespace {

// The face boxes and captions use: the plain sans-serif Chinese face of the
// program's own screens, at 10 points.
void SelectBoxFont(CDC& dc, CFont& font) {
  font.CreatePointFont(100, "黑体", nullptr);
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
}

}  // namespace

CSize MeasureBoxText(const CString& text, bool prefixes, int wrapWidth) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont font;
  SelectBoxFont(dc, font);
  const UINT format = DT_CALCRECT | DT_LEFT | (prefixes ? 0 : DT_NOPREFIX);
  CRect r(0, 0, 0, 0);
  dc.DrawText(text, &r, format);
  // The first pass gives the unwrapped size and is kept when it fits. With a wrapWidth of 200,
  // text 150 wide keeps its size, while text 300 wide is measured again with breaks, which makes
  // it taller.
  if (wrapWidth > 0 && r.Width() > wrapWidth) {
    r = CRect(0, 0, wrapWidth, 0);
    dc.DrawText(text, &r, format | DT_WORDBREAK);
  }
  return r.Size();
}

void DrawBoxText(Surface& surface, CPoint origin, const CRect& clip, const CRect& rect, const CString& text,
                 std::uint32_t pixel, bool prefixes, bool wrap) {
  CDC dc;
  dc.AttachSurface(&surface, origin, clip, nullptr);
  CFont font;
  SelectBoxFont(dc, font);
  dc.SetTextColor(PixelToColor(pixel));
  CRect r = rect;
  dc.DrawText(text, &r, DT_LEFT | (prefixes ? 0 : DT_NOPREFIX) | (wrap ? DT_WORDBREAK : 0));
}
