// Any bytes as a menu file: read a menu, draw, hit-test and classify its buttons.

#include <cstddef>
#include <cstdint>
#include <string>

#include "media/menu/MMenu.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Surface.h"
#include "tests/media/menu/MenuTestSupport.h"
#include "tests/support/FuzzScratch.h"

namespace {

constexpr std::size_t kMaxBytes = 1 << 16;

// A lower-case name: picture names are lower-cased, and a folder found under
// its exact name spares a case-blind search of the folder above it.
struct Folder : FuzzScratchFolder {
  Folder() : FuzzScratchFolder("menufuzz") {
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    SetSleepHook([](DWORD) {});  // transition effects pause between steps
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (size > kMaxBytes) size = kMaxBytes;
  if (!folder.Write("menu.txt", data, size)) return 0;
  const std::string file = folder.File("menu.txt");
  TestApp app;
  app.m_strProgramDir = ToProgramPath(folder.path());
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
