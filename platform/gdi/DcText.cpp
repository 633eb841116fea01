// Text output of the device context, through the text renderer.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/text/TextRenderer.h"

namespace {

// A negative count means the text ends at its zero byte; otherwise exactly count bytes are taken
// without looking for one. The view points into the caller's memory, and a null text gives an
// empty view.
std::string_view Text(LPCTSTR text, int count) {
  if (!text) return {};
  if (count < 0) return std::string_view(text);
  return std::string_view(text, static_cast<size_t>(count));
}

}  // namespace

// With no font selected, a zeroed LOGFONT is returned, so callers need no null check.
LOGFONT CDC::CurrentFont() const {
  auto* f = static_cast<const GdiFont*>(m_state.font.get());
  if (f) return f->log;
  LOGFONT lf{};
  return lf;
}

// Calls draw with a surface, a clip rectangle and the offset to add to surface coordinates. A
// rectangular region is drawn on directly; others go through a scratch surface. Without a surface
// or a visible area draw is not called at all, so callers must not count on its results.
template <typename F>
void CDC::DrawClipped(F&& draw) {
  Surface* s = GetSurface();
  if (!s) return;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  const SpanRegion& visible = Visible();
  if (visible.IsEmpty()) return;
  const CRect box = visible.Bounds();
  if (visible.IsRect()) {
    draw(*s, static_cast<const RECT&>(box), 0, 0);
  } else {
    // Draw on a copy of the visible area's box, then take back only what lies in the region.
    Surface scratch(box.Width(), box.Height());
    // The scratch surface starts with the present pixels, so that places the drawing leaves alone
    // come back unchanged and blended edges mix with the real background.
    for (int y = 0; y < box.Height(); ++y)
      std::copy(s->Row(box.top + y) + box.left, s->Row(box.top + y) + box.right, scratch.Row(y));
    // The offset moves the box to the scratch surface's corner: with box.left = 100, surface
    // column 120 becomes 20.
    draw(scratch, RECT{0, 0, box.Width(), box.Height()}, -box.left, -box.top);
    visible.ForEachSpan([&](int y, int x0, int x1) {
      std::copy(scratch.Row(y - box.top) + (x0 - box.left), scratch.Row(y - box.top) + (x1 - box.left),
                s->Row(y) + x0);
    });
  }
  Touched();
}

static std::vector<PolygonD> ToPolygons(const std::vector<std::vector<PointF>>& outline) {
  std::vector<PolygonD> out;
  for (const auto& contour : outline) {
    PolygonD p;
    for (const PointF& pt : contour) p.push_back({pt.x, pt.y});
    out.push_back(std::move(p));
  }
  return out;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
  std::string_view s = Text(text, count);
  LOGFONT font = CurrentFont();
  bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
  // In this mode the arguments x and y are ignored and the text starts at the current position.
  if (updateCp) {
    x = m_state.current.x;
    y = m_state.current.y;
  }
  CPoint d = ToDevice(x, y);
  // The flag is removed because the position is advanced below, not by the renderer.
  UINT align = m_state.textAlign & ~TA_UPDATECP;
  if (m_path.recording) {
    AddPathPolygons(ToPolygons(GbkTextOutline(font, d.x, d.y, s, align, m_state.charExtra)));
  } else {
    TextPaint paint;
    paint.color = PixelToColor(Resolve(m_state.textColor));
    paint.aliased = m_memory;
    paint.align = align;
    paint.opaque = m_state.bkMode == OPAQUE;
    paint.background = PixelToColor(Resolve(m_state.bkColor));
    paint.charExtra = m_state.charExtra;
    DrawClipped([&](Surface& surface, const RECT& clip, int dx, int dy) {
      // The path branch leaves out m_origin, but drawing needs it, together with the shift
      // DrawClipped supplies for its scratch surface.
      DrawGbkText(surface, clip, d.x + m_origin.x + dx, d.y + m_origin.y + dy, font, s, paint);
    });
  }
  if (updateCp) {
    // The current position moves along the baseline by the text's width.
    SIZE extent = MeasureGbkText(font, s, m_state.charExtra);
    // lfEscapement counts tenths of a degree, so 1800 corresponds to pi.
    double angle = font.lfEscapement * 3.141592653589793 / 1800.0;
    // TA_CENTER contains the bit of TA_RIGHT, so it has to serve as the mask to tell the two
    // apart. Right-aligned text moves the position backwards; centred text leaves it alone.
    int dir = (m_state.textAlign & TA_CENTER) == TA_RIGHT ? -1 : 1;
    if ((m_state.textAlign & TA_CENTER) != TA_CENTER) {
      m_state.current.x += static_cast<LONG>(std::lround(dir * extent.cx * std::cos(angle)));
      // Angles run anticlockwise while y grows downwards, hence the minus: a width of 50 at 900
      // tenths moves the position 50 up.
      m_state.current.y -= static_cast<LONG>(std::lround(dir * extent.cx * std::sin(angle)));
    }
  }
  return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int*) {
  // The background rectangle is painted before the test for empty text, so a call without text can
  // serve as a plain fill.
  if (rect && (options & ETO_OPAQUE)) {
    CPoint a = ToDevice(rect->left, rect->top) + m_origin, c = ToDevice(rect->right, rect->bottom) + m_origin;
    Painter p;
    p.kind = Painter::Kind::Solid;
    p.color = Resolve(m_state.bkColor);
    Paint(SpanRegion::FromRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)), p);
  }
  if (!text || count == 0) return TRUE;
  // The cap keeps the count positive as an int; a negative one would make TextOut look for a
  // terminating zero instead.
  int n = static_cast<int>(std::min<UINT>(count, 1u << 30));
  if (rect && (options & ETO_CLIPPED) && !m_path.recording) {
    // The extra clip applies to this one output, so the state is saved before it and restored
    // after it.
    SaveDC();
    IntersectClipRect(rect);
    TextOut(x, y, text, n);
    RestoreDC(-1);
    return TRUE;
  }
  return TextOut(x, y, text, n);
}

