// Lines and shapes: the off-screen bitmap on the transparent colour, the
// geometric pen and the fill brush, and the embedded picture that shows the
// bitmap through its transition effect.

#include "engine/LineObjects.h"

#include <algorithm>

#include "platform/gdi/GdiClasses.h"

namespace {

// Resource numbers for styles 7 and 8, in that order.
constexpr UINT kPatternBitmaps[2] = {145, 146};
constexpr int kHatches[6] = {HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};
constexpr COLORREF kWhite = 0xFFFFFF;

// Any other string counts as a decoration, so BoundingRect leaves room for it even if no glyph has
// that name.
bool NoDecoration(const CString& decoration) { return decoration == "无修饰"; }

// A brush of the pen-brush or fill table (0 solid, 1-6 hatched, 7-8 the
// pattern bitmaps); styles outside the table are solid, and so is a pattern
// whose bitmap cannot be loaded.
LOGBRUSH TableBrush(int style, COLORREF colour, CBitmap& pattern) {
  if (style >= 1 && style <= 6)
    return LOGBRUSH{BS_HATCHED, colour, static_cast<ULONG_PTR>(kHatches[style - 1])};
  // The brush record holds only the bitmap's handle, so the caller owns the bitmap and must keep
  // it until the pen or brush has been created.
  if ((style == 7 || style == 8) && pattern.LoadBitmap(kPatternBitmaps[style - 7]))
    return LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(static_cast<HBITMAP>(pattern))};
  return LOGBRUSH{BS_SOLID, colour, 0};
}

}  // namespace

bool CQMLine::Drawable() const {
  // The upper limit keeps later loops and GDI calls within the fixed point array.
  return m_nLineType >= 0 && m_nLineType <= 2 && m_nPoints >= 2 && m_nPoints <= kMaxPoints;
}

CRect CQMLine::BoundingRect() const {
  // The box starts reversed, so for coordinates from 0 to 10000 the first point sets all four
  // sides.
  CRect box(10000, 10000, 0, 0);
  const int n = std::clamp(m_nPoints, 0, kMaxPoints);
  const int used = m_nLineType == 0 ? std::min(n, 2) : (m_nLineType == 1 || m_nLineType == 2 ? n : 0);
  if (m_nLineType == 0 && used == 2) {
    box.SetRect(std::min(m_points[0].x, m_points[1].x), std::min(m_points[0].y, m_points[1].y),
                std::max(m_points[0].x, m_points[1].x), std::max(m_points[0].y, m_points[1].y));
  } else if (m_nLineType != 0) {
    for (int i = 0; i < used; ++i) {
      box.left = std::min(box.left, m_points[static_cast<size_t>(i)].x);
      box.top = std::min(box.top, m_points[static_cast<size_t>(i)].y);
      box.right = std::max(box.right, m_points[static_cast<size_t>(i)].x);
      box.bottom = std::max(box.bottom, m_points[static_cast<size_t>(i)].y);
    }
  }
  // The margin keeps the pen's thickness, or the larger glyphs, inside the bitmap. Points (100,50)
  // and (40,90) with width 3 give (37,47)-(103,93) undecorated; with a decoration the margin is 14
  // instead, giving (26,36)-(114,104).
  int grow = m_nWidth;
  if (!NoDecoration(m_strStartDecoration) || !NoDecoration(m_strEndDecoration))
    grow = m_nWidth >= 12 ? 36 : (m_nWidth >= 7 ? 22 : 14);
  box.InflateRect(grow, grow);
  return box;
}

