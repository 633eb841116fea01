/*
 * Builds palette objects behind HPALETTE handles and answers questions about their entry lists.
 * The two creators fill a GdiPalette and pass it to GdiRegister; the other calls find it again
 * with GdiLookupAs and return zero, or CLR_INVALID for the nearest-colour search, when the handle
 * gives no palette. Reading and writing cut a range off at the end of the list instead of refusing
 * it.
 */
#include "platform/gdi/GdiClasses.h"

// The twenty colours every palette starts with.
std::vector<PALETTEENTRY> DefaultPaletteEntries() {
  static const BYTE colors[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  std::vector<PALETTEENTRY> e;
  for (const auto& c : colors) e.push_back({c[0], c[1], c[2], 0});
  return e;
}

// Palettes: kept for the calls that ask about them; drawing is true colour.

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  auto p = std::make_shared<GdiPalette>();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return GdiRegister(p);
}

HPALETTE CreateHalftonePalette(HDC) {
  auto p = std::make_shared<GdiPalette>();
  p->entries = DefaultPaletteEntries();
  // Six levels per channel give 216 colours, blue varying fastest; with the 20 default ones in
  // front the palette has 236 entries.
  static const BYTE levels[6] = {0, 51, 102, 153, 204, 255};
  for (BYTE r : levels)
    for (BYTE g : levels)
      for (BYTE b : levels) p->entries.push_back({r, g, b, 0});
  return GdiRegister(p);
}

UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* out) {
  auto p = GdiLookupAs<GdiPalette>(palette, OBJ_PAL);
  if (!p) return 0;
  // Without a buffer the call reports the palette's size, whatever first and count say.
  if (!out) return static_cast<UINT>(p->entries.size());
  UINT n = 0;
  for (; n < count && first + n < p->entries.size(); ++n) out[n] = p->entries[first + n];
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries) {
  auto p = GdiLookupAs<GdiPalette>(palette, OBJ_PAL);
  if (!p || !entries) return 0;
  UINT n = 0;
  for (; n < count && first + n < p->entries.size(); ++n) p->entries[first + n] = entries[n];
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto p = GdiLookupAs<GdiPalette>(palette, OBJ_PAL);
  if (!p || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  // A negative value marks that nothing has been measured yet, since squared distances cannot be
  // negative. The strict comparison below keeps the lowest index among equally near entries.
  long bestDist = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    long dr = p->entries[i].peRed - GetRValue(color), dg = p->entries[i].peGreen - GetGValue(color),
         db = p->entries[i].peBlue - GetBValue(color);
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) { bestDist = d; best = i; }
  }
  return best;
}
