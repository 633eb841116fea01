/*
 * Builds, checks and frees a device-independent bitmap, and derives palettes and GDI bitmaps from
 * it. The header comes first: CheckHeader validates it and sets m_pColorTable and m_nImageSize,
 * NumColors sets the colour count, and CreatePalette needs both results. The owner flags tell Free
 * which blocks to delete, so a pointer and its flag must change together. Free is also the way
 * back to the empty state, both before a new picture is built and after a failure.
 */
#include "media/Dib.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "media/JpegFile.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiObjects.h"

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {

// The block is zero-filled and never smaller than a header. It is allocated as a BYTE array, so it
// must be released with delete[] through a BYTE pointer; null means out of memory.
BITMAPINFOHEADER* NewHeaderBlock(std::size_t bytes) {
  auto* block = new (std::nothrow) BYTE[std::max<std::size_t>(bytes, sizeof(BITMAPINFOHEADER))]();
  return reinterpret_cast<BITMAPINFOHEADER*>(block);
}

bool DepthAndCompressionMatch(const BITMAPINFOHEADER& h) {
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  switch (h.biCompression) {
    case BI_RGB: return true;
    // Run-length data is accepted only at its own depth and with a positive height, that is,
    // stored bottom-up.
    case BI_RLE8: return h.biBitCount == 8 && h.biHeight > 0;
    case BI_RLE4: return h.biBitCount == 4 && h.biHeight > 0;
    case BI_BITFIELDS: return h.biBitCount == 16 || h.biBitCount == 32;
    default: return false;
  }
}

}  // namespace

CDib::CDib() = default;

CDib::CDib(int width, int height, int bitCount) {
  // m_pHeader is still null, so the count comes from bitCount alone: 8 bits give 256 colours and a
  // table of 1024 bytes behind the header.
  NumColors(bitCount);
  auto* h = NewHeaderBlock(sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(std::max(m_nColors, 0)));
  if (!h) return;
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bitCount);
  h->biCompression = BI_RGB;
  h->biClrUsed = h->biClrImportant = static_cast<DWORD>(m_nColors);
  m_pHeader = h;
  m_nHeaderOwner = 1;
  if (!CheckHeader()) Free();
}

CDib::~CDib() { Free(); }

void CDib::Serialize(CArchive& ar) {
  // Read and Write work on the file itself, past the archive's buffer, so that buffer is flushed
  // first to keep the bytes in order.
  ar.Flush();
  if (ar.IsStoring())
    Write(ar.GetFile());
  else
    Read(ar.GetFile());
}

void CDib::CloseMapping() {
  if (m_hMapFile < 0) return;
  // m_hMapping holds the length of the view, not a handle, and munmap needs it, so the fields are
  // cleared only afterwards.
  if (m_pMapView) munmap(m_pMapView, m_hMapping);
  ::close(m_hMapFile);
  m_pMapView = nullptr;
  m_hMapping = 0;
  m_hMapFile = -1;
}

void CDib::Free() {
  CloseMapping();
  if (m_nHeaderOwner == 1) delete[] reinterpret_cast<BYTE*>(m_pHeader);
  if (m_nBitsOwner == 1) delete[] m_pBits;
  if (m_hPal) DeleteObject(m_hPal);
  // Bits made by CreateDibSection belong to the section and go with it, which is why that method
  // leaves m_nBitsOwner at 0.
  if (m_hSection) DeleteObject(m_hSection);
  m_pColorTable = nullptr;
  m_hSection = nullptr;
  m_pBits = nullptr;
  m_pHeader = nullptr;
  m_hHeaderMem = nullptr;
  m_nHeaderOwner = 0;
  m_nBitsOwner = 0;
  m_nImageSize = 0;
  m_nColors = 0;
  m_hPal = nullptr;
  // Without this reset, the next run-length picture would be drawn from the decoded pixels of this
  // one.
  m_runs = Runs::NotDecoded;
  m_runPixels = {};
}

CSize CDib::GetDimensions() const {
  if (!m_pHeader) return CSize(0, 0);
  return CSize(m_pHeader->biWidth, m_pHeader->biHeight);
}

void CDib::NumColors(int bitCount) {
  // A nonzero biClrUsed in the header wins over bitCount; the clamp keeps the DWORD within the
  // range of int.
  if (m_pHeader && m_pHeader->biClrUsed != 0) {
    m_nColors = static_cast<int>(std::min<DWORD>(m_pHeader->biClrUsed, 0x7FFFFFFF));
    return;
  }
  switch (bitCount) {
    case 1: m_nColors = 2; break;
    case 4: m_nColors = 16; break;
    case 8: m_nColors = 256; break;
    default: m_nColors = 0; break;
  }
}

