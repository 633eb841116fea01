/*
 * Ties wrapper objects to the handle registry. Each registered object can point back to the
 * wrapper that owns it and can hold a temporary wrapper for handles nobody wrapped; Attach, Detach
 * and FromHandle keep those links under the registry lock.
 */
#include "platform/gdi/GdiClasses.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/gdi/DeviceContext.h"

// A dead handle changes nothing. Otherwise a different object held before is deleted first. The
// lock must be recursive, because DeleteObject calls Detach, which takes it again. Stock objects
// are shared, so they get no back link.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> lock(RegistryLock());
  std::shared_ptr<GdiObject> o = GdiLookup(handle);
  if (!o) return FALSE;
  if (m_hObject && m_hObject != handle) DeleteObject();
  m_hObject = handle;
  if (!o->stock) o->wrapper = this;
  return TRUE;
}

BOOL CGdiObject::AttachNew(HGDIOBJ handle) { return handle ? Attach(handle) : FALSE; }

HGDIOBJ CGdiObject::Detach() {
  std::lock_guard<std::recursive_mutex> lock(RegistryLock());
  HGDIOBJ h = m_hObject;
  if (std::shared_ptr<GdiObject> o = GdiLookup(h); o && o->wrapper == this) o->wrapper = nullptr;
  m_hObject = nullptr;
  return h;
}

// Detaching first clears the back link, so the registry no longer points at this wrapper when the
// object goes.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index) { return AttachNew(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> lock(RegistryLock());
  std::shared_ptr<GdiObject> o = GdiLookup(handle);
  if (!o) return nullptr;
  if (o->wrapper) return o->wrapper;
  if (!o->temporary) {
    switch (o->type) {
      case OBJ_PEN: o->temporary = std::make_unique<CPen>(); break;
      case OBJ_BRUSH: o->temporary = std::make_unique<CBrush>(); break;
      case OBJ_BITMAP: o->temporary = std::make_unique<CBitmap>(); break;
      case OBJ_REGION: o->temporary = std::make_unique<CRgn>(); break;
      case OBJ_PAL: o->temporary = std::make_unique<CPalette>(); break;
      case OBJ_FONT: o->temporary = std::make_unique<CFont>(); break;
      default: o->temporary = std::make_unique<CGdiObject>(); break;
    }
    if (!o->temporary) return nullptr;
    // Set directly instead of through Attach, which would register the temporary as the owner. The
    // object keeps it, so callers must not delete the result.
    o->temporary->m_hObject = handle;
  }
  return o->temporary.get();
}

CBrush::CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? AttachNew(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return AttachNew(::CreateCompatibleBitmap(dc, width, height));
}

Surface* CBitmap::GetSurface() const {
  auto b = GdiLookupAs<GdiBitmap>(m_hObject, OBJ_BITMAP);
  return b ? b->surface.get() : nullptr;
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) { return AttachNew(::CreateHalftonePalette(dc)); }

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = pointSize;
  // The structure was zeroed, so copying at most LF_FACESIZE - 1 characters leaves a terminator.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONT lf = *font;
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : kLogPixelsPerInch;
  // Tenths of a point to pixels, rounded: 120 at 96 dpi gives 23760 / 1440 = 16. The minus sign
  // requests character height, not cell height.
  lf.lfHeight = -std::abs(static_cast<int>((static_cast<long long>(dpi) * lf.lfHeight * 2 + 720) / 1440));
  return CreateFontIndirect(&lf);
}
