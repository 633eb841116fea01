// Every menu of every menu and prompt file of the demo program folder reads
// whole, with its background and the pictures and hit areas of its buttons,
// and every action that names another menu names one of the same file.
// Skipped until the folder is built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/menu/MMenu.h"
#include "platform/base/Encoding.h"
#include "tests/media/menu/MenuTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// Names of the menus of a menu file: "[name]" at the start of a line.
std::vector<std::string> MenuNames(const std::string& bytes) {
  std::vector<std::string> names;
  std::size_t line = 0;
  while (line < bytes.size()) {
    if (bytes[line] == '[') {
      const std::size_t end = bytes.find(']', line);
      if (end != std::string::npos) names.push_back(bytes.substr(line + 1, end - line - 1));
    }
    const std::size_t next = bytes.find('\n', line);
    if (next == std::string::npos) break;
    line = next + 1;
  }
  return names;
}

TEST(DemoMenus, EveryMenuOfTheProgramFolderReadsWithItsButtons) {
  const char* binary = std::getenv("QM_BINARY_DIR");
  const std::filesystem::path program = std::filesystem::path(binary ? binary : "build") / "program";
  if (!std::filesystem::is_directory(program)) GTEST_SKIP() << "no program folder at " << program;

  BoxCatcher boxes;
  TestApp app;
  app.m_strProgramDir = ToProgramPath(program.string());
  int menus = 0, buttons = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(program)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find("backbmpfile") == std::string::npos) continue;  // not a menu file
    const CString file = ToProgramPath(entry.path().string());
    const std::vector<std::string> names = MenuNames(bytes);
    EXPECT_FALSE(names.empty()) << entry.path();
    for (const std::string& name : names) {
      SCOPED_TRACE(entry.path().string() + " [" + name + "]");
      boxes.texts.clear();
      CMMenu menu(&app);
      menu.SetMenuFile(file);
      menu.ParseMenu(name.c_str());
      ++menus;
      EXPECT_EQ(menu.m_bLoaded, 1);
      EXPECT_GT(menu.GetDimensions().cx, 0) << "no background";
      for (int g = 0; g < menu.m_nGroups; ++g) {
        for (int i = 0; i < menu.m_nItems[g]; ++i) {
          const CMenuItem* b = menu.GetButton(i, g);
          ASSERT_NE(b, nullptr) << "group " << g << " item " << i;
          SCOPED_TRACE(GbkToUtf8(b->m_strCaption.view()));
          ++buttons;
          if (b->m_nPictureKind != 0) {
            EXPECT_NE(b->m_pBits, nullptr) << "no picture";
          }
          if (b->m_nShape <= 1) {
            EXPECT_TRUE(b->HitTest((b->m_points[0].x + b->m_points[1].x) / 2, (b->m_points[0].y + b->m_points[1].y) / 2));
          }
          CString action = b->m_strAction;
          if (action == "RETURN") continue;  // the performer's: back along its history
          CMMenu probe(&app);
          probe.SetMenuFile(file);
          if (probe.ClassifyAction(action) == ACTION_MENU_RELOADED) {
            EXPECT_EQ(probe.m_bLoaded, 1) << GbkToUtf8(action.view());
          }
        }
      }
      // Drawn as the view draws it, the page shows no key colour: blending took it all.
      const CSize size = menu.GetDimensions();
      if (size.cx > 0 && size.cy > 0) {
        Canvas canvas(size.cx, size.cy, 0);
        menu.DrawBackground(&canvas.dc, "", 0, 0, 0);
        for (int g = 0; g < menu.m_nGroups; ++g)
          for (int i = 0; i < menu.m_nItems[g]; ++i)
            if (CMenuItem* b = menu.GetButton(i, g)) b->Draw(&canvas.dc);
        int keyed = 0;
        for (int y = 0; y < size.cy; ++y)
          for (int x = 0; x < size.cx; ++x) keyed += canvas.At(x, y) == 0xB09BB0u;
        EXPECT_EQ(keyed, 0);
      }
      EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : GbkToUtf8(boxes.texts[0]));
    }
  }
  if (menus == 0) GTEST_SKIP() << "no menu files in " << program;

  // The main menu's buttons do carry the key colour, so the check above means something.
  app.m_bTransMenu = 0;
  CMMenu main(&app);
  main.SetMenuFile(ToProgramPath((program / "menufile.txt").string()));
  main.ParseMenu("mainmenu");
  Canvas canvas(800, 600, 0);
  for (int i = 0; i < main.m_nItems[0]; ++i)
    if (CMenuItem* b = main.GetButton(i, 0)) b->Draw(&canvas.dc);
  int keyed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) keyed += canvas.At(x, y) == 0xB09BB0u;
  EXPECT_GT(keyed, 0);
  EXPECT_GT(buttons, menus);
}

}  // namespace
