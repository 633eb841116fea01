#pragma once
// Drawing objects: pens, brushes, bitmaps, regions and palettes behind
// handles, the stock objects, and the framework's wrapper classes. A handle
// stays valid until DeleteObject; a context that still has the object
// selected keeps it alive until it selects another, so deleting a selected
// object never leaves a context drawing with freed memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/text/FontTypes.h"

class CGdiObject;

struct GdiObject {
  explicit GdiObject(DWORD kind) : type(kind) {}
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const DWORD type;
  bool stock = false;
  CGdiObject* wrapper = nullptr;                // the wrapper this handle is attached to
  std::unique_ptr<CGdiObject> temporary;        // made by FromHandle when none is attached
};

struct GdiPen : GdiObject {
  GdiPen() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;     // style, end cap, join and type bits
  int width = 1;
  LOGBRUSH brush{BS_SOLID, 0, 0};
  std::shared_ptr<const Surface> pattern;  // for BS_PATTERN pens
  std::vector<DWORD> userStyle;
  bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
  bool Null() const { return (style & PS_STYLE_MASK) == PS_NULL; }
};

struct GdiBrush : GdiObject {
  GdiBrush() : GdiObject(OBJ_BRUSH) {}
  LOGBRUSH log{BS_SOLID, 0, 0};
  std::shared_ptr<const Surface> pattern;  // a copy of the pattern bitmap
  bool monochrome = false;
};

struct GdiBitmap : GdiObject {
  GdiBitmap() : GdiObject(OBJ_BITMAP) {}
  std::shared_ptr<Surface> surface = std::make_shared<Surface>();
  int bitsPixel = 32;        // 1 for monochrome bitmaps (pixels are then black or white)
  CDC* selectedInto = nullptr;
  // A DIB section keeps its header and bits; the bits are shown into the
  // surface when the section is selected and written back when it leaves.
  std::vector<std::uint8_t> dibInfo;
  std::unique_ptr<std::uint8_t[]> dibBits;
  std::size_t dibSize = 0;
  bool IsDibSection() const { return dibBits != nullptr; }
  void LoadDibBits();
  void StoreDibBits();
};

struct GdiRegion : GdiObject {
  GdiRegion() : GdiObject(OBJ_REGION) {}
  SpanRegion region;
};

struct GdiFont : GdiObject {
  GdiFont() : GdiObject(OBJ_FONT) {}
  LOGFONT log{};
};

struct GdiPalette : GdiObject {
  GdiPalette() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

// Guards the handle table and the wrappers attached to handles.
std::recursive_mutex& RegistryLock();
// The live object behind a handle, or null for a deleted or unknown one.
std::shared_ptr<GdiObject> GdiLookup(HGDIOBJ handle);
template <typename T>
std::shared_ptr<T> GdiLookupAs(HGDIOBJ handle, DWORD type) {
  std::shared_ptr<GdiObject> o = GdiLookup(handle);
  if (!o || o->type != type) return nullptr;
  return std::static_pointer_cast<T>(o);
}
// Makes an object live and returns its handle.
template <typename T>
T* GdiRegister(std::shared_ptr<T> object);
GdiObject* GdiRegisterObject(std::shared_ptr<GdiObject> object);
template <typename T>
T* GdiRegister(std::shared_ptr<T> object) {
  return static_cast<T*>(GdiRegisterObject(std::move(object)));
}

// The 1x1 monochrome bitmap of a memory context that has none selected.
std::shared_ptr<GdiBitmap> DefaultBitmap();

// Resources are compiled into the program; the resource layer tells how a
// bitmap id becomes a bitmap.
void SetBitmapResourceLoader(std::function<HBITMAP(UINT id)> loader);

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ handle);
int GetObject(HGDIOBJ handle, int size, void* out);
DWORD GetObjectType(HGDIOBJ handle);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
HBITMAP LoadBitmapResource(UINT id);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* box);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL EqualRgn(HRGN a, HRGN b);
int RegionComplexity(const SpanRegion& r);

HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face);

// The twenty colours every palette starts with.
std::vector<PALETTEENTRY> DefaultPaletteEntries();
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE CreateHalftonePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