BOOL CDib::CheckHeader() {
  if (!m_pHeader || m_pHeader->biSize != sizeof(BITMAPINFOHEADER)) return FALSE;
  const BITMAPINFOHEADER& h = *m_pHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxPictureSide || h.biHeight > kMaxPictureSide ||
      h.biHeight < -kMaxPictureSide)
    return FALSE;
  // A negative height marks a top-down picture. The count is widened so that the product with the
  // width cannot overflow; 16384 by 16384 passes the side limits but is refused here for its pixel
  // count.
  long long rows = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (h.biWidth * rows > kMaxPicturePixels || !DepthAndCompressionMatch(h)) return FALSE;
  m_pColorTable = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pHeader) + sizeof(BITMAPINFOHEADER));
  // A size given in the header is taken as it stands. Otherwise it is computed from padded rows:
  // 10 by 5 at 24 bits needs 32 bytes a row, 160 in all.
  m_nImageSize = h.biSizeImage != 0 ? h.biSizeImage
                                    : static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * static_cast<size_t>(rows));
  return TRUE;
}

std::size_t CDib::TableBytes() const {
  std::size_t bytes = 4 * static_cast<std::size_t>(std::max(m_nColors, 0));
  // Bit-field pictures carry three 4-byte masks between the header and the bits.
  if (m_pHeader && m_pHeader->biCompression == BI_BITFIELDS) bytes += 12;
  return bytes;
}

BOOL CDib::Create24(int width, int height) {
  Free();
  auto* h = NewHeaderBlock(sizeof(BITMAPINFOHEADER));
  if (!h) return FALSE;
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = BI_RGB;
  h->biXPelsPerMeter = h->biYPelsPerMeter = 2834;
  m_pHeader = h;
  m_nHeaderOwner = 1;
  if (!CheckHeader()) {
    Free();
    return FALSE;
  }
  NumColors(24);
  CreatePalette();
  m_pBits = new (std::nothrow) BYTE[m_nImageSize];
  if (!m_pBits) {
    Free();
    return FALSE;
  }
  m_nBitsOwner = 1;
  return TRUE;
}

// Free runs before the source is examined, so passing the picture itself as source empties it and
// fails. Run-length sources are refused because the copied header would announce runs over a plain
// block of bits.
BOOL CDib::CreateSliceOf(const CDib* source, int n) {
  Free();
  if (!source || !source->m_pHeader || n <= 0 || source->m_pHeader->biCompression == BI_RLE8 ||
      source->m_pHeader->biCompression == BI_RLE4)
    return FALSE;
  // The slice gets its own copy of the source's colour table or masks.
  std::size_t table = source->TableBytes();
  auto* h = NewHeaderBlock(sizeof(BITMAPINFOHEADER) + table);
  if (!h) return FALSE;
  std::memcpy(h, source->m_pHeader, sizeof(BITMAPINFOHEADER) + table);
  // The division drops the remainder: 100 / 3 gives 33. A source narrower than n gives width 0,
  // which CheckHeader refuses.
  h->biWidth = source->m_pHeader->biWidth / n;
  m_pHeader = h;
  m_nHeaderOwner = 1;
  if (!CheckHeader()) {
    Free();
    return FALSE;
  }
  NumColors(h->biBitCount);
  CreatePalette();
  m_pBits = new (std::nothrow) BYTE[m_nImageSize];
  if (!m_pBits) {
    Free();
    return FALSE;
  }
  m_nBitsOwner = 1;
  return TRUE;
}

void CDib::LoadJpeg(const CString& fileName) {
  Free();
  UINT width = 0, height = 0;
  BYTE* rgb = JpegFile::ReadRGB(fileName, &width, &height);
  if (!rgb) return;  // the picture stays empty and draws nothing
  JpegFile::SwapRedBlue(rgb, width, height);
  // Rows are still unpadded here, hence width * 3 bytes each. The flip puts the bottom row first,
  // as the positive height set below requires; padding comes last, so a row 5 pixels wide grows
  // from 15 to 16 bytes.
  JpegFile::FlipRows(rgb, width * 3, height);
  UINT stride = 0;
  BYTE* bits = JpegFile::MakeDwordAligned(rgb, width, height, &stride);
  delete[] rgb;
  auto* h = NewHeaderBlock(sizeof(BITMAPINFOHEADER));
  if (!bits || !h) {
    delete[] bits;
    delete[] reinterpret_cast<BYTE*>(h);
    return;
  }
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = static_cast<LONG>(width);
  h->biHeight = static_cast<LONG>(height);
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = BI_RGB;
  m_pHeader = h;
  m_nHeaderOwner = 1;
  m_pBits = bits;
  m_nBitsOwner = 1;
  // Header and bits are already marked as owned, so Free releases both when the size is refused.
  if (!CheckHeader()) {
    Free();
    return;
  }
  NumColors(24);
  // CheckHeader pointed this just past the header, where this block has no table.
  m_pColorTable = nullptr;
}

