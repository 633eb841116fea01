// Reads arbitrary bytes as a BMP file and as a JPEG file; whatever loads is
// drawn whole, by alignment type and through an effect step, and written.

#include <cstdint>
#include <vector>

#include "media/Dib.h"
#include "media/DibEffect.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/FuzzScratch.h"

namespace {

void Exercise(CDib& dib) {
  if (!dib.m_pHeader) return;
  CSize size = dib.GetDimensions();
  MemoryFile out;
  dib.Write(&out);
  // Drawing large pictures only slows the search down.
  if (static_cast<long long>(size.cx) * size.cy > (1 << 16)) return;
  Canvas c(48, 40);
  dib.Draw(&c.dc, 0, 0, 48, 40);
  dib.DrawPart(&c.dc, 2, 3, size.cx / 2, size.cy / 2, 20, 20);
  dib.DrawAligned(&c.dc, 0, 0, 5, 40, 4, 3, 0, 0, 1.0f);
  dib.DrawAlignedCellMasked(&c.dc, 0, 0, 1, 16, 9, 2, 1, 1, 1.0f, 16, 16, 1);
  DibEffect e(dib, &c.dc, 0, 0, 48, 40, 1.0f, 12);
  e.DrawStep(e.StepCount() / 2);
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
  if (folder.Write("input.jpg", data, size)) {
    CDib dib;
    dib.LoadJpeg(folder.File("input.jpg").c_str());
    Exercise(dib);
  }
  return 0;
}
