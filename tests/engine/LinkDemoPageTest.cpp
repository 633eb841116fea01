// The demo page of links, the choice question and the eraser, read from the
// program folder and walked as the page walk does: texts and pictures draw,
// erasers repaint the page background, the choice is answered on a stand-in
// prompt screen, and every link is clicked. The documents and screens the
// page names are in the folder. With QM_LINK_PAGE_PNG set to a file name the
// page is written as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ActionObjects.h"
#include "engine/PictureObjects.h"
#include "engine/ShellOpen.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/gdi/PngWriter.h"
#include "tests/engine/DemoPageSupport.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/engine/PageDraw.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;

// Draws the store's objects of the kinds a page shows by drawing.
void DrawPage(CSite& site, CDC* dc) {
  for (int i = 0; i < site.m_nCount[0]; ++i) {
    auto [object, kind] = site.GetObjectAt(0, static_cast<SHORT>(i));
    static_cast<CQMObj*>(object)->m_bShown = 1;
    if (kind == QMK_LINK) static_cast<CQMLink*>(object)->m_bActive = 1;
    const int result = DrawPageObject(object, kind, dc);
    EXPECT_TRUE(result == 0 || result == -100) << "object " << i << " kind " << int(kind);
  }
}

TEST(LinkDemoPage, LinksChoiceAndEraserWork) {
  const fs::path program = DemoProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "page7.qmd")) GTEST_SKIP() << "no program folder at " << program;
  CDib background;
  ASSERT_TRUE(ReadDemoPicture(background, program / "skin" / "kejian.bmp"));

  PageFixture page;
  page.app.m_strWorkDir = ToProgramPath(program.string());
  page.app.m_strDefaultBackBmp = page.app.m_strWorkDir + "\\skin\\kejian.bmp";
  ASSERT_EQ(page.reader.LoadFile(page.app.m_strWorkDir + "\\qmdata\\page7.qmd"), 0);
  Canvas stage(800, 600, 0xFFFFFF);
  background.Draw(&stage.dc, 0, 0, 800, 600);
  DrawPage(page.site, &stage.dc);

  std::vector<CQMLink*> links;
  std::vector<CQMErase*> erasers;
  CQMSelect* choice = nullptr;
  for (int i = 0; i < page.site.m_nCount[0]; ++i) {
    auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
    if (kind == QMK_LINK) links.push_back(static_cast<CQMLink*>(object));
    if (kind == QMK_ERASE) erasers.push_back(static_cast<CQMErase*>(object));
    if (kind == QMK_SELECT) choice = static_cast<CQMSelect*>(object);
  }
  ASSERT_EQ(links.size(), 5u);
  ASSERT_EQ(erasers.size(), 1u);
  ASSERT_NE(choice, nullptr);

  // The eraser shows the background it names: the stage's own picture.
  const CRect hole = erasers[0]->m_rcObj;
  int differing = 0;
  Canvas plain(800, 600, 0xFFFFFF);
  background.Draw(&plain.dc, 0, 0, 800, 600);
  for (int y = hole.top; y < hole.bottom; y += 2)
    for (int x = hole.left; x < hole.right; x += 2) differing += stage.At(x, y) != plain.At(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);

  // The choice, answered right at once on its screen.
  std::vector<CString> screens;
  page.app.m_askPromptScreen = [&](const CString& file, int, int) {
    screens.push_back(file);
    page.app.m_strAnswer = "B ";
    return PromptScreenRun{1, 7};
  };
  page.app.m_runPromptScreen = [&](const CString& file, int, int) { screens.push_back(file); };
  choice->m_bShown = 1;
  EXPECT_EQ(choice->Run(nullptr), 0);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_GE(screens[0].Find("dlgsselect.txt"), 0);
  EXPECT_GE(screens[1].Find("dlgcorrect.txt"), 0);
  for (const CString& s : screens) EXPECT_TRUE(FileExists(s)) << s;

  // Every link: pages it names exist; addresses go to the desktop.
  std::vector<std::string> opened;
  SetShellExecuteHook([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
    opened.emplace_back(file);
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
  });
  CString called;
  for (CQMLink* link : links) {
    SCOPED_TRACE(link->m_strTarget.GetString());
    EXPECT_EQ(link->m_strText, link->m_strText2);
    EXPECT_GT(link->m_nStep, 0);
    page.app.m_strCurrentDocument.Empty();
    const int result = link->Run(&stage.dc);
    EXPECT_EQ(result, link->m_strTarget.Left(5) == "LOAD:" ? 1 : 0);
    if (!page.app.m_strCurrentDocument.IsEmpty()) {
      EXPECT_TRUE(FileExists(page.app.m_strCurrentDocument));
      if (link->m_strTarget.Left(5) == "CALL:") called = page.app.m_strCurrentDocument;
    }
  }
  SetShellExecuteHook({});
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "http://www.example.com/");
  EXPECT_EQ(opened[1], "Mailto:teacher@example.com");
  // "OPEN:" names a file of the program folder, the current folder.
  EXPECT_EQ(opened[2], "docs\\使用说明.txt");
  EXPECT_TRUE(FileExists(ToProgramPath(program.string()) + "\\" + opened[2].c_str()));

  // The called document draws into the page, as the run-document message does.
  ASSERT_FALSE(called.IsEmpty());
  CSite actions(&page.app);
  CInitCsite reader;
  reader.m_pSite = &actions;
  ASSERT_EQ(reader.LoadFile(called), 0);
  ASSERT_GT(actions.m_nCount[0], 0);
  DrawPage(actions, &stage.dc);

  if (const char* png = std::getenv("QM_LINK_PAGE_PNG")) {
    EXPECT_TRUE(WriteSurfacePng(stage.surface, png));
  }
}

}  // namespace