// Palettes and drawing objects.

BOOL CDib::CreatePalette() {
  if (m_nColors == 0 || !m_pColorTable) return FALSE;
  if (m_hPal) {
    DeleteObject(m_hPal);
    m_hPal = nullptr;
  }
  int n = std::min(m_nColors, 256);
  // LOGPALETTE already contains one entry, so the block has room for one more than n.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(n));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(n);
  for (int i = 0; i < n; ++i) {
    RGBQUAD q = m_pColorTable[i];
    log->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  m_hPal = ::CreatePalette(log);
  return m_hPal != nullptr;
}

BOOL CDib::CreateHalftone(CDC* dc) {
  if (m_nColors != 0) return FALSE;
  if (m_hPal) DeleteObject(m_hPal);
  m_hPal = ::CreateHalftonePalette(dc);
  return m_hPal != nullptr;
}

UINT CDib::ApplyPalette(CDC* dc, BOOL background) {
  if (!m_hPal || !dc) return 0;
  ::SelectPalette(dc, m_hPal, background);
  return ::RealizePalette(dc);
}

HBITMAP CDib::CreateDibSection(CDC* dc) {
  // A section brings its own pixel memory, so it is made only for a header that has no bits yet,
  // such as one from the sized constructor.
  if (!m_pHeader || m_pBits) return nullptr;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(dc, Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return nullptr;
  if (m_hSection) DeleteObject(m_hSection);
  m_hSection = section;
  m_pBits = static_cast<BYTE*>(bits);
  m_nBitsOwner = 0;
  return section;
}

HBITMAP CDib::CreateDeviceBitmap(CDC* dc) {
  if (m_nImageSize == 0 || !m_pHeader || !m_pBits) return nullptr;
  return ::CreateDIBitmap(dc, m_pHeader, CBM_INIT, m_pBits, Info(), DIB_RGB_COLORS);
}

// Converts by way of the device: the picture becomes a device bitmap, and GetDIBits reads that
// back as runs or as plain rows. The old picture is replaced only once the new bits are complete.
BOOL CDib::Compress(CDC* dc, BOOL compress) {
  if (!m_pHeader || m_hSection || (m_pHeader->biBitCount != 4 && m_pHeader->biBitCount != 8)) return FALSE;
  HPALETTE previous = m_hPal ? ::SelectPalette(dc, m_hPal, FALSE) : nullptr;
  auto restore = [&] {
    if (previous) ::SelectPalette(dc, previous, FALSE);
  };
  HBITMAP device = CreateDeviceBitmap(dc);
  if (!device) {
    restore();
    return FALSE;
  }
  std::size_t blockBytes = sizeof(BITMAPINFOHEADER) + TableBytes();
  BITMAPINFOHEADER* h = NewHeaderBlock(blockBytes);
  if (!h) {
    DeleteObject(device);
    restore();
    return FALSE;
  }
  std::memcpy(h, m_pHeader, blockBytes);
  // Releases the bitmap and the new header but not the new bits, so a caller that has allocated
  // those deletes them first.
  auto fail = [&](const char* message) {
    if (message) AfxMessageBox(message);
    DeleteObject(device);
    delete[] reinterpret_cast<BYTE*>(h);
    restore();
    return FALSE;
  };
  int rows = std::abs(h->biHeight);
  if (compress) {
    h->biCompression = h->biBitCount == 4 ? BI_RLE4 : BI_RLE8;
    // With a null buffer, GetDIBits only fills in the header, including the biSizeImage that sizes
    // the allocation below.
    if (!GetDIBits(dc, device, 0, static_cast<UINT>(rows), nullptr, reinterpret_cast<BITMAPINFO*>(h),
                   DIB_RGB_COLORS))
      return fail("Unable to compress this DIB");
    if (h->biSizeImage == 0) return fail("Driver can't do compression");
  } else {
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(DibStride(h->biWidth, h->biBitCount) * static_cast<size_t>(rows));
  }
  BYTE* bits = new (std::nothrow) BYTE[h->biSizeImage ? h->biSizeImage : 1];
  if (!bits) return fail(nullptr);
  // A device that cannot give these rows leaves the picture as it was.
  if (GetDIBits(dc, device, 0, static_cast<UINT>(rows), bits, reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS) !=
      rows) {
    delete[] bits;
    return fail(nullptr);
  }
  DeleteObject(device);
  Free();
  m_pHeader = h;
  m_nHeaderOwner = 1;
  m_pBits = bits;
  m_nBitsOwner = 1;
  // Free cleared the derived fields, so they are rebuilt from the new header, with the palette
  // last because it reads the table and the count.
  CheckHeader();
  NumColors(h->biBitCount);
  CreatePalette();
  restore();
  return TRUE;
}
