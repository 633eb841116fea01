/*
 * Offers the drawing calls as free functions whose context handle is a CDC pointer. Most check the
 * handle, call the CDC method of the same purpose and, for a null handle, return the failure value
 * of that call: 0, FALSE, nullptr, ERROR, CLR_INVALID or GDI_ERROR. Contexts made here are
 * recorded in a locked set, which DeleteDC consults to decide whether it must free the object.
 * GetDIBits works on a bitmap instead of a context, and MulDiv is plain arithmetic.
 */
#include "platform/gdi/GdiApi.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "platform/gdi/Dib.h"

namespace {

// Contexts made by CreateCompatibleDC belong to the caller until DeleteDC.
std::mutex& CreatedLock() {
  // A function-local static is built on first use, in a thread-safe way, so calls made during
  // static initialisation work too.
  static std::mutex lock;
  return lock;
}
// Hold CreatedLock while touching the set. It is allocated once and not freed, so code that runs
// during process exit can still reach it.
std::unordered_set<CDC*>& Created() {
  static auto* set = new std::unordered_set<CDC*>();
  return *set;
}

}  // namespace

// The new context is heap-allocated and entered in the set, which is what later lets DeleteDC free
// it. The lock covers just the insertion, after the context has been set up.
HDC CreateCompatibleDC(HDC dc) {
  auto* memory = new CDC();
  memory->CreateCompatibleDC(dc);
  std::lock_guard<std::mutex> lock(CreatedLock());
  Created().insert(memory);
  return memory;
}

// Frees a context only if CreateCompatibleDC above made it. Any other CDC belongs to someone else,
// perhaps on the stack, so only its own DeleteDC method runs and the object itself stays.
BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  {
    std::lock_guard<std::mutex> lock(CreatedLock());
    if (Created().erase(dc) == 0) return dc->DeleteDC();
  }
  // Reached only for a context just taken out of the set. The inner scope has released the lock by
  // now, so the destructor runs without holding it.
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { return dc ? dc->SelectObjectHandle(object) : nullptr; }
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL bg) {
  return dc ? dc->SelectPaletteHandle(palette, bg) : nullptr;
}
// GDI_ERROR marks the null handle here, since 0 is an ordinary answer: no palette entries changed.
UINT RealizePalette(HDC dc) { return dc ? dc->RealizePalette() : GDI_ERROR; }
HGDIOBJ GetCurrentObject(HDC dc, UINT type) { return dc ? dc->GetCurrentObject(type) : nullptr; }

int StretchDIBits(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  return dc ? dc->StretchDIBits(x, y, w, h, xs, ys, ws, hs, bits, info, usage, rop) : 0;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scanCount,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  return dc ? dc->SetDIBitsToDevice(x, y, w, h, xs, ys, startScan, scanCount, bits, info, usage) : 0;
}

// Works in two steps for a caller that does not know the size: first without a buffer, to get the
// header filled in and the byte count, then with a buffer of that size. Both return a row count,
// and 0 means failure.
int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanCount, void* bits, BITMAPINFO* info, UINT) {
  auto bm = GdiLookupAs<GdiBitmap>(bitmap, OBJ_BITMAP);
  if (!bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // Held until return, so the size and pixels are read under the same lock.
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  const Surface& s = *bm->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    // A bit count of 0 asks for the bitmap's own format, described as 32-bit bottom-up rows. A 100
    // x 50 surface then gives biSizeImage = 400 * 50 = 20000 and a result of 50.
    if (h.biBitCount == 0) {
      h.biWidth = s.Width();
      h.biHeight = s.Height();
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
    }
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
    // Rejecting the most negative height keeps std::abs below from overflowing.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == -2147483647 - 1) return 0;
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * static_cast<size_t>(std::abs(h.biHeight)));
    return std::abs(h.biHeight);
  }
  // Indexed rows use the colour table the caller put after the header.
  return WriteDibRows(s, h, static_cast<int>(std::min<UINT>(startScan, 1u << 28)),
                      static_cast<int>(std::min<UINT>(scanCount, 1u << 28)), bits, info->bmiColors,
                      h.biBitCount <= 8 ? DibColorCount(h) : 0);
}

