#pragma once
// The picture of the whole program: a device-independent bitmap (a 40-byte
// information header, an optional colour table and the pixel bits, rows
// bottom-up and padded to 4 bytes) with a logical palette made from its
// colour table. Read from BMP files and, through JpegFile, from JPEG files;
// drawn whole, in parts, by alignment type, and through one-shot transition
// effects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/File.h"
#include "platform/base/Geometry.h"
#include "platform/base/Object.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"

class CDib : public CObject {
  DECLARE_SERIAL(CDib)

 public:
  CDib();
  // An owned header for a picture of that size and depth, its colour table
  // zero-filled; the bits come from CreateDibSection.
  CDib(int width, int height, int bitCount);
  ~CDib() override;
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  void Serialize(CArchive& ar) override;

  // Life cycle.
  void Free();
  void CloseMapping();
  CSize GetDimensions() const;
  void NumColors(int bitCount);
  // False when the header is not a 40-byte header this class can hold; sets
  // m_nImageSize and m_pColorTable.
  BOOL CheckHeader();

  // Loading. Every loader but OpenMapped empties the picture first, and a
  // failed load leaves it empty.
  BOOL Read(CFile* file);
  BOOL ReadSection(CFile* file, CDC* dc);
  BOOL OpenMapped(const char* fileName, BOOL share);
  BOOL AttachMemory(void* header, BOOL owned, HANDLE memory);
  void LoadJpeg(const CString& fileName);

  // Writing.
  BOOL Write(CFile* file);
  BOOL SaveMapped(const char* fileName);

  // Blank pictures (bits not cleared).
  BOOL Create24(int width, int height);
  BOOL CreateSliceOf(const CDib* source, int n);

  // Palettes and drawing objects.
  BOOL CreatePalette();
  BOOL CreateHalftone(CDC* dc);
  UINT ApplyPalette(CDC* dc, BOOL background);
  HBITMAP CreateDibSection(CDC* dc);
  HBITMAP CreateDeviceBitmap(CDC* dc);
  BOOL Compress(CDC* dc, BOOL compress);

  // Drawing: 1 when drawn (or asked to draw nothing), 0 without a header.
  BOOL Draw(CDC* dc, int x, int y, int width, int height);
  BOOL DrawPart(CDC* dc, int x, int y, int xs, int ys, int width, int height);
  BOOL DrawAligned(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom);
  BOOL DrawAlignedMasked(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom,
                         int rasterMode);
  BOOL DrawAlignedCell(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom,
                       int cellWidth, int cellHeight);
  BOOL DrawAlignedCellMasked(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3,
                             float zoom, int cellWidth, int cellHeight, int rasterMode);
  CPoint AlignedSourcePos(int type, int p1, int p2, int p3, float zoom, int cellWidth, int cellHeight) const;
  CSize AlignedSourceSize(int width, int height, int type, int p1, float zoom, int cellHeight) const;
  CPoint AlignedDestPos(int x, int y, int type, int p1, int p3, float zoom, int cellWidth, int cellHeight) const;
  static int SplitIntoBands(int length, int* count);
  // Plays effect 1 to 13 to the end, sleeping between steps (not when the
  // target is a memory context: nobody sees those steps).
  void ShowEffect(CDC* dc, int x, int y, int areaWidth, int areaHeight, float zoom, int effect);

  // Bytes of colour table or bit-field masks between the header and the bits.
  std::size_t TableBytes() const;

  RGBQUAD* m_pColorTable = nullptr;
  HBITMAP m_hSection = nullptr;
  BYTE* m_pBits = nullptr;
  BITMAPINFOHEADER* m_pHeader = nullptr;
  HANDLE m_hHeaderMem = nullptr;
  int m_nHeaderOwner = 0;  // 0 borrowed, 1 owned heap block
  int m_nBitsOwner = 0;    // 0 borrowed, 1 owned heap block
  DWORD m_nImageSize = 0;
  int m_nColors = 0;
  int m_hMapFile = -1;           // descriptor of the mapped file; -1 when none
  std::size_t m_hMapping = 0;    // length of the mapping
  BYTE* m_pMapView = nullptr;
  HPALETTE m_hPal = nullptr;

 private:
  BOOL DrawAlignedRop(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom,
                      int cellWidth, int cellHeight, DWORD rop);
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_pHeader); }
  // What drawing reads: the header and bits, or for a run-length picture its
  // runs decoded once (unless the runs skip pixels, which must stay undrawn).
  const BITMAPINFO* DrawInfo();
  const void* DrawBits();
  void DecodeRuns();

  enum class Runs { NotDecoded, Decoded, HaveGaps };
  Runs m_runs = Runs::NotDecoded;
  BITMAPINFOHEADER m_runHeader{};
  std::vector<std::uint32_t> m_runPixels;
  BOOL ReadInto(CFile* file, bool section, CDC* dc);
};

// Pictures larger than this on a side, or with more pixels than this, are
// refused by the readers.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 1LL << 24;
