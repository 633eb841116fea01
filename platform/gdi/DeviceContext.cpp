/*
 * Keeps the state of a drawing context and decides which pixels a drawing call may change. Logical
 * points pass through the window and viewport origins to device coordinates, then through m_origin
 * to the surface, which is either the selected bitmap or an attached surface. Clips are stored in
 * device coordinates, and Visible turns them into a cached surface region that is rebuilt after
 * InvalidateVisible. Pens and brushes become Painters, which Paint applies inside that region
 * before marking the surface dirty. Code that changes the surface, the origin or the clip must
 * call InvalidateVisible, or drawing goes on with the old region.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <mutex>

#include "platform/gdi/Blit.h"
#include "platform/gdi/Dib.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// RGN_AND and unknown modes both end up as And. RGN_COPY is dealt with in CombineClip and does not
// get here.
SpanRegion::Op OpOf(int mode) {
  switch (mode) {
    case RGN_OR: return SpanRegion::Op::Or;
    case RGN_XOR: return SpanRegion::Op::Xor;
    case RGN_DIFF: return SpanRegion::Op::Diff;
    default: return SpanRegion::Op::And;
  }
}

}  // namespace

CDC::CDC() { ResetState(); }

// This drops the bitmap pointer without clearing the bitmap's selectedInto, so a memory context
// must call SelectBitmap(nullptr) first, as DeleteDC does.
void CDC::ResetState() {
  m_state = State();
  m_state.pen = GdiLookup(GetStockObject(BLACK_PEN));
  m_state.brush = GdiLookup(GetStockObject(WHITE_BRUSH));
  m_state.font = GdiLookup(GetStockObject(SYSTEM_FONT));
  m_state.palette = GdiLookup(GetStockObject(DEFAULT_PALETTE));
}

CDC::~CDC() { DeleteDC(); }

// The argument is ignored, because size and pixels come from whichever bitmap is selected. A
// context that already had a device loses it, and its state, first.
BOOL CDC::CreateCompatibleDC(CDC*) {
  DeleteDC();
  m_memory = true;
  m_hDC = this;
  SelectBitmap(DefaultBitmap());
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Must come before ResetState: the bitmap has to store its bits and give up selectedInto while
  // m_state still points to it.
  if (m_memory) SelectBitmap(nullptr);
  m_saved.clear();
  ResetState();
  m_path = PathState();
  m_attached = nullptr;
  m_owner = nullptr;
  m_memory = false;
  m_hDC = nullptr;
  InvalidateVisible();
  return TRUE;
}

// The context does not own the surface, so it has to outlive this use. Selected objects, colours
// and clip are kept, and a null surface leaves the handle null.
void CDC::AttachSurface(Surface* surface, CPoint originInSurface, CRect clipInSurface, HWND owner) {
  m_attached = surface;
  m_origin = originInSurface;
  m_visibleRect = clipInSurface;
  m_owner = owner;
  m_memory = false;
  m_hDC = surface ? this : nullptr;
  InvalidateVisible();
}

BOOL CDC::Attach(HDC dc) {
  // Attaching to itself is refused because DeleteDC would wipe the very state about to be copied.
  if (!dc || dc == this) return FALSE;
  DeleteDC();
  State state = dc->m_state;
  // The other context keeps its bitmap selection; this one reaches the pixels through m_attached
  // instead. Surface, origin and bounds are taken once, so later changes in the other context are
  // not followed.
  state.bitmap.reset();
  m_attached = dc->GetSurface();
  m_origin = dc->m_origin;
  m_visibleRect = dc->DeviceBounds();
  m_owner = dc->m_owner;
  m_state = std::move(state);
  m_hDC = dc;
  InvalidateVisible();
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = this;  // so that DeleteDC resets this context only
  DeleteDC();
  return dc;
}

Surface* CDC::GetSurface() const {
  if (m_memory) return m_state.bitmap ? m_state.bitmap->surface.get() : nullptr;
  return m_attached;
}

void CDC::SelectBitmap(const std::shared_ptr<GdiBitmap>& bitmap) {
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // The old bitmap is released before the new one is claimed, so selecting the same bitmap again
  // still ends with selectedInto set to this context.
  if (m_state.bitmap && m_state.bitmap->selectedInto == this) {
    m_state.bitmap->StoreDibBits();
    m_state.bitmap->selectedInto = nullptr;
  }
  m_state.bitmap = bitmap;
  if (bitmap) {
    // Stock bitmaps are not claimed, so several contexts can have one selected at the same time.
    if (!bitmap->stock) bitmap->selectedInto = this;
    bitmap->LoadDibBits();
    m_origin = CPoint();
    m_visibleRect = CRect(0, 0, bitmap->surface->Width(), bitmap->surface->Height());
  }
  InvalidateVisible();
}

CRect CDC::DeviceBounds() const {
  Surface* s = GetSurface();
  if (!s) return CRect();
  CRect r;
  r.IntersectRect(m_visibleRect, CRect(0, 0, s->Width(), s->Height()));
  return r;
}

// Returns a reference to the cache, whose contents change at the next rebuild. With no surface the
// region is empty.
const SpanRegion& CDC::Visible() const {
  Surface* s = GetSurface();
  int w = s ? s->Width() : 0, h = s ? s->Height() : 0;
  // Comparing the size catches a surface that was resized without a call to InvalidateVisible.
  if (m_visibleValid && w == m_visibleWidth && h == m_visibleHeight) return m_visible;
  m_visibleWidth = w;
  m_visibleHeight = h;
  m_visible = SpanRegion::FromRect(DeviceBounds());
  if (m_state.clip) {
    SpanRegion clip = *m_state.clip;
    // Moves the clip from device to surface coordinates: with origin (10, 20), a clip of (0, 0,
    // 50, 50) becomes (10, 20, 60, 70).
    clip.Offset(m_origin.x, m_origin.y);
    m_visible = SpanRegion::Combine(m_visible, clip, SpanRegion::Op::And);
  }
  m_visibleValid = true;
  return m_visible;
}

void CDC::Touched() {
  if (Surface* s = GetSurface()) s->MarkDirty(Visible().Bounds());
}

// The rectangle is in surface coordinates despite its name, since it is cut against Visible. If
// nothing overlaps, the surface is not marked.
void CDC::Touched(const CRect& deviceArea) {
  Surface* s = GetSurface();
  CRect drawn;
  if (s && drawn.IntersectRect(deviceArea, Visible().Bounds())) s->MarkDirty(drawn);
}

void CDC::Touched(const BlitRect& target) {
  // A negative size means a mirrored target that extends left or up: x = 100 with w = -30 covers
  // 70 to 100.
  int x0 = target.w < 0 ? target.x + target.w : target.x;
  int y0 = target.h < 0 ? target.y + target.h : target.y;
  Touched(CRect(x0, y0, x0 + std::abs(target.w), y0 + std::abs(target.h)));
}

// Objects.

HGDIOBJ CDC::SelectObjectHandle(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> o = GdiLookup(handle);
  if (!o) return nullptr;
  std::shared_ptr<GdiObject> old;
  switch (o->type) {
    case OBJ_PEN: old = std::exchange(m_state.pen, o); break;
    case OBJ_BRUSH: old = std::exchange(m_state.brush, o); break;
    case OBJ_FONT: old = std::exchange(m_state.font, o); break;
    case OBJ_BITMAP: {
      auto bm = std::static_pointer_cast<GdiBitmap>(o);
      // Bitmaps go into memory contexts only, and a bitmap in use by another context is refused,
      // so two contexts never both claim it.
      if (!m_memory || (bm->selectedInto && bm->selectedInto != this)) return nullptr;
      old = m_state.bitmap;
      SelectBitmap(bm);
      break;
    }
    case OBJ_REGION: {
      int kind = CombineClip(&static_cast<GdiRegion*>(o.get())->region, RGN_COPY);
      // For a region the result is a complexity code packed into a handle, not an object. Callers
      // must not look it up or dereference it.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    default: return nullptr;
  }
  return old.get();
}

CPen* CDC::SelectObject(CPen* pen) {
  return pen ? static_cast<CPen*>(CGdiObject::FromHandle(SelectObjectHandle(pen->m_hObject))) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return brush ? static_cast<CBrush*>(CGdiObject::FromHandle(SelectObjectHandle(brush->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? static_cast<CBitmap*>(CGdiObject::FromHandle(SelectObjectHandle(bitmap->m_hObject))) : nullptr;
}
CFont* CDC::SelectObject(CFont* font) {
  return font ? static_cast<CFont*>(CGdiObject::FromHandle(SelectObjectHandle(font->m_hObject))) : nullptr;
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (!object) return nullptr;
  // Regions are handled apart so that the complexity code never reaches FromHandle.
  if (::GetObjectType(object->m_hObject) == OBJ_REGION) {
    SelectObjectHandle(object->m_hObject);
    return nullptr;
  }
  return CGdiObject::FromHandle(SelectObjectHandle(object->m_hObject));
}
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(SelectObjectHandle(GetStockObject(index))); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  return palette ? CPalette::FromHandle(SelectPaletteHandle(*palette, forceBackground)) : nullptr;
}

// The only way to select a palette, as SelectObjectHandle returns null for OBJ_PAL. The background
// flag has no effect.
HPALETTE CDC::SelectPaletteHandle(HPALETTE palette, BOOL) {
  auto p = GdiLookupAs<GdiPalette>(palette, OBJ_PAL);
  if (!p) return nullptr;
  return static_cast<HPALETTE>(std::exchange(m_state.palette, p).get());
}

// Nothing is mapped here, because Resolve reads the palette entries each time a colour is needed.
// The result is just the entry count, or 0 for a stock palette.
UINT CDC::RealizePalette() {
  auto* p = static_cast<GdiPalette*>(m_state.palette.get());
  return p && !p->stock ? static_cast<UINT>(p->entries.size()) : 0;
}

CPen* CDC::GetCurrentPen() const { return static_cast<CPen*>(CGdiObject::FromHandle(m_state.pen.get())); }
CBrush* CDC::GetCurrentBrush() const { return static_cast<CBrush*>(CGdiObject::FromHandle(m_state.brush.get())); }
CBitmap* CDC::GetCurrentBitmap() const {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(m_state.bitmap.get()));
}
CFont* CDC::GetCurrentFont() const { return static_cast<CFont*>(CGdiObject::FromHandle(m_state.font.get())); }
CPalette* CDC::GetCurrentPalette() const {
  return static_cast<CPalette*>(CGdiObject::FromHandle(m_state.palette.get()));
}
HGDIOBJ CDC::GetCurrentObject(UINT type) const {
  switch (type) {
    case OBJ_PEN: return m_state.pen.get();
    case OBJ_BRUSH: return m_state.brush.get();
    case OBJ_FONT: return m_state.font.get();
    case OBJ_PAL: return m_state.palette.get();
    case OBJ_BITMAP: return m_state.bitmap.get();
    default: return nullptr;
  }
}

// Attributes.

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_state.textColor, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_state.bkColor, c); }
// Returns the previous mode. An invalid mode gives 0 and changes nothing, as in the other checked
// setters below.
int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(m_state.bkMode, mode);
}
int CDC::SetROP2(int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(m_state.rop2, mode);
}
int CDC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(m_state.stretchMode, mode);
}
int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(m_state.polyFillMode, mode);
}
UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }
int CDC::SetTextCharacterExtra(int extra) { return std::exchange(m_state.charExtra, extra); }
// MM_TEXT is the one mode supported, so it is also always the previous mode returned on success.
int CDC::SetMapMode(int mode) { return mode == MM_TEXT ? MM_TEXT : 0; }
CPoint CDC::SetBrushOrg(int x, int y) { return std::exchange(m_state.brushOrg, CPoint(x, y)); }

int CDC::GetDeviceCaps(int index) const {
  Surface* s = GetSurface();
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return m_memory && s ? s->Width() : kScreenWidth;
    case VERTRES: return m_memory && s ? s->Height() : kScreenHeight;
    // Millimetres at 96 pixels per inch, as 254 / 960 equals 25.4 / 96. Multiplying first keeps
    // the precision: 1024 * 254 / 960 gives 270.
    case HORZSIZE: return kScreenWidth * 254 / 960;
    case VERTSIZE: return kScreenHeight * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHDIB;
    default: return 0;
  }
}

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(m_state.windowOrg, CPoint(x, y)); }
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  return SetWindowOrg(m_state.windowOrg.x + dx, m_state.windowOrg.y + dy);
}
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_state.viewportOrg, CPoint(x, y)); }
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  return SetViewportOrg(m_state.viewportOrg.x + dx, m_state.viewportOrg.y + dy);
}

void CDC::LPtoDP(LPPOINT points, int count) const {
  for (int i = 0; points && i < count; ++i) points[i] = ToDevice(points[i].x, points[i].y);
}
// Treats the rectangle as two points, left-top and right-bottom, which relies on RECT having the
// layout of two POINTs.
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
// The inverse of ToDevice: with window origin 10 and viewport origin 3, device 5 becomes logical
// 12. Points that ToDevice limited to its range do not come back to their old values.
void CDC::DPtoLP(LPPOINT points, int count) const {
  for (int i = 0; points && i < count; ++i) {
    points[i].x += m_state.windowOrg.x - m_state.viewportOrg.x;
    points[i].y += m_state.windowOrg.y - m_state.viewportOrg.y;
  }
}
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }

// The copy shares ownership of the selected objects, so they stay alive while saved. Levels count
// from 1. The path and the device origin are not part of it.
int CDC::SaveDC() {
  m_saved.push_back(m_state);
  return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved) {
  int n = static_cast<int>(m_saved.size());
  // Negative values count back from the newest level: with three saved, -1 means level 3 and -2
  // means level 2. Zero is out of range and fails.
  int level = saved < 0 ? n + saved + 1 : saved;
  if (level < 1 || level > n) return FALSE;
  State s = m_saved[static_cast<size_t>(level - 1)];
  // Discards the restored level as well as those above it, which is why the state was copied out
  // first.
  m_saved.resize(static_cast<size_t>(level - 1));
  std::shared_ptr<GdiBitmap> bitmap = s.bitmap;
  // Keeps the current bitmap in place across the assignment, so that SelectBitmap can still store
  // its bits and release it.
  s.bitmap = m_state.bitmap;
  m_state = std::move(s);
  // A saved bitmap that another context has claimed since is not taken back; the current one stays
  // selected.
  if (m_memory && bitmap != m_state.bitmap && (!bitmap || !bitmap->selectedInto)) SelectBitmap(bitmap);
  InvalidateVisible();
  return TRUE;
}

// Clipping.

int CDC::CombineClip(const SpanRegion* region, int mode) {
  if (mode == RGN_COPY) {
    // A null region with RGN_COPY removes the clip and opens the whole device again. With other
    // modes null is an error.
    if (region) m_state.clip = *region; else m_state.clip.reset();
  } else if (region) {
    // With no clip set, combining starts from the whole device, shifted back to device
    // coordinates. For an area of 100 by 100, excluding (0, 0, 50, 100) leaves (50, 0, 100, 100).
    SpanRegion current = m_state.clip ? *m_state.clip : [&] {
      SpanRegion all = SpanRegion::FromRect(DeviceBounds());
      all.Offset(-m_origin.x, -m_origin.y);
      return all;
    }();
    m_state.clip = SpanRegion::Combine(current, *region, OpOf(mode));
  } else {
    return ERROR;
  }
  InvalidateVisible();
  // Describes what is really visible after the device bounds are applied, not the clip alone.
  return RegionComplexity(Visible());
}

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode) { return ExtSelectClipRgn(region ? static_cast<HRGN>(*region) : nullptr, mode); }

int CDC::ExtSelectClipRgn(HRGN region, int mode) {
  auto r = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  // A handle that is not a region must fail here, or with RGN_COPY it would pass for null and
  // remove the clip.
  if (region && !r) return ERROR;
  return CombineClip(r ? &r->region : nullptr, mode);
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
  CPoint a = ToDevice(l, t), c = ToDevice(r, b);
  // The corners are sorted, so a rectangle given right to left or bottom to top clips the same
  // area.
  SpanRegion rect = SpanRegion::FromRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
  return CombineClip(&rect, RGN_AND);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  CPoint a = ToDevice(l, t), c = ToDevice(r, b);
  SpanRegion rect = SpanRegion::FromRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
  return CombineClip(&rect, RGN_DIFF);
}

int CDC::GetClipBox(LPRECT rect) const {
  const SpanRegion& v = Visible();
  CRect box = v.Bounds();
  // Goes back from surface to device coordinates, and DPtoLP then goes on to logical ones.
  box.OffsetRect(-m_origin.x, -m_origin.y);
  DPtoLP(static_cast<LPRECT>(box));
  if (rect) *rect = box;
  return RegionComplexity(v);
}

BOOL CDC::PtVisible(int x, int y) const {
  CPoint d = ToDevice(x, y);
  return Visible().Contains(d.x + m_origin.x, d.y + m_origin.y);
}

// An overlap of any size is enough; the rectangle need not be wholly visible.
BOOL CDC::RectVisible(LPCRECT rect) const {
  if (!rect) return FALSE;
  CPoint a = ToDevice(rect->left, rect->top), c = ToDevice(rect->right, rect->bottom);
  SpanRegion r = SpanRegion::FromRect(a.x + m_origin.x, a.y + m_origin.y, c.x + m_origin.x, c.y + m_origin.y);
  return !SpanRegion::Combine(Visible(), r, SpanRegion::Op::And).IsEmpty();
}

// Colours and painters.

std::uint32_t CDC::Resolve(COLORREF color) const {
  // A top byte of 1 marks a palette index in the low 16 bits, so 0x01000005 is entry 5 of the
  // selected palette. An index past the end gives pixel 0. Other top bytes are dropped and the
  // rest is read as plain RGB.
  if ((color >> 24) == 0x01) {
    auto* p = static_cast<const GdiPalette*>(m_state.palette.get());
    size_t i = color & 0xFFFF;
    if (p && i < p->entries.size()) return ColorToPixel(RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue));
    return 0;
  }
  return ColorToPixel(color & 0xFFFFFF);
}

const GdiPen* CDC::Pen() const { return static_cast<const GdiPen*>(m_state.pen.get()); }
const GdiBrush* CDC::Brush() const { return static_cast<const GdiBrush*>(m_state.brush.get()); }

// For a blit the context's ROP2 and background mode are overridden, so the brush comes out as
// plain opaque colour. A null brush or an unlisted style keeps the painter's default kind.
Painter CDC::BrushPainter(const GdiBrush* brush, bool forBlit) const {
  Painter p;
  p.rop2 = forBlit ? R2_COPYPEN : m_state.rop2;
  // Adding the device origin ties patterns to the context rather than to the surface, so they move
  // along with it.
  p.originX = m_origin.x + m_state.brushOrg.x;
  p.originY = m_origin.y + m_state.brushOrg.y;
  p.background = Resolve(m_state.bkColor);
  p.textColor = Resolve(m_state.textColor);
  p.opaque = forBlit || m_state.bkMode == OPAQUE;
  if (!brush) return p;
  switch (brush->log.lbStyle) {
    case BS_SOLID: p.kind = Painter::Kind::Solid; p.color = Resolve(brush->log.lbColor); break;
    case BS_HATCHED:
      p.kind = Painter::Kind::Hatch;
      p.color = Resolve(brush->log.lbColor);
      p.hatch = static_cast<int>(brush->log.lbHatch);
      break;
    case BS_PATTERN:
      p.kind = Painter::Kind::Pattern;
      p.pattern = brush->pattern;
      p.monochrome = brush->monochrome;
      break;
    default: break;
  }
  return p;
}

Painter CDC::PenPainter() const {
  const GdiPen* pen = Pen();
  Painter p;
  if (!pen || pen->Null()) return p;
  GdiBrush asBrush;
  asBrush.log = pen->brush;
  // A pen that is not geometric is drawn in its solid colour whatever its brush style; geometric
  // pens keep their hatch or pattern. Going through BrushPainter gives pens the same ROP2, colours
  // and pattern origin as brushes.
  if (!pen->Geometric() || pen->brush.lbStyle == BS_SOLID) asBrush.log = {BS_SOLID, pen->brush.lbColor, 0};
  asBrush.pattern = pen->pattern;
  return BrushPainter(&asBrush);
}

// The shape is in surface coordinates. Painting and marking happen under one lock, so another
// holder of the lock cannot find new pixels that are not yet marked. The mutex is recursive, so a
// caller may already hold it.
void CDC::Paint(const SpanRegion& shape, const Painter& painter) {
  Surface* s = GetSurface();
  if (!s || !painter.Paints()) return;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  PaintRegion(*s, shape, Visible(), painter);
  Touched(shape.Bounds());
}

