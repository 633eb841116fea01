// The demo pages of text and picture objects, read from the program folder
// with the document reader, drawn on the stage over the courseware screen's
// background and stepped tick by tick as the animation pass steps them. Every
// object draws and every effect ends. With QM_PAGE_SHEET set to a file name,
// a sheet of the pages mid-effect and after is written as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/PictureObjects.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PngWriter.h"
#include "tests/engine/DemoPageSupport.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/engine/PageDraw.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;

// One animation tick over the page; true while an effect still runs.
bool Tick(CSite& site, CDC* dc) {
  bool running = false;
  for (int i = 0; i < site.m_nCount[0]; ++i) {
    auto [object, kind] = site.GetObjectAt(0, static_cast<SHORT>(i));
    if (kind == QMK_TEXT2) {
      auto* text = static_cast<CQMText2*>(object);
      text->DrawWithEffect(dc);
      running = running || text->m_bEffectRunning;
    } else if (kind == QMK_BMP2) {
      auto* pic = static_cast<CQMBmp2*>(object);
      pic->DrawWithEffect(dc);
      running = running || pic->m_bRunning;
    }
  }
  return running;
}

TEST(DemoPage, TextAndPictureObjectsDrawAndEveryEffectEnds) {
  const fs::path program = DemoProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "page4.qmd")) GTEST_SKIP() << "no program folder at " << program;
  CDib background;
  ASSERT_TRUE(ReadDemoPicture(background, program / "skin" / "kejian.bmp"));
  LoadDemoBitmapResources(program);

  const char* sheetPath = std::getenv("QM_PAGE_SHEET");
  const std::vector<std::string> pages = {"page4.qmd", "page5.qmd"};
  Surface sheet(2 * 800 + 30, static_cast<int>(pages.size()) * 610 + 10);
  std::fill(sheet.Data(), sheet.Data() + static_cast<size_t>(sheet.Width()) * sheet.Height(), 0xFFFFFF);
  std::vector<int> effectsSeen(20, 0);
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(pages[p]);
    PageFixture page;
    page.app.m_strWorkDir = ToProgramPath(program.string());
    page.app.m_strDefaultBmp = page.app.m_strWorkDir + "\\bmp\\default.bmp";
    ASSERT_EQ(page.reader.LoadFile(ToProgramPath((program / "qmdata" / pages[p]).string())), 0);
    Canvas stage(800, 600, 0xFFFFFF);
    background.Draw(&stage.dc, 0, 0, 800, 600);
    const int objects = page.site.m_nCount[0];
    ASSERT_GT(objects, 0);
    for (int i = 0; i < objects; ++i) {
      auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
      static_cast<CQMObj*>(object)->m_bShown = 1;
      const int result = DrawPageObject(object, kind, &stage.dc);
      EXPECT_TRUE(result == 0 || result == 1) << "object " << i << " kind " << int(kind) << ": " << result;
      int code = -1;
      if (kind == QMK_BMP2) code = static_cast<CQMBmp2*>(object)->m_nShowEffect;
      if (kind == QMK_TEXT2) code = static_cast<CQMText2*>(object)->m_nEffect;
      if (code >= 0 && code < 20) ++effectsSeen[static_cast<size_t>(code)];
    }
    int ticks = 0;
    bool running = true;
    while (running && ticks < 600) {
      running = Tick(page.site, &stage.dc);
      if (++ticks == 9) PasteShot(sheet, stage.surface, 10, static_cast<int>(p) * 610 + 10);
    }
    EXPECT_FALSE(running) << "effects still running after " << ticks << " ticks";
    PasteShot(sheet, stage.surface, 820, static_cast<int>(p) * 610 + 10);
    // Every picture object's place is drawn on.
    for (int i = 0; i < objects; ++i) {
      auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
      if (kind != QMK_BMP2 && kind != QMK_BMP) continue;
      const CRect r = static_cast<CQMObj*>(object)->m_rcObj;
      int differing = 0;
      for (int y = r.top; y < r.bottom; y += 3)
        for (int x = r.left; x < r.right; x += 3) differing += stage.At(x, y) == 0xFFFFFF ? 0 : 1;
      EXPECT_GT(differing, 0) << "object " << i;
    }
  }
  SetBitmapResourceLoader({});
  for (int code = 0; code < 20; ++code) {
    EXPECT_GT(effectsSeen[static_cast<size_t>(code)], 0) << "effect " << code << " not on the pages";
  }
  if (sheetPath) {
    EXPECT_TRUE(WriteSurfacePng(sheet, sheetPath));
  }
}

}  // namespace
