/*
 * Wraps each kind of drawing object in a class that adds typed creation calls and handle
 * conversions to a common base. The creation methods pass the new handle to AttachNew, which
 * records it and replaces the object held so far; when creation fails, the earlier object stays.
 * The conversions let a wrapper stand wherever a plain handle is expected, and an empty wrapper
 * converts to null.
 */
#pragma once
// The framework's wrappers of drawing objects. A wrapper owns the handle it
// created or attached and deletes it when destroyed; FromHandle gives a
// wrapper for any live handle (a lasting one, so the "old object" returned
// by SelectObject can be selected back later).

#include "platform/gdi/GdiObjects.h"

// Used here only through pointers, so the context header need not be included.
class CDC;

// Holds at most one handle at a time and is the single place where handles are taken over, given
// up and deleted; the derived classes add no data of their own.
class CGdiObject {
 public:
  CGdiObject() = default;
  // Does nothing for an empty or detached wrapper. It is virtual because FromHandle's temporaries
  // are destroyed through a base pointer.
  virtual ~CGdiObject() { DeleteObject(); }
  // A copy would hold the same handle, and both destructors would try to delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null means empty. Assigning it directly skips both the deletion of the old object and the
  // registry's back link, so use Attach and Detach.
  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ handle);
  // The caller receives the handle and with it the duty to delete it; the wrapper is empty
  // afterwards.
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int index);
  // The leading :: is needed, since the member of the same name hides the global function. The
  // same holds for the other forwarding methods below.
  int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
  UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
  static CGdiObject* FromHandle(HGDIOBJ handle);

 protected:
  // Takes the result of a creation call as it comes: a null handle returns FALSE and leaves the
  // wrapper unchanged.
  BOOL AttachNew(HGDIOBJ handle);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // Constructors cannot report failure, so test GetSafeHandle for null afterwards. This goes for
  // the brush constructors too.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
    CreatePen(style, width, brush, styleCount, styles);
  }
  BOOL CreatePen(int style, int width, COLORREF color) { return AttachNew(::CreatePen(style, width, color)); }
  // Goes through the extended pen call, so style may carry the type, cap and join flags, and
  // styles lists the styleCount dash lengths of a custom pattern.
  BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
    return AttachNew(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                    static_cast<DWORD>(styleCount), styles));
  }
  BOOL CreatePenIndirect(const LOGPEN* pen) { return AttachNew(::CreatePenIndirect(pen)); }
  int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  // The downcast is not checked: the handle must be that of a pen. The other classes' FromHandle
  // methods carry the same condition for their own type.
  static CPen* FromHandle(HPEN handle) { return static_cast<CPen*>(CGdiObject::FromHandle(handle)); }
};

class CBitmap;

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  // Defined out of line because CBitmap is only declared at this point.
  explicit CBrush(CBitmap* bitmap);
  BOOL CreateSolidBrush(COLORREF color) { return AttachNew(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return AttachNew(::CreateHatchBrush(hatch, color)); }
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return AttachNew(::CreateBrushIndirect(brush)); }
  int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH handle) { return static_cast<CBrush*>(CGdiObject::FromHandle(handle)); }
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return AttachNew(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  BOOL LoadBitmap(UINT id) { return AttachNew(LoadBitmapResource(id)); }
  // Resources are named by number (an id cast to a name).
  BOOL LoadBitmap(LPCTSTR name) {
    auto id = reinterpret_cast<std::uintptr_t>(name);
    // Only values from 1 to 0xFFFF count as ids, so a name of 129 loads resource 129, while null
    // or a pointer to real text returns FALSE.
    return id > 0 && id < 0x10000 ? LoadBitmap(static_cast<UINT>(id)) : FALSE;
  }
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  // The pixels behind the bitmap (memory contexts draw into it).
  Surface* GetSurface() const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP handle) { return static_cast<CBitmap*>(CGdiObject::FromHandle(handle)); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b) { return AttachNew(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* r) { return AttachNew(::CreateRectRgnIndirect(r)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return AttachNew(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(const RECT* r) { return AttachNew(::CreateEllipticRgnIndirect(r)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return AttachNew(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return AttachNew(::CreatePolygonRgn(points, count, mode));
  }
  // The result goes into the region this wrapper already holds; no handle is created here, so
  // create a region first, for example an empty rectangle. A null operand is passed on as a null
  // handle, which suits RGN_COPY, where the second source is not used.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  // A null argument compares as unequal instead of being dereferenced.
  BOOL EqualRgn(const CRgn* other) const { return other && ::EqualRgn(*this, *other); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  BOOL RectInRegion(const RECT* r) const { return ::RectInRegion(*this, r); }
  int GetRgnBox(RECT* box) const { return ::GetRgnBox(*this, box); }
  // Reshapes the existing region and keeps its handle, unlike CreateRectRgn, which replaces the
  // object.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  void SetRectRgn(const RECT* r) { if (r) ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN handle) { return static_cast<CRgn*>(CGdiObject::FromHandle(handle)); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* font) { return AttachNew(::CreateFontIndirect(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR face) {
    return AttachNew(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                  outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // A font of pointSize tenths of a point at the screen's 96 pixels per inch.
  BOOL CreatePointFont(int pointSize, LPCTSTR face, CDC* dc = nullptr);
  // Reads lfHeight as tenths of a point and converts a local copy, so the caller's structure is
  // not altered. Without a context it uses kLogPixelsPerInch.
  BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT handle) { return static_cast<CFont*>(CGdiObject::FromHandle(handle)); }
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const LOGPALETTE* palette) { return AttachNew(::CreatePalette(palette)); }
  BOOL CreateHalftonePalette(CDC* dc);
  // Passing no output buffer asks for the number of entries instead of copying them.
  int GetEntryCount() const { return static_cast<int>(::GetPaletteEntries(*this, 0, 0, nullptr)); }
  UINT GetPaletteEntries(UINT first, UINT count, PALETTEENTRY* out) const {
    return ::GetPaletteEntries(*this, first, count, out);
  }
  // Changes the entries of the palette object itself, so other holders of the same handle see them
  // too.
  UINT SetPaletteEntries(UINT first, UINT count, const PALETTEENTRY* entries) {
    return ::SetPaletteEntries(*this, first, count, entries);
  }
  UINT GetNearestPaletteIndex(COLORREF color) const { return ::GetNearestPaletteIndex(*this, color); }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  static CPalette* FromHandle(HPALETTE handle) { return static_cast<CPalette*>(CGdiObject::FromHandle(handle)); }
};
