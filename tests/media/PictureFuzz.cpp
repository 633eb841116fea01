// Reads arbitrary bytes as a BMP file and as a JPEG file; whatever loads is
// drawn whole, by alignment type and through an effect step, and written.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "media/Dib.h"
#include "media/DibEffect.h"
#include "tests/media/PictureSupport.h"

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
  // One scratch file per process, removed at exit.
  static const struct Scratch {
    std::string path = "/tmp/qm_fuzz_picture_" + std::to_string(::getpid()) + ".jpg";
    ~Scratch() { std::remove(path.c_str()); }
  } scratch;
  const std::string& path = scratch.path;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CDib dib;
    dib.LoadJpeg(path.c_str());
    Exercise(dib);
  }
  return 0;
}