BOOL BitBlt(HDC dc, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  return dc ? dc->BitBlt(x, y, w, h, src, xs, ys, rop) : FALSE;
}
BOOL StretchBlt(HDC dc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  return dc ? dc->StretchBlt(x, y, w, h, src, xs, ys, ws, hs, rop) : FALSE;
}
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) { return dc ? dc->PatBlt(x, y, w, h, rop) : FALSE; }

int SetStretchBltMode(HDC dc, int mode) { return dc ? dc->SetStretchBltMode(mode) : 0; }
int GetStretchBltMode(HDC dc) { return dc ? dc->GetStretchBltMode() : 0; }
int SetROP2(HDC dc, int mode) { return dc ? dc->SetROP2(mode) : 0; }
int GetROP2(HDC dc) { return dc ? dc->GetROP2() : 0; }
int SetBkMode(HDC dc, int mode) { return dc ? dc->SetBkMode(mode) : 0; }
int GetBkMode(HDC dc) { return dc ? dc->GetBkMode() : 0; }
COLORREF SetBkColor(HDC dc, COLORREF c) { return dc ? dc->SetBkColor(c) : CLR_INVALID; }
COLORREF GetBkColor(HDC dc) { return dc ? dc->GetBkColor() : CLR_INVALID; }
COLORREF SetTextColor(HDC dc, COLORREF c) { return dc ? dc->SetTextColor(c) : CLR_INVALID; }
COLORREF GetTextColor(HDC dc) { return dc ? dc->GetTextColor() : CLR_INVALID; }
int SetPolyFillMode(HDC dc, int mode) { return dc ? dc->SetPolyFillMode(mode) : 0; }
// A null handle is allowed here: a default-constructed context answers instead.
int GetDeviceCaps(HDC dc, int index) {
  if (dc) return dc->GetDeviceCaps(index);
  CDC screen;
  return screen.GetDeviceCaps(index);
}

// The previous origin comes back through old, which may be null. SetViewportOrgEx and MoveToEx
// follow the same pattern.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  CPoint o = dc->SetWindowOrg(x, y);
  if (old) *old = o;
  return TRUE;
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  CPoint o = dc->SetViewportOrg(x, y);
  if (old) *old = o;
  return TRUE;
}
// Converts the caller's array in place; TRUE says only that there was a context.
BOOL LPtoDP(HDC dc, POINT* points, int count) {
  if (!dc) return FALSE;
  dc->LPtoDP(points, count);
  return TRUE;
}
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  if (!dc) return FALSE;
  dc->DPtoLP(points, count);
  return TRUE;
}
int SaveDC(HDC dc) { return dc ? dc->SaveDC() : 0; }
BOOL RestoreDC(HDC dc, int saved) { return dc ? dc->RestoreDC(saved) : FALSE; }
// Same as ExtSelectClipRgn with RGN_COPY, so the region replaces the current clip instead of being
// combined with it.
int SelectClipRgn(HDC dc, HRGN region) { return dc ? dc->ExtSelectClipRgn(region, RGN_COPY) : ERROR; }
int ExtSelectClipRgn(HDC dc, HRGN region, int mode) { return dc ? dc->ExtSelectClipRgn(region, mode) : ERROR; }
int IntersectClipRect(HDC dc, int l, int t, int r, int b) { return dc ? dc->IntersectClipRect(l, t, r, b) : ERROR; }
int GetClipBox(HDC dc, RECT* rect) { return dc ? dc->GetClipBox(rect) : ERROR; }
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) { return dc ? dc->SetPixel(x, y, c) : CLR_INVALID; }
COLORREF GetPixel(HDC dc, int x, int y) { return dc ? dc->GetPixel(x, y) : CLR_INVALID; }
// Clearing the top byte drops any flag bits and leaves the plain colour.
COLORREF GetNearestColor(HDC dc, COLORREF color) { return dc ? (color & 0xFFFFFF) : CLR_INVALID; }

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  CPoint o = dc->MoveTo(x, y);
  if (old) *old = o;
  return TRUE;
}
BOOL LineTo(HDC dc, int x, int y) { return dc ? dc->LineTo(x, y) : FALSE; }
BOOL Polyline(HDC dc, const POINT* points, int count) { return dc ? dc->Polyline(points, count) : FALSE; }
// The count arrives unsigned but the method takes an int, so counts of 1 << 24 and above are
// refused before the cast.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  return dc && count < (1u << 24) ? dc->PolyBezier(points, static_cast<int>(count)) : FALSE;
}
BOOL Rectangle(HDC dc, int l, int t, int r, int b) { return dc ? dc->Rectangle(l, t, r, b) : FALSE; }
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int ew, int eh) {
  return dc ? dc->RoundRect(l, t, r, b, ew, eh) : FALSE;
}
BOOL Ellipse(HDC dc, int l, int t, int r, int b) { return dc ? dc->Ellipse(l, t, r, b) : FALSE; }
BOOL Polygon(HDC dc, const POINT* points, int count) { return dc ? dc->Polygon(points, count) : FALSE; }
// The brush must be a live handle, checked before drawing. The result of 1 means the arguments
// were accepted; it does not report on the drawing. FrameRect behaves alike.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !GdiLookup(brush)) return 0;
  dc->FillRect(rect, brush);
  return 1;
}
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !GdiLookup(brush)) return 0;
  dc->FrameRect(rect, brush);
  return 1;
}
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) { return dc ? dc->FillRgn(region, brush) : FALSE; }

