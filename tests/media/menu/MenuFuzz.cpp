// Any bytes as a menu file: read a menu, draw, hit-test and classify its buttons.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "media/menu/MMenu.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Surface.h"
#include "tests/media/menu/MenuTestSupport.h"

namespace {

constexpr std::size_t kMaxBytes = 1 << 16;

struct Folder {
  std::string host;
  Folder() {
    // A lower-case name: picture names are lower-cased, and a folder found
    // under its exact name spares a case-blind search of the temporary folder.
    host = (std::filesystem::temp_directory_path() / ("menufuzz_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(host);
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    SetSleepHook([](DWORD) {});  // transition effects pause between steps
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (size > kMaxBytes) size = kMaxBytes;
  const std::string file = folder.host + "/menu.txt";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TestApp app;
  app.m_strProgramDir = ToProgramPath(folder.host);
  CMMenu menu(&app);
  menu.SetMenuFile(ToProgramPath(file));
  menu.ParseMenu("m");

  Surface surface(64, 48);
  CDC dc;
  dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, 64, 48), nullptr);
  menu.DrawBackground(&dc, "", 0, 0, 0);
  for (int g = 0; g < 17; ++g)
    for (int i = 0; i < 4; ++i)
      if (CMenuItem* b = menu.GetButton(i, g)) {
        b->Draw(&dc);
        b->HitTest(5, 5);
      }
  if (CMenuItem* b = menu.GetButton(0, 0)) menu.ClassifyAction(b->m_strAction);
  return 0;
}
