// Block transfers, pictures and single pixels of the device context.

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"

// Common path of BitBlt, StretchBlt and PatBlt. Returns FALSE when there is no surface, or no
// source although the operation needs one; a transfer that is clipped away entirely still returns
// TRUE.
int CDC::BlitSource(CDC* src, BlitRect to, BlitRect from, DWORD rop) {
  Surface* dst = GetSurface();
  if (!dst) return FALSE;
  // The ternary code sits in bits 16 to 23 of rop: SRCCOPY, 0x00CC0020, gives 0xCC.
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  CPoint d = ToDevice(to.x, to.y);
  // Only the corner is converted. The extents go on as given, signs included, so that
  // StretchToSurface can mirror.
  BlitRect target{d.x + m_origin.x, d.y + m_origin.y, to.w, to.h};
  Painter pattern = BrushPainter(Brush(), true);
  if (!RopUsesSource(code)) {
    // With a null source the second rectangle is not looked at; target merely fills the parameter.
    StretchToSurface(*dst, Visible(), target, nullptr, target, code, pattern);
    Touched(target);
    return TRUE;
  }
  Surface* source = src ? src->GetSurface() : nullptr;
  if (!source) return FALSE;
  CPoint s = src->ToDevice(from.x, from.y);
  BlitRect origin{s.x + src->m_origin.x, s.y + src->m_origin.y, from.w, from.h};
  // Without the snapshot, a copy that moves pixels down or to the right would read rows or columns
  // it has already overwritten.
  if (source == dst) {
    // Overlapping copies within one surface read from a snapshot of the source area.
    int x0 = from.w < 0 ? origin.x + from.w : origin.x, y0 = from.h < 0 ? origin.y + from.h : origin.y;
    CRect area;
    // When the source rectangle misses the surface there is nothing to read, so the call succeeds
    // without reporting a touched area.
    if (!area.IntersectRect(CRect(x0, y0, x0 + std::abs(from.w), y0 + std::abs(from.h)),
                            CRect(0, 0, source->Width(), source->Height())))
      return TRUE;
    // The copy has the full size of the surface, so origin needs no shift. Only area is filled,
    // which is enough because the axis maps stay within the source rectangle and the surface.
    Surface copy(source->Width(), source->Height());
    for (int y = area.top; y < area.bottom; ++y)
      std::copy(source->Row(y) + area.left, source->Row(y) + area.right, copy.Row(y) + area.left);
    SurfaceSource reader(copy);
    StretchToSurface(*dst, Visible(), target, &reader, origin, code, pattern);
  } else {
    SurfaceSource reader(*source);
    StretchToSurface(*dst, Visible(), target, &reader, origin, code, pattern);
  }
  Touched(target);
  return TRUE;
}

// Both rectangles get the same extents, so nothing is scaled, and a negative width or height does
// not mirror.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
  return BlitSource(src, {x, y, w, h}, {xs, ys, w, h}, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  return BlitSource(src, {x, y, w, h}, {xs, ys, ws, hs}, rop);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  // No source can be given here, so codes that need one are refused. The empty source rectangle
  // below is therefore never used.
  if (RopUsesSource(code)) return FALSE;
  return BlitSource(nullptr, {x, y, w, h}, {0, 0, 0, 0}, rop);
}

// Returns the number of source rows asked for, even when the clip hides them all, and 0 when there
// is no surface or the picture cannot be opened.
int CDC::StretchDIBits(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop) {
  Surface* dst = GetSurface();
  if (!dst) return 0;
  const auto* pal = static_cast<const GdiPalette*>(m_state.palette.get());
  DibSource src;
  if (!src.Open(info, bits, usage, 0, -1, pal ? pal->entries.data() : nullptr,
                pal ? static_cast<int>(pal->entries.size()) : 0))
    return 0;
  // The source y counts rows from the bottom of a bottom-up picture.
  int top = src.TopDown() ? ys : src.Height() - ys - hs;
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  CPoint d = ToDevice(x, y);
  const BlitRect target{d.x + m_origin.x, d.y + m_origin.y, w, h};
  StretchToSurface(*dst, Visible(), target, &src, {xs, top, ws, hs}, code, BrushPainter(Brush(), true));
  Touched(target);
  return std::abs(hs);
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scanCount,
                           const void* bits, const BITMAPINFO* info, UINT usage) {
  Surface* dst = GetSurface();
  // These limits make the casts to int below exact and keep them far from overflow. Larger
  // requests are refused as a whole, not trimmed.
  if (!dst || w > (1u << 20) || h > (1u << 20) || startScan > (1u << 28) || scanCount > (1u << 28)) return 0;
  const auto* pal = static_cast<const GdiPalette*>(m_state.palette.get());
  DibSource src;
  if (!src.Open(info, bits, usage, static_cast<int>(startScan), static_cast<int>(scanCount),
                pal ? pal->entries.data() : nullptr, pal ? static_cast<int>(pal->entries.size()) : 0))
    return 0;
  int iw = static_cast<int>(w), ih = static_cast<int>(h);
  int top = src.TopDown() ? ys : src.Height() - ys - ih;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  CPoint d = ToDevice(x, y);
  const BlitRect target{d.x + m_origin.x, d.y + m_origin.y, iw, ih};
  // Code 0xCC is a plain copy that takes no pattern, so an empty Painter will do.
  StretchToSurface(*dst, Visible(), target, &src, {xs, top, iw, ih}, 0xCC, Painter());
  Touched(target);
  return static_cast<int>(scanCount);
}

// Returns the colour as it was stored, which may differ from the one asked for once Resolve has
// mapped it. A pixel outside the visible region gives CLR_INVALID and is not written.
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  Surface* s = GetSurface();
  if (!s) return CLR_INVALID;
  CPoint d = ToDevice(x, y);
  int sx = d.x + m_origin.x, sy = d.y + m_origin.y;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // This test also guards the unconditional write below, so it has to stay in front of it.
  if (!Visible().Contains(sx, sy)) return CLR_INVALID;
  s->SetPixel(sx, sy, Resolve(color));
  Touched(CRect(sx, sy, sx + 1, sy + 1));
  return PixelToColor(Resolve(color));
}

COLORREF CDC::GetPixel(int x, int y) const {
  Surface* s = GetSurface();
  if (!s) return CLR_INVALID;
  CPoint d = ToDevice(x, y);
  int sx = d.x + m_origin.x, sy = d.y + m_origin.y;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  if (!Visible().Contains(sx, sy)) return CLR_INVALID;
  // The top byte is dropped, so that only the 24 colour bits are converted.
  return PixelToColor(s->Pixel(sx, sy) & 0xFFFFFF);
}