BOOL BeginPath(HDC dc) { return dc ? dc->BeginPath() : FALSE; }
BOOL EndPath(HDC dc) { return dc ? dc->EndPath() : FALSE; }
BOOL AbortPath(HDC dc) { return dc ? dc->AbortPath() : FALSE; }
BOOL CloseFigure(HDC dc) { return dc ? dc->CloseFigure() : FALSE; }
BOOL FillPath(HDC dc) { return dc ? dc->FillPath() : FALSE; }
BOOL StrokePath(HDC dc) { return dc ? dc->StrokePath() : FALSE; }
BOOL StrokeAndFillPath(HDC dc) { return dc ? dc->StrokeAndFillPath() : FALSE; }
BOOL SelectClipPath(HDC dc, int mode) { return dc ? dc->SelectClipPath(mode) : FALSE; }

// The text functions hand count on unchanged, so how a special length is treated is up to the
// context's method.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) { return dc ? dc->TextOut(x, y, text, count) : FALSE; }
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* widths) {
  return dc ? dc->ExtTextOut(x, y, options, rect, text, count, widths) : FALSE;
}
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  return dc ? dc->DrawText(text, count, rect, format) : 0;
}
// The size is written only when both pointers are valid; on FALSE the caller's structure is
// unchanged.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (!dc || !size) return FALSE;
  *size = dc->GetTextExtent(text, count);
  return TRUE;
}
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) { return dc ? dc->GetTextMetrics(metrics) : FALSE; }
UINT SetTextAlign(HDC dc, UINT align) { return dc ? dc->SetTextAlign(align) : GDI_ERROR; }
UINT GetTextAlign(HDC dc) { return dc ? dc->GetTextAlign() : GDI_ERROR; }
int SetTextCharacterExtra(HDC dc, int extra) { return dc ? dc->SetTextCharacterExtra(extra) : 0; }

// Works on 64-bit absolute values and puts the sign back afterwards, so halves round away from
// zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4. The product of two ints fits in
// 64 bits. A result of -1 is ambiguous, as MulDiv(1, -1, 1) also returns it.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long num = static_cast<long long>(a) * b, den = c;
  bool negative = (num < 0) != (den < 0);
  num = std::llabs(num);
  den = std::llabs(den);
  long long q = (num + den / 2) / den;
  if (negative) q = -q;
  // The range is that of a 32-bit int, so -2147483648 is still a valid result while 2147483648 is
  // not.
  if (q > 2147483647LL || q < -2147483647LL - 1) return -1;
  return static_cast<int>(q);
}
