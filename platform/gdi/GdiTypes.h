/*
 * Defines the plain structures and integer constants through which callers describe pens, brushes,
 * bitmaps and palettes, with the names and values of the Windows GDI. Handles are plain pointers
 * to types that are only declared here, so this header can be included without their definitions.
 * Creation functions take the structures as input, and GetObject fills several of them in again.
 * Many constants double as table indexes, bit fields or range limits, so their values matter as
 * much as their names.
 */
#pragma once
// The structures, handle types and constants of the drawing interface, with
// the layouts stored files and callers rely on (bitmap headers are read
// straight from BMP files).

#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

// Handles. Every drawing object is a GdiObject; the typed handles are its
// kinds, so that a typed handle converts to HGDIOBJ and a cast goes back.
struct GdiObject;
// With these declarations alone the compiler does not know the common base; converting an HPEN to
// HGDIOBJ needs the full definitions from GdiObjects.h.
struct GdiPen;
struct GdiBrush;
struct GdiBitmap;
struct GdiRegion;
struct GdiPalette;
struct GdiFont;
class CDC;
using HGDIOBJ = GdiObject*;
using HPEN = GdiPen*;
using HBRUSH = GdiBrush*;
using HBITMAP = GdiBitmap*;
using HRGN = GdiRegion*;
using HPALETTE = GdiPalette*;
using HFONT = GdiFont*;
using HDC = CDC*;
using ULONG_PTR = std::uintptr_t;
using HANDLE = void*;

#pragma pack(push, 2)
// Without the 2-byte packing, bfSize would move from offset 2 to offset 4 and the structure would
// grow from 14 to 16 bytes, no longer matching the file.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  // Also tells where the data after the header starts, as longer header versions exist.
  DWORD biSize;
  LONG biWidth;
  // Positive for rows stored bottom-up, negative for top-down; take the absolute value for the
  // number of rows.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Blue comes first here but red comes first in PALETTEENTRY, so entries must be converted field by
// field.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of varying length: with 256 colours the block takes 40 + 256 * 4 = 1064
  // bytes, far more than sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

struct LOGPEN {
  UINT lopnStyle;
  // Only x is used as the width; GetObject sets y to 0.
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning depends on lbStyle: a hatch constant for BS_HATCHED, a bitmap handle for
  // BS_PATTERN. It must therefore be wide enough for a pointer.
  ULONG_PTR lbHatch;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // The first of palNumEntries entries that follow one another in memory.
  PALETTEENTRY palPalEntry[1];
};

// Bitmap compression and colour use.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
// Without this flag CreateDIBitmap ignores the bits it is given.
constexpr DWORD CBM_INIT = 4;

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are a truth table. Taking the pattern as F0, the source as CC and the destination
// as AA, SRCAND is CC & AA = 88 and PATINVERT is F0 ^ AA = 5A.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations of pens and fills.
constexpr int R2_BLACK = 1;
// Each value less one is a 4-bit truth table with the pen as 1100 and the destination as 1010:
// R2_XORPEN is 7 - 1 = 6, which is 0110.
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;

// Background modes and polygon fill modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Shares the value 1 with TRANSPARENT; the two sets are unrelated and the compiler will not catch
// a mix-up.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
// The last style CreatePen accepts; it compares against this value, so the order counts.
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;
constexpr int PS_ALTERNATE = 8;
// Style, end cap, join and type occupy separate bits of one word: geometric, miter, flat and
// dash-dot combine to 0x00012203. Round and cosmetic are zero, so mask the field and compare it
// instead of testing a bit.
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
// CreateHatchBrush takes HS_HORIZONTAL and this value as its limits, so the hatches must stay
// contiguous.
constexpr int HS_DIAGCROSS = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
// These values index the stock table directly. No name has the value 9.
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
// The highest index, from which the stock table takes its size.
constexpr int DEFAULT_GUI_FONT = 17;

// Object kinds (GetObjectType).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
// GdiPen never stores this kind; GetObjectType reports it for geometric pens.
constexpr DWORD OBJ_EXTPEN = 11;

// Regions: combination modes and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Device capabilities.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
// The RC_ values are bits within the RASTERCAPS answer, not indexes to ask for.
constexpr int RC_BITBLT = 1;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHDIB = 0x2000;

constexpr int GDI_ERROR = -1;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Palette-relative colours; on a true-colour surface they draw as their RGB part.
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000 | RGB(r, g, b); }
// The top byte 1 marks an index and the low 16 bits hold it: index 5 gives 0x01000005. The mask
// keeps a larger number from spilling into the marker.
constexpr COLORREF PALETTEINDEX(int i) { return 0x01000000 | static_cast<COLORREF>(i & 0xFFFF); }
