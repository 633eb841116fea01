// Reading and writing BMP files, in memory, into a DIB section and through a
// mapped file. Every size a file states is checked against what the file
// holds before it is used.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "media/Dib.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/base/FileSystem.h"

namespace {

constexpr WORD kBmpType = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr DWORD kHeadersBytes = kFileHeaderBytes + sizeof(BITMAPINFOHEADER);

bool ReadFully(CFile* file, void* buffer, std::size_t count) {
  auto* p = static_cast<BYTE*>(buffer);
  while (count > 0) {
    UINT chunk = static_cast<UINT>(std::min<std::size_t>(count, 1u << 30));
    UINT got = file->Read(p, chunk);
    if (got == 0) return false;
    p += got;
    count -= got;
  }
  return true;
}

std::size_t UncompressedSize(const BITMAPINFOHEADER& h) {
  return DibStride(h.biWidth, h.biBitCount) * static_cast<std::size_t>(std::abs(h.biHeight));
}

// Reverses the rows of a top-down picture so that its bits run bottom-up.
void MakeBottomUp(BITMAPINFOHEADER& h, BYTE* bits) {
  if (h.biHeight >= 0) return;
  int rows = -h.biHeight;
  std::size_t stride = DibStride(h.biWidth, h.biBitCount);
  std::vector<BYTE> temp(stride);
  for (int i = 0; i < rows / 2; ++i) {
    BYTE* a = bits + static_cast<std::size_t>(i) * stride;
    BYTE* b = bits + static_cast<std::size_t>(rows - 1 - i) * stride;
    std::memcpy(temp.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, temp.data(), stride);
  }
  h.biHeight = rows;
}

}  // namespace

// After CheckHeader and NumColors: the colour table (or masks) fits in the
// header block, the bits fit in what follows, and there are as many bits as
// the picture needs.
static bool LayoutFits(const CDib& dib, std::size_t headerBlock, std::size_t bitsAvailable) {
  const BITMAPINFOHEADER& h = *dib.m_pHeader;
  if (dib.m_nColors < 0 || dib.m_nColors > 256) return false;
  if (h.biBitCount <= 8 && dib.m_nColors > (1 << h.biBitCount)) return false;
  if (sizeof(BITMAPINFOHEADER) + dib.TableBytes() > headerBlock) return false;
  if (dib.m_nImageSize > bitsAvailable) return false;
  if (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) return dib.m_nImageSize >= UncompressedSize(h);
  return h.biSizeImage != 0;  // run-length bits carry no row lengths: the stated size bounds them
}

BOOL CDib::Read(CFile* file) { return ReadInto(file, false, nullptr); }

BOOL CDib::ReadSection(CFile* file, CDC* dc) { return ReadInto(file, true, dc); }

BOOL CDib::ReadInto(CFile* file, bool section, CDC* dc) {
  Free();
  auto body = [&]() -> bool {
    if (!file) return false;
    ULONGLONG start = file->GetPosition(), length = file->GetLength();
    ULONGLONG available = length > start ? length - start : 0;
    BITMAPFILEHEADER fh{};
    if (!ReadFully(file, &fh, kFileHeaderBytes) || fh.bfType != kBmpType) return false;
    if (fh.bfOffBits < kHeadersBytes || fh.bfOffBits > available) return false;
    std::size_t block = fh.bfOffBits - kFileHeaderBytes;
    m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(new (std::nothrow) BYTE[block]);
    if (!m_pHeader) return false;
    m_nHeaderOwner = 1;
    if (!ReadFully(file, m_pHeader, block) || !CheckHeader()) return false;
    NumColors(m_pHeader->biBitCount);
    if (!LayoutFits(*this, block, available - fh.bfOffBits)) return false;
    bool compressed = m_pHeader->biCompression == BI_RLE8 || m_pHeader->biCompression == BI_RLE4;
    if (section && compressed) return false;
    if (!section) {
      CreatePalette();
      m_pBits = new (std::nothrow) BYTE[m_nImageSize];
      if (!m_pBits) return false;
      m_nBitsOwner = 1;
      if (!ReadFully(file, m_pBits, m_nImageSize)) return false;
      MakeBottomUp(*m_pHeader, m_pBits);
      return true;
    }
    // The section holds exactly the rows; bits a larger stated size adds are left out.
    bool topDown = m_pHeader->biHeight < 0;
    LONG rows = std::abs(m_pHeader->biHeight);
    m_pHeader->biHeight = rows;
    m_nImageSize = static_cast<DWORD>(UncompressedSize(*m_pHeader));
    if (m_pHeader->biSizeImage != 0) m_pHeader->biSizeImage = m_nImageSize;
    CreatePalette();
    ApplyPalette(dc, FALSE);
    void* bits = nullptr;
    m_hSection = ::CreateDIBSection(dc, Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_hSection) return false;
    m_pBits = static_cast<BYTE*>(bits);
    m_nBitsOwner = 0;
    if (!ReadFully(file, m_pBits, m_nImageSize)) return false;
    if (topDown) {
      m_pHeader->biHeight = -rows;
      MakeBottomUp(*m_pHeader, m_pBits);
    }
    return true;
  };
  bool ok = false;
  try {
    ok = body();
  } catch (CFileException* e) {
    e->Delete();
  }
  if (!ok) {
    Free();
    AfxMessageBox(section ? "ReadSection error" : "Read Bmp error.");
    return FALSE;
  }
  return TRUE;
}

