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

CSize MeasureBoxText(const CString& text, bool prefixes) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont font;
  SelectBoxFont(dc, font);
  CRect r(0, 0, 0, 0);
  dc.DrawText(text, &r, DT_CALCRECT | DT_LEFT | (prefixes ? 0 : DT_NOPREFIX));
  return r.Size();
}

void DrawBoxText(Surface& surface, CPoint origin, const CRect& clip, const CRect& rect, const CString& text,
                 std::uint32_t pixel, bool prefixes) {
  CDC dc;
  dc.AttachSurface(&surface, origin, clip, nullptr);
  CFont font;
  SelectBoxFont(dc, font);
  dc.SetTextColor(PixelToColor(pixel));
  CRect r = rect;
  dc.DrawText(text, &r, DT_LEFT | (prefixes ? 0 : DT_NOPREFIX));
}