void CQMLine::PrepareEffect() {
  CQMBmp2& pic = m_picEffect;
  pic.m_strName = m_strName;
  pic.m_bShown = 1;
  pic.m_rcObj = BoundingRect();
  pic.m_bNaturalSize = 1;
  pic.m_cx = pic.m_rcObj.Width();
  pic.m_cy = pic.m_rcObj.Height();
  // The transparent colour must differ from the line's, so a white line gets black. FillBackground
  // makes the same choice, and the two must agree or the background would show.
  pic.m_crKey = m_crColor == kWhite ? 0x000000 : kWhite;
  pic.m_nShowEffect = static_cast<SHORT>(std::clamp(m_effect[0], -1, 0x7FFF));
  pic.m_nDuration = m_effect[1];
  pic.m_bWait = m_effect[2];
  pic.m_bTransparent = 1;
}

int CQMLine::Render(CDC* dc, const std::function<void(CDC*)>& render) {
  CQMBmp2& pic = m_picEffect;
  const int w = pic.m_cx, h = pic.m_cy;
  // Returning here leaves the prepared and running flags as they were, and the page does not wait.
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return QMR_DONE;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // The object may be drawn more than once, so the bitmap of the last drawing is released before a
  // new one takes its place.
  pic.m_bmpOff.DeleteObject();
  if (!pic.m_bmpOff.CreateCompatibleBitmap(dc, w, h)) return QMR_DONE;
  CBitmap* old = memory.SelectObject(&pic.m_bmpOff);
  render(&memory);
  pic.CaptureSource(&memory);
  // The capture needs the bitmap still selected in this DC. It is taken out afterwards because GDI
  // lets a bitmap be selected into only one DC at a time, and because the local DC ends with this
  // method.
  memory.SelectObject(old);
  pic.BuildMasks(dc);
  pic.ResetEffect();
  // From here DrawWithEffect accepts ticks, while Redraw stays busy until the effect has ended.
  m_bPrepared = 1;
  m_bEffectRunning = 1;
  return m_effect[2] != 0 ? QMR_BUSY : QMR_DONE;
}

int CQMLine::Draw(CDC* dc) {
  // Too few points or an unknown kind: nothing to draw, and nothing to wait for.
  if (!Drawable()) return QMR_DONE;
  PrepareEffect();
  return Render(dc, [this](CDC* memory) { DrawLine(memory); });
}

int CQMShape::Draw(CDC* dc) {
  if (!Drawable()) return QMR_DONE;
  PrepareEffect();
  // Replaces the box PrepareEffect took from the points. The pen is centred on the outline, so
  // half its width falls outside: width 5 grows each side by 5 / 2 + 1 = 3. Position and size must
  // both be set before Render, which sizes the bitmap from them and whose callback shifts the
  // points by the corner.
  CRect rect = m_rcObj;
  const int grow = m_nWidth / 2 + 1;
  rect.InflateRect(grow, grow);
  m_picEffect.m_rcObj = rect;
  m_picEffect.m_cx = rect.Width();
  m_picEffect.m_cy = rect.Height();
  return Render(dc, [this](CDC* memory) { DrawShape(memory); });
}

int CQMLine::Redraw(CDC* dc) {
  if (m_bEffectRunning || !m_bPrepared || !m_bShown) return QMR_BUSY;
  m_picEffect.m_bRunning = 0;
  m_picEffect.m_bReady = 1;
  m_picEffect.Redraw(dc);
  return QMR_DONE;
}

int CQMLine::DrawWithEffect(CDC* dc) {
  if (!m_bEffectRunning) return 0;
  const int result = m_picEffect.DrawWithEffect(dc);
  // The flag is copied after the tick, so the tick that ends the effect also lets Redraw work
  // again.
  m_bEffectRunning = m_picEffect.m_bRunning ? 1 : 0;
  return result;
}

std::array<POINT, CQMLine::kMaxPoints> CQMLine::BitmapPoints() const {
  // Works on a copy, so the stored points stay in page coordinates. With the box corner at
  // (37,47), page point (40,50) becomes (3,3).
  std::array<POINT, kMaxPoints> p = m_points;
  const CPoint origin = m_picEffect.m_rcObj.TopLeft();
  for (POINT& q : p) {
    q.x -= origin.x;
    q.y -= origin.y;
  }
  return p;
}

