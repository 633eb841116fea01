#include "platform/ui/controls/BitmapResources.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/Paths.h"
#include "platform/gdi/Dib.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

std::string ReadFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

HBITMAP LoadFile(const CString& fileName) {
  std::string path;
  if (Folder().empty()) {
    path = ToHostPath(GetProgramFolder() + "\\res\\" + fileName);
  } else {
    // Within a given folder the name is still looked up in any letter case.
    path = ToHostPath(ToProgramPath(Folder()) + "\\" + fileName);
  }
  return BitmapFromBmpBytes(ReadFile(path));
}

}  // namespace

void SetBitmapResourceFolder(const std::string& hostFolder) { Folder() = hostFolder; }

HBITMAP BitmapFromBmpBytes(const std::string& bytes) {
  if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
    return nullptr;
  BITMAPFILEHEADER file;
  std::memcpy(&file, bytes.data(), sizeof file);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof(BITMAPFILEHEADER));
  BITMAPINFOHEADER header;
  std::memcpy(&header, info, sizeof header);
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 1024 || file.bfOffBits >= bytes.size()) return nullptr;
  // A depth or compression no reader knows would give a blank bitmap of whatever size the header states.
  if (!DibDecodable(header)) return nullptr;
  // The header and its colour table must lie before the bits.
  size_t tableEntries = 0;
  if (header.biBitCount <= 8) tableEntries = header.biClrUsed ? header.biClrUsed : (size_t{1} << header.biBitCount);
  else if (header.biCompression == BI_BITFIELDS) tableEntries = 3;
  if (tableEntries > 256 ||
      file.bfOffBits < sizeof(BITMAPFILEHEADER) + header.biSize + tableEntries * sizeof(RGBQUAD))
    return nullptr;
  if (header.biCompression != BI_RGB && header.biSizeImage > bytes.size() - file.bfOffBits) return nullptr;
  // No picture of the program comes near these; a lying header of a compressed
  // file would otherwise ask for a gigabyte.
  constexpr int kMaxSide = 16384;
  constexpr long long kMaxPixels = 1LL << 24;
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biWidth > kMaxSide || header.biHeight > kMaxSide ||
      header.biHeight < -kMaxSide)
    return nullptr;
  if (static_cast<long long>(header.biWidth) * std::abs(static_cast<long long>(header.biHeight)) > kMaxPixels)
    return nullptr;
  size_t stride = DibStride(header.biWidth, header.biBitCount);
  size_t rows = static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  // Rows without compression, with or without colour masks, all lie in the file.
  const bool uncompressed = header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS;
  if (uncompressed && bytes.size() - file.bfOffBits < stride * rows) return nullptr;
  // The header is copied so that the bits and table are suitably aligned.
  std::string copy(bytes.begin() + sizeof(BITMAPFILEHEADER), bytes.end());
  const auto* aligned = reinterpret_cast<const BITMAPINFO*>(copy.data());
  const void* bits = copy.data() + (file.bfOffBits - sizeof(BITMAPFILEHEADER));
  return CreateDIBitmap(nullptr, &header, CBM_INIT, bits, aligned, DIB_RGB_COLORS);
}

HBITMAP LoadBitmapResource(LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
    if (HBITMAP h = LoadBitmapResource(id)) return h;
    CString file;
    file.Format("bitmap%u.bmp", id);
    return LoadFile(file);
  }
  return LoadFile(CString(name) + ".bmp");
}

HBITMAP LoadToolBarResource(UINT id) {
  CString file;
  file.Format("toolbar%u.bmp", id);
  return LoadFile(file);
}
