/*
 * Maps raw object pointers, which serve as the handles, to shared pointers that keep the objects
 * alive. Creation functions build an object and pass it to the registry, and later calls look the
 * handle up again and take shared ownership for as long as they use it. DeleteObject drops the
 * registry's reference, so an object still held elsewhere outlives its handle. Stock objects and
 * the default bitmap are built on first use, carry a flag that keeps them registered, and are
 * shared by their callers. One recursive lock guards the table and the wrapper links, but not the
 * contents of the objects.
 */
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/Encoding.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Scan.h"
#include "platform/gdi/text/TextRenderer.h"

namespace {

// Allocated once and never freed, so the table can still be used while other static objects are
// destroyed at exit. The functions that touch it hold RegistryLock() for as long as they use an
// iterator into it.
std::unordered_map<GdiObject*, std::shared_ptr<GdiObject>>& Registry() {
  static auto* map = new std::unordered_map<GdiObject*, std::shared_ptr<GdiObject>>();
  return *map;
}

std::function<HBITMAP(UINT)>& ResourceLoader() {
  static std::function<HBITMAP(UINT)> loader;
  return loader;
}

template <typename T>
std::shared_ptr<T> MakeStock() {
  auto o = std::make_shared<T>();
  // The flag makes DeleteObject report success while leaving the object registered.
  o->stock = true;
  return o;
}

std::shared_ptr<GdiBrush> StockBrush(UINT style, COLORREF color) {
  auto b = MakeStock<GdiBrush>();
  b->log = {style, color, 0};
  return b;
}

std::shared_ptr<GdiPen> StockPen(UINT style, COLORREF color) {
  auto p = MakeStock<GdiPen>();
  p->style = style;
  p->brush = {BS_SOLID, color, 0};
  return p;
}


// The stock fonts are those of a Chinese system: the system font draws
// 16-pixel text with half-width ASCII, the interface font 12-pixel text.
std::shared_ptr<GdiFont> StockFont(LONG height, LONG weight) {
  auto f = MakeStock<GdiFont>();
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  f->log.lfCharSet = GB2312_CHARSET;
  std::strncpy(f->log.lfFaceName, "宋体", LF_FACESIZE - 1);
  return f;
}

// The vector is indexed directly by the stock constants, so its size follows from the highest one,
// DEFAULT_GUI_FONT: 17 + 1 = 18 slots.
std::vector<std::shared_ptr<GdiObject>> MakeStockObjects() {
  std::vector<std::shared_ptr<GdiObject>> s(DEFAULT_GUI_FONT + 1);
  s[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
  s[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
  s[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
  s[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
  s[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
  s[NULL_BRUSH] = StockBrush(BS_NULL, 0);
  s[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
  s[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
  s[NULL_PEN] = StockPen(PS_NULL, 0);
  s[SYSTEM_FONT] = StockFont(16, FW_NORMAL);
  s[DEVICE_DEFAULT_FONT] = StockFont(16, FW_NORMAL);
  s[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL);
  s[OEM_FIXED_FONT] = StockFont(16, FW_NORMAL);
  s[ANSI_FIXED_FONT] = StockFont(12, FW_NORMAL);
  s[ANSI_VAR_FONT] = StockFont(12, FW_NORMAL);
  s[DEFAULT_GUI_FONT] = StockFont(12, FW_NORMAL);
  auto pal = MakeStock<GdiPalette>();
  pal->entries = DefaultPaletteEntries();
  s[DEFAULT_PALETTE] = pal;
  // Index 9 belongs to no constant and its slot stays null. The test keeps a null key out of the
  // registry.
  for (auto& o : s)
    if (o) GdiRegisterObject(o);
  return s;
}

// The static initialiser builds and registers the set once, on the first call. The vector holds
// its own references beside those of the registry.
const std::vector<std::shared_ptr<GdiObject>>& StockObjects() {
  static const auto* stock = new std::vector<std::shared_ptr<GdiObject>>(MakeStockObjects());
  return *stock;
}

// Gives a pen or brush a Surface object of its own, so its pattern does not depend on the bitmap
// handle staying registered.
std::shared_ptr<Surface> CopySurface(const Surface& s) { return std::make_shared<Surface>(s); }

}  // namespace

// Recursive, so that a thread already holding the lock can call GdiLookup or DeleteObject without
// blocking itself.
std::recursive_mutex& RegistryLock() {
  static std::recursive_mutex lock;
  return lock;
}

GdiObject::~GdiObject() {
  // This body runs before the members are destroyed, so the temporary wrapper has already let go
  // of the handle when its own destructor runs.
  if (temporary) temporary->m_hObject = nullptr;
}

GdiObject* GdiRegisterObject(std::shared_ptr<GdiObject> object) {
  std::lock_guard<std::recursive_mutex> lock(RegistryLock());
  // Read the address before the move below, which leaves the parameter empty.
  GdiObject* handle = object.get();
  Registry()[handle] = std::move(object);
  return handle;
}

// The handle is only compared as a key and never dereferenced, so a deleted one gives null instead
// of a read of freed memory. The returned reference keeps the object alive even if another thread
// deletes the handle meanwhile.
std::shared_ptr<GdiObject> GdiLookup(HGDIOBJ handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(RegistryLock());
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second;
}

// The lambda runs once, on the first call. CreateBitmap also hands out this object for empty
// sizes, so its handle can be shared by unrelated callers.
std::shared_ptr<GdiBitmap> DefaultBitmap() {
  static const auto* bitmap = [] {
    auto b = MakeStock<GdiBitmap>();
    b->surface->Resize(1, 1);
    b->bitsPixel = 1;
    GdiRegisterObject(b);
    return new std::shared_ptr<GdiBitmap>(b);
  }();
  return *bitmap;
}

void SetBitmapResourceLoader(std::function<HBITMAP(UINT)> loader) { ResourceLoader() = std::move(loader); }

HBITMAP LoadBitmapResource(UINT id) {
  auto& loader = ResourceLoader();
  // Calling an empty std::function throws, so until a loader is set this gives null instead.
  return loader ? loader(id) : nullptr;
}

HGDIOBJ GetStockObject(int index) {
  const auto& stock = StockObjects();
  // Valid indexes are 0 to 17. Index 9 passes this test too, but its slot is null, so it also
  // gives null.
  if (index < 0 || index >= static_cast<int>(stock.size())) return nullptr;
  return stock[static_cast<size_t>(index)].get();
}

BOOL DeleteObject(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> lock(RegistryLock());
  auto it = Registry().find(handle);
  if (it == Registry().end()) return FALSE;
  if (it->second->stock) return TRUE;
  // An attached wrapper must forget the handle here, or it would go on pointing at an object that
  // is no longer registered.
  if (it->second->wrapper) {
    it->second->wrapper->m_hObject = nullptr;
    it->second->wrapper = nullptr;
  }
  // Take the reference out before erasing, so the destructor cannot run in the middle of the map's
  // erase. It runs, if this was the last reference, when the function returns: the entry is gone
  // by then, and the lock is still held because it was declared earlier.
  std::shared_ptr<GdiObject> keep = std::move(it->second);
  Registry().erase(it);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto o = GdiLookup(handle);
  if (!o) return 0;
  // Both kinds of pen are stored as OBJ_PEN; a geometric one is told apart by its style bits.
  if (o->type == OBJ_PEN && static_cast<GdiPen*>(o.get())->Geometric()) return OBJ_EXTPEN;
  return o->type;
}

// Copies the description that fits the object's kind and returns the number of bytes. A null
// buffer asks for the size needed, and a short buffer receives only the leading part of the
// structure. Unknown handles and kinds without a case give 0.
int GetObject(HGDIOBJ handle, int size, void* out) {
  auto o = GdiLookup(handle);
  if (!o) return 0;
  switch (o->type) {
    case OBJ_BITMAP: {
      auto* b = static_cast<GdiBitmap*>(o.get());
      BITMAP bm{};
      bm.bmWidth = b->surface->Width();
      bm.bmHeight = b->surface->Height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
      // A section reports the depth in its stored header and the address of its own bits; for
      // other bitmaps bmBits stays null.
      if (b->IsDibSection()) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(b->dibInfo.data());
        bm.bmBitsPixel = h->biBitCount;
        bm.bmBits = b->dibBits.get();
      }
      // Rows are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2
      // words, so 4 bytes. The wide type keeps the product from overflowing.
      bm.bmWidthBytes = static_cast<LONG>(((static_cast<long long>(bm.bmWidth) * bm.bmBitsPixel + 15) / 16) * 2);
      if (!out) return sizeof(BITMAP);
      int n = std::min<int>(size, sizeof(BITMAP));
      std::memcpy(out, &bm, static_cast<size_t>(std::max(n, 0)));
      return n;
    }
    case OBJ_PEN: {
      auto* p = static_cast<GdiPen*>(o.get());
      LOGPEN lp{p->style, {p->width, 0}, p->brush.lbColor};
      if (!out) return sizeof(LOGPEN);
      int n = std::min<int>(size, sizeof(LOGPEN));
      std::memcpy(out, &lp, static_cast<size_t>(std::max(n, 0)));
      return n;
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<GdiBrush*>(o.get());
      if (!out) return sizeof(LOGBRUSH);
      int n = std::min<int>(size, sizeof(LOGBRUSH));
      std::memcpy(out, &b->log, static_cast<size_t>(std::max(n, 0)));
      return n;
    }
    case OBJ_FONT: {
      auto* f = static_cast<GdiFont*>(o.get());
      if (!out) return sizeof(LOGFONT);
      int n = std::min<int>(size, sizeof(LOGFONT));
      std::memcpy(out, &f->log, static_cast<size_t>(std::max(n, 0)));
      return n;
    }
    case OBJ_PAL: {
      auto* p = static_cast<GdiPalette*>(o.get());
      // A palette reports just its number of entries, as a 16-bit value; the colours are not
      // copied.
      WORD count = static_cast<WORD>(p->entries.size());
      if (out && size >= 2) std::memcpy(out, &count, 2);
      return 2;
    }
    default: return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_shared<GdiPen>();
  // Dropping the end cap, join and type bits means a pen made here is never geometric.
  UINT s = static_cast<UINT>(style) & PS_STYLE_MASK;
  // PS_USERSTYLE and PS_ALTERNATE lie above PS_INSIDEFRAME and become solid.
  if (s > PS_INSIDEFRAME) s = PS_SOLID;
  // A wide cosmetic pen draws solid, with round ends and joins.
  if (width > 1 && s != PS_NULL && s != PS_INSIDEFRAME) s = PS_SOLID;
  // So PS_DASH stays dashed at width 1 or 0 and turns solid at width 2.
  p->style = s;
  p->width = std::max(width, 0);
  p->brush = {BS_SOLID, color, 0};
  return GdiRegister(p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  auto p = std::make_shared<GdiPen>();
  p->style = style;
  // The cap of 65536 keeps a huge unsigned width from turning negative as an int.
  p->width = static_cast<int>(std::min<DWORD>(width, 1u << 16));
  // Depends on the style stored above, since Geometric() reads it.
  if (!p->Geometric()) p->width = 1;
  p->brush = *brush;
  if (brush->lbStyle == BS_PATTERN) {
    // For a pattern, lbHatch carries a bitmap handle. If it is no longer live, no pen is made.
    auto bm = GdiLookupAs<GdiBitmap>(reinterpret_cast<HGDIOBJ>(brush->lbHatch), OBJ_BITMAP);
    if (!bm) return nullptr;
    p->pattern = CopySurface(*bm->surface);
  }
  // At most 16 dash lengths are kept.
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE && styles) p->userStyle.assign(styles, styles + std::min<DWORD>(styleCount, 16));
  return GdiRegister(p);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  // This has to come before the style check below, which would turn a pattern brush into a solid
  // one.
  if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
  auto b = std::make_shared<GdiBrush>();
  b->log = *lb;
  // Other styles fall back to a solid brush in lbColor.
  if (b->log.lbStyle != BS_SOLID && b->log.lbStyle != BS_NULL && b->log.lbStyle != BS_HATCHED) b->log.lbStyle = BS_SOLID;
  return GdiRegister(b);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bm = GdiLookupAs<GdiBitmap>(bitmap, OBJ_BITMAP);
  if (!bm) return nullptr;
  auto b = std::make_shared<GdiBrush>();
  // The handle is recorded as a plain number and does not keep the bitmap alive; the pixels are in
  // the brush's own pattern.
  b->log = {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  b->pattern = CopySurface(*bm->surface);
  b->monochrome = bm->bitsPixel == 1;
  return GdiRegister(b);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // The product is taken in 64 bits so that it cannot wrap. The limit is 2^28 pixels, so 16384 by
  // 16384 still passes.
  if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1LL << 28) || planes != 1) return nullptr;
  // An empty size gives the shared stock bitmap, so two such calls return the same handle.
  if (width == 0 || height == 0) return DefaultBitmap().get();
  auto b = std::make_shared<GdiBitmap>();
  b->surface->Resize(width, height);
  b->bitsPixel = bitsPerPixel == 1 ? 1 : 32;
  if (bits) {
    // Device-dependent rows are padded to 16 bits.
    const auto* p = static_cast<const std::uint8_t*>(bits);
    // Three pixels at 24 bits need 72 bits: (72 + 15) / 16 = 5 words, so each row takes 10 bytes.
    size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = p + static_cast<size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        std::uint32_t v = 0;
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 and shifts by 7 - 2 =
        // 5. In the deeper formats blue comes first, so the bytes 10 20 30 (hex) become 0x302010.
        if (bitsPerPixel == 1) v = ((row[x / 8] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
        else if (bitsPerPixel == 24) v = (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
        else if (bitsPerPixel == 32) v = (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
        b->surface->Row(y)[x] = v;
      }
    }
  }
  return GdiRegister(b);
}

// The context is ignored and the bitmap keeps the default depth of 32 bits. Unlike CreateBitmap,
// an empty size gives a new object here.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1LL << 28)) return nullptr;
  auto b = std::make_shared<GdiBitmap>();
  b->surface->Resize(width, height);
  return GdiRegister(b);
}

// The surface must already have its size, because its height and width set what is read. If the
// header cannot be opened, the surface stays as it was.
void GdiBitmap::LoadDibBits() {
  if (!IsDibSection()) return;
  DibSource src;
  if (!src.Open(reinterpret_cast<const BITMAPINFO*>(dibInfo.data()), dibBits.get(), DIB_RGB_COLORS)) return;
  for (int y = 0; y < surface->Height(); ++y) src.ReadRow(y, 0, surface->Width(), surface->Row(y), nullptr);
}

void GdiBitmap::StoreDibBits() {
  if (!IsDibSection()) return;
  BITMAPINFOHEADER h;
  // Copied out because dibInfo is only a byte buffer.
  std::memcpy(&h, dibInfo.data(), sizeof h);
  // The sign gives the row order and not the size. Negating is well defined because
  // CreateDIBSection refuses the one value without a positive counterpart.
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  WriteDibRows(*surface, h, 0, height, dibBits.get());
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared first, so that every failure below leaves the caller with null.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == -2147483647 - 1)
    return nullptr;
  // Run-length data has no fixed place for a pixel, so it cannot back bits that callers address
  // directly.
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return nullptr;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (static_cast<long long>(h.biWidth) * height > (1LL << 28)) return nullptr;
  // Colour table entries are 16-bit palette indexes or 4-byte RGBQUADs, depending on usage.
  size_t tableBytes = static_cast<size_t>(DibColorCount(h)) * (usage == DIB_PAL_COLORS ? 2 : 4);
  // With the 40-byte header the three 4-byte channel masks follow it; longer headers contain them.
  if (h.biCompression == BI_BITFIELDS && h.biSize == 40) tableBytes += 12;
  auto b = std::make_shared<GdiBitmap>();
  b->dibInfo.resize(h.biSize + tableBytes);
  // The caller's block must really hold the header, masks and whole table, since all of it is read
  // here.
  std::memcpy(b->dibInfo.data(), info, b->dibInfo.size());
  b->dibSize = DibStride(h.biWidth, h.biBitCount) * static_cast<size_t>(height);
  if (b->dibSize == 0) return nullptr;
  // The trailing parentheses zero the bits.
  b->dibBits.reset(new std::uint8_t[b->dibSize]());
  b->surface->Resize(h.biWidth, height);
  // Needs dibInfo, dibBits and the surface size to be in place already.
  b->LoadDibBits();
  // The bitmap owns this memory, so the pointer is good only while the bitmap lives.
  if (bits) *bits = b->dibBits.get();
  return GdiRegister(b);
}

// The size comes from header but the pixels from info, and the two may differ, so only the
// overlapping part is copied. If the source cannot be opened, the bitmap is still returned,
// without those pixels.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || header->biWidth < 0) return nullptr;
  int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP hbm = CreateCompatibleBitmap(dc, header->biWidth, height);
  if (!hbm) return nullptr;
  if ((init & CBM_INIT) && bits && info) {
    DibSource src;
    if (src.Open(info, bits, usage)) {
      Surface& s = *hbm->surface;
      std::vector<std::uint8_t> mask(static_cast<size_t>(s.Width()));
      for (int y = 0; y < std::min(s.Height(), src.Height()); ++y)
        src.ReadRow(y, 0, std::min(s.Width(), src.Width()), s.Row(y), mask.data());
    }
  }
  return hbm;
}

// Fonts.

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<GdiFont>();
  f->log = *font;
  // A caller may have filled the whole array, so the last byte is forced to end the name.
  f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return GdiRegister(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  // Zeroing matters for the name: strncpy below writes at most LF_FACESIZE - 1 characters and may
  // add no terminator.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Only the low byte of these DWORD arguments is kept, so 256 would become 0.
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