HPEN CQMLine::MakePen(int join, CBitmap& pattern) const {
  static constexpr int kStyles[5] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  const int style = m_nPenStyle >= 0 && m_nPenStyle <= 4 ? kStyles[m_nPenStyle] : PS_SOLID;
  // Values other than 0 and 2 give the round cap.
  const int cap = m_nEndCap == 0 ? PS_ENDCAP_SQUARE : (m_nEndCap == 2 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND);
  const LOGBRUSH brush = TableBrush(m_nPenBrush, m_crColor, pattern);
  // A negative width would turn into a huge unsigned one, hence the lower limit of 0. The caller
  // owns the returned handle and attaches it to a CPen.
  return ExtCreatePen(static_cast<DWORD>(PS_GEOMETRIC | join | style | cap), static_cast<DWORD>(std::max(0, m_nWidth)),
                      &brush, 0, nullptr);
}

void CQMLine::FillBackground(CDC* memory) const {
  BITMAP bm{};
  // The area comes from the selected bitmap, so Render must select it first; without one nothing
  // is filled.
  if (!memory->GetCurrentBitmap() || !memory->GetCurrentBitmap()->GetBitmap(&bm)) return;
  CGdiObject* old = memory->SelectStockObject(m_crColor == kWhite ? BLACK_BRUSH : WHITE_BRUSH);
  memory->PatBlt(0, 0, bm.bmWidth, bm.bmHeight, PATCOPY);
  if (old) memory->SelectObject(old);
}

void CQMLine::DrawLine(CDC* memory) {
  const auto p = BitmapPoints();
  CBitmap pattern;
  CPen pen;
  pen.Attach(MakePen(PS_JOIN_BEVEL, pattern));
  // The fill covers the whole bitmap, so it has to come before the line and its decorations.
  FillBackground(memory);
  CGdiObject* old = memory->SelectObject(static_cast<CGdiObject*>(&pen));
  const int n = std::clamp(m_nPoints, 0, kMaxPoints);
  if (m_nLineType == 0) {
    memory->MoveTo(p[0].x, p[0].y);
    memory->LineTo(p[1].x, p[1].y);
  } else if (m_nLineType == 1) {
    memory->Polyline(p.data(), n);
  } else if (m_nLineType == 2) {
    memory->PolyBezier(p.data(), n);
  }
  DrawDecorations(memory);
  // The old pen goes back before the local one is destroyed, since GDI does not delete a pen that
  // is still selected.
  if (old) memory->SelectObject(old);
}

void CQMShape::DrawShape(CDC* memory) {
  const auto p = BitmapPoints();
  CBitmap penPattern, fillPattern;
  CPen pen;
  pen.Attach(MakePen(PS_JOIN_MITER, penPattern));
  CBrush brush;
  // The null brush leaves the inside in the transparent colour, so the page shows through a hollow
  // shape.
  if (m_nFillStyle == 9) {
    brush.CreateStockObject(NULL_BRUSH);
  } else {
    const LOGBRUSH fill = TableBrush(m_nFillStyle, m_crFill, fillPattern);
    brush.CreateBrushIndirect(&fill);
  }
  FillBackground(memory);
  CGdiObject* oldPen = memory->SelectObject(static_cast<CGdiObject*>(&pen));
  CGdiObject* oldBrush = memory->SelectObject(static_cast<CGdiObject*>(&brush));
  // The first two points are opposite corners of the figure's frame; further points are not used.
  if (m_nLineType == 0) memory->Rectangle(p[0].x, p[0].y, p[1].x, p[1].y);
  else if (m_nLineType == 1) memory->RoundRect(p[0].x, p[0].y, p[1].x, p[1].y, 16, 16);
  else if (m_nLineType == 2) memory->Ellipse(p[0].x, p[0].y, p[1].x, p[1].y);
  if (oldBrush) memory->SelectObject(oldBrush);
  if (oldPen) memory->SelectObject(oldPen);
}