// Returns the height of the laid-out text. Depending on the state, the text is only measured,
// recorded as outlines, or drawn.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  if (!rect) return 0;
  std::string_view s = Text(text, count);
  LOGFONT font = CurrentFont();
  CPoint a = ToDevice(rect->left, rect->top), c = ToDevice(rect->right, rect->bottom);
  RECT device{a.x, a.y, c.x, c.y};
  int height = 0;
  if (format & DT_CALCRECT) {
    // The empty callback makes this a pure measurement; the layout adjusts device, which is
    // converted back below.
    height = LayoutDrawText(font, s, device, format, [](const TextLine&) {});
  } else if (m_path.recording) {
    height = LayoutDrawText(font, s, device, format, [&](const TextLine& line) {
      AddPathPolygons(ToPolygons(GbkTextOutline(font, line.x, line.y, line.text, TA_TOP | TA_LEFT, m_state.charExtra)));
    });
  } else {
    TextPaint paint;
    paint.color = PixelToColor(Resolve(m_state.textColor));
    paint.aliased = m_memory;
    paint.opaque = m_state.bkMode == OPAQUE;
    paint.background = PixelToColor(Resolve(m_state.bkColor));
    paint.charExtra = m_state.charExtra;
    bool drawn = false;
    DrawClipped([&](Surface& surface, const RECT& clip, int dx, int dy) {
      RECT r{device.left + m_origin.x + dx, device.top + m_origin.y + dy, device.right + m_origin.x + dx,
             device.bottom + m_origin.y + dy};
      height = DrawGbkDrawText(surface, clip, font, s, r, format, paint);
      drawn = true;
    });
    // DrawClipped skips its callback when nothing is visible, yet the height is still owed to the
    // caller, so it is measured instead.
    if (!drawn) height = LayoutDrawText(font, s, device, format, [](const TextLine&) {});
  }
  if (format & DT_CALCRECT) {
    // Left and top stay; right and bottom move, back in logical coordinates.
    rect->right = device.right - (a.x - rect->left);
    rect->bottom = device.bottom - (a.y - rect->top);
  }
  return height;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  return MeasureGbkText(CurrentFont(), Text(text, count), m_state.charExtra);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
  if (!metrics) return FALSE;
  *metrics = GetFontMetrics(CurrentFont());
  return TRUE;
}

int CDC::GetTextFace(int count, LPTSTR face) const {
  LOGFONT font = CurrentFont();
  // The face name may fill its whole array without a terminating zero, so the search is bounded.
  int length = static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE));
  // Without a usable buffer, the result is the size needed, including the terminating zero.
  if (!face || count <= 0) return length + 1;
  // Leaves room for the zero: a name of 6 characters with count = 4 copies 3 and returns 3.
  int n = std::min(length, count - 1);
  std::memcpy(face, font.lfFaceName, static_cast<size_t>(n));
  face[n] = '\0';
  return n;
}

CString CDC::GetTextFace() const {
  LOGFONT font = CurrentFont();
  return CString(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE)));
}
