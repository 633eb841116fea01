// Draws one menu of a menu file as the main view shows it (background, then
// every button in its state) into a PNG, for looking at a page before the
// program can reach it.
//   menu_shot PROGRAM_FOLDER MENU_FILE MENU_NAME OUT.png [GROUP ITEM STATE]...
// MENU_FILE is relative to the program folder ("menufile.txt"); each
// trailing triple sets one button's state before drawing.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "media/menu/MMenu.h"
#include "platform/base/Paths.h"
#include "platform/gdi/PngWriter.h"
#include "platform/gdi/Surface.h"
#include "tests/media/menu/MenuTestSupport.h"

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 5) % 3 != 0) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER MENU_FILE MENU_NAME OUT.png [GROUP ITEM STATE]...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path program = std::filesystem::absolute(argv[1]);
  TestApp app;
  app.m_strProgramDir = ToProgramPath(program.string());
  CMMenu menu(&app);
  menu.SetMenuFile(ToProgramPath((program / argv[2]).string()));
  menu.ParseMenu(argv[3]);
  if (!menu.m_bLoaded) return 1;
  for (int a = 5; a + 2 < argc; a += 3)
    if (CMenuItem* b = menu.GetButton(std::atoi(argv[a + 1]), std::atoi(argv[a])))
      b->m_nState = static_cast<BYTE>(std::atoi(argv[a + 2]));

  Surface surface(app.m_sizeStage.cx, app.m_sizeStage.cy);
  CDC dc;
  dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, surface.Width(), surface.Height()), nullptr);
  menu.DrawBackground(&dc, "", 0, 0, 0);
  for (int g = 0; g < menu.m_nGroups; ++g)
    for (int i = 0; i < menu.m_nItems[g]; ++i)
      if (CMenuItem* b = menu.GetButton(i, g)) b->Draw(&dc);
  return WriteSurfacePng(surface, argv[4]) ? 0 : 1;
}