BOOL CDib::Write(CFile* file) {
  if (!file || !m_pHeader || (m_nImageSize && !m_pBits)) return FALSE;
  DWORD table = static_cast<DWORD>(TableBytes());
  BITMAPFILEHEADER fh{kBmpType, kHeadersBytes + table + m_nImageSize, 0, 0, kHeadersBytes + table};
  try {
    file->Write(&fh, kFileHeaderBytes);
    file->Write(m_pHeader, sizeof(BITMAPINFOHEADER) + table);
    file->Write(m_pBits, m_nImageSize);
  } catch (CFileException* e) {
    e->Delete();
    AfxMessageBox("write error");
    return FALSE;
  }
  return TRUE;
}

BOOL CDib::AttachMemory(void* header, BOOL owned, HANDLE memory) {
  Free();
  // The layer has no movable global memory: a block that comes with a handle
  // is kept as borrowed.
  m_hHeaderMem = memory;
  m_nHeaderOwner = owned && !memory ? 1 : 0;
  m_pHeader = static_cast<BITMAPINFOHEADER*>(header);
  if (!CheckHeader()) {
    AfxMessageBox("AttachMemory error");
    Free();
    return FALSE;
  }
  NumColors(m_pHeader->biBitCount);
  m_pBits = reinterpret_cast<BYTE*>(m_pColorTable) + TableBytes();
  CreatePalette();
  return TRUE;
}

BOOL CDib::OpenMapped(const char* fileName, BOOL share) {
  (void)share;  // the host has no share modes
  int fd = OpenRegularFile(ToHostPath(fileName), O_RDWR);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    if (fd >= 0) ::close(fd);
    AfxMessageBox("Empty bitmap file");
    return FALSE;
  }
  std::size_t size = static_cast<std::size_t>(st.st_size);
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    AfxMessageBox("Empty bitmap file");
    return FALSE;
  }
  auto* bytes = static_cast<BYTE*>(view);
  BITMAPFILEHEADER fh{};
  if (size >= kFileHeaderBytes) std::memcpy(&fh, bytes, kFileHeaderBytes);
  if (size < kFileHeaderBytes || fh.bfType != kBmpType) {
    munmap(view, size);
    ::close(fd);
    AfxMessageBox("Invalid bitmap file");
    return FALSE;
  }
  // The header and its table must lie in the file and the bits follow the
  // table there; a top-down picture cannot be shown in place. The header
  // block is copied (in the file it sits 2 bytes off a 4-byte boundary); the
  // bits stay in the file. A file that does not hold what its header says
  // leaves the picture empty.
  bool ok = fh.bfOffBits >= kHeadersBytes && fh.bfOffBits <= size;
  bool attachRefused = false;
  if (ok) {
    std::size_t block = fh.bfOffBits - kFileHeaderBytes;
    // Room for the largest table, so that nothing reads past the copy
    // before the layout is checked.
    BYTE* copy = new (std::nothrow) BYTE[std::max<std::size_t>(block, sizeof(BITMAPINFOHEADER) + 1024 + 12)]();
    ok = copy != nullptr;
    if (ok) {
      std::memcpy(copy, bytes + kFileHeaderBytes, block);
      ok = AttachMemory(copy, TRUE, nullptr);
      attachRefused = !ok;
    }
    if (ok) {
      std::size_t offset = kHeadersBytes + TableBytes();
      ok = m_pHeader->biHeight > 0 && offset <= size && LayoutFits(*this, block, size - offset);
      m_pBits = bytes + offset;
    }
  }
  if (!ok) {
    if (!attachRefused) AfxMessageBox("Invalid bitmap file");
    Free();
    munmap(view, size);
    ::close(fd);
    return FALSE;
  }
  m_pMapView = bytes;
  m_hMapFile = fd;
  m_hMapping = size;
  return TRUE;
}

BOOL CDib::SaveMapped(const char* fileName) {
  if (!m_pHeader || (m_nImageSize && !m_pBits)) return FALSE;
  DWORD table = static_cast<DWORD>(TableBytes());
  std::size_t total = kHeadersBytes + table + m_nImageSize;
  int fd = ::open(ToHostPath(fileName).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return FALSE;
  void* view = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(total)) == 0)
    view = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return FALSE;
  }
  auto* bytes = static_cast<BYTE*>(view);
  BITMAPFILEHEADER fh{kBmpType, static_cast<DWORD>(total), 0, 0, kHeadersBytes + table};
  std::memcpy(bytes, &fh, kFileHeaderBytes);
  std::memcpy(bytes + kFileHeaderBytes, m_pHeader, sizeof(BITMAPINFOHEADER) + table);
  if (m_nImageSize) std::memcpy(bytes + kHeadersBytes + table, m_pBits, m_nImageSize);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(new (std::nothrow) BYTE[sizeof(BITMAPINFOHEADER) + table]);
  if (!header) {
    munmap(view, total);
    ::close(fd);
    return FALSE;
  }
  std::memcpy(header, m_pHeader, sizeof(BITMAPINFOHEADER) + table);
  DWORD imageSize = m_nImageSize;
  Free();
  // The header is kept in an aligned copy; the bits live in the file.
  m_nImageSize = imageSize;
  m_pHeader = header;
  m_nHeaderOwner = 1;
  m_pBits = bytes + kHeadersBytes + table;
  m_pMapView = bytes;
  m_hMapFile = fd;
  m_hMapping = total;
  CheckHeader();
  NumColors(m_pHeader->biBitCount);
  CreatePalette();
  return TRUE;
}
