// Reads arbitrary bytes as a BMP file and as a JPEG file; whatever loads and
// is small is drawn whole, by alignment type and through an effect step, and written.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/Dib.h"
#include "media/DibEffect.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/FuzzScratch.h"

namespace {

// Pictures above this many pixels are neither decoded nor drawn: they take
// the same paths as small ones, only slower.
constexpr long long kLargestPicture = 1 << 16;

void Exercise(CDib& dib) {
  if (!dib.m_pHeader) return;
  CSize size = dib.GetDimensions();
  if (static_cast<long long>(size.cx) * size.cy > kLargestPicture) return;
  MemoryFile out;
  dib.Write(&out);
  Canvas c(48, 40);
  dib.Draw(&c.dc, 0, 0, 48, 40);
  dib.DrawPart(&c.dc, 2, 3, size.cx / 2, size.cy / 2, 20, 20);
  dib.DrawAligned(&c.dc, 0, 0, 5, 40, 4, 3, 0, 0, 1.0f);
  dib.DrawAlignedCellMasked(&c.dc, 0, 0, 1, 16, 9, 2, 1, 1, 1.0f, 16, 16, 1);
  DibEffect e(dib, &c.dc, 0, 0, 48, 40, 1.0f, 12);
  e.DrawStep(e.StepCount() / 2);
}

// The size the first frame header of a JPEG file states, found by walking
// its marker segments; 0 by 0 when there is none.
CSize JpegFrameSize(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return CSize(0, 0);
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) {
      ++at;
      continue;
    }
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame && at + 9 <= size) {
      return CSize((data[at + 7] << 8) | data[at + 8], (data[at + 5] << 8) | data[at + 6]);
    }
    at += 2 + ((data[at + 2] << 8) | data[at + 3]);
  }
  return CSize(0, 0);
}

// A picture the reader would accept whole but that is too large to be worth decoding.
bool LargeAcceptedJpeg(const std::uint8_t* data, std::size_t size) {
  const CSize frame = JpegFrameSize(data, size);
  const long long pixels = static_cast<long long>(frame.cx) * frame.cy;
  return pixels > kLargestPicture && pixels <= kMaxPicturePixels && frame.cx <= kMaxPictureSide &&
         frame.cy <= kMaxPictureSide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    return true;
  }();
  (void)quiet;
  {
    MemoryFile file(std::vector<std::uint8_t>(data, data + size));
    CDib dib;
    dib.Read(&file);
    Exercise(dib);
  }
  static const FuzzScratchFolder folder("qm_fuzz_picture");
  if (!LargeAcceptedJpeg(data, size) && folder.Write("input.jpg", data, size)) {
    CDib dib;
    dib.LoadJpeg(folder.File("input.jpg").c_str());
    Exercise(dib);
  }
  return 0;
}
