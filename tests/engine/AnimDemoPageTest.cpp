// The demo page of animation, lines and shapes, read from the program folder
// and played on the stage over the courseware screen's background as the page
// walk draws it and the animation pass steps it. With QM_ANIM_SHEET set to a
// file name, a sheet of the page early in its effects and later is written as
// a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/AnimObjects.h"
#include "engine/LineObjects.h"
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

// One tick of the animation pass; true while a line or shape effect runs.
bool Tick(CSite& site, CDC* dc) {
  bool effects = false;
  for (int i = 0; i < site.m_nCount[0]; ++i) {
    auto [object, kind] = site.GetObjectAt(0, static_cast<SHORT>(i));
    if (kind == QMK_ANI) {
      auto* ani = static_cast<CQMAni*>(object);
      if (ani->m_bRunning) ani->Step(dc);
    } else if (kind == QMK_LINE || kind == QMK_SHAPE) {
      auto* line = static_cast<CQMLine*>(object);
      line->DrawWithEffect(dc);
      effects = effects || line->m_bEffectRunning;
    }
  }
  return effects;
}

TEST(AnimDemoPage, TheBirdFliesAndEveryLineAndShapeShows) {
  const fs::path program = DemoProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "page6.qmd")) GTEST_SKIP() << "no program folder at " << program;
  CDib background;
  ASSERT_TRUE(ReadDemoPicture(background, program / "skin" / "kejian.bmp"));
  LoadDemoBitmapResources(program);

  PageFixture page;
  page.app.m_strWorkDir = ToProgramPath(program.string());
  page.app.m_sizeStage = CSize(800, 600);
  ASSERT_EQ(page.reader.LoadFile(ToProgramPath((program / "qmdata" / "page6.qmd").string())), 0);
  Canvas stage(800, 600, 0xFFFFFF);
  background.Draw(&stage.dc, 0, 0, 800, 600);
  const Surface ground = stage.surface;

  int lines = 0, shapes = 0;
  std::vector<int> fills, penStyles, penBrushes;
  CQMAni* bird = nullptr;
  for (int i = 0; i < page.site.m_nCount[0]; ++i) {
    auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
    static_cast<CQMObj*>(object)->m_bShown = 1;
    EXPECT_EQ(DrawPageObject(object, kind, &stage.dc), 0) << "object " << i << " kind " << int(kind);
    if (kind == QMK_ANI) bird = static_cast<CQMAni*>(object);
    if (kind == QMK_LINE) {
      ++lines;
      penStyles.push_back(static_cast<CQMLine*>(object)->m_nPenStyle);
      penBrushes.push_back(static_cast<CQMLine*>(object)->m_nPenBrush);
    }
    if (kind == QMK_SHAPE) {
      ++shapes;
      fills.push_back(static_cast<CQMShape*>(object)->m_nFillStyle);
    }
  }
  ASSERT_NE(bird, nullptr);
  for (int style = 0; style <= 4; ++style) EXPECT_NE(std::count(penStyles.begin(), penStyles.end(), style), 0);
  for (int brush = 0; brush <= 8; ++brush) EXPECT_NE(std::count(penBrushes.begin(), penBrushes.end(), brush), 0);
  for (int fill = 0; fill <= 9; ++fill) EXPECT_NE(std::count(fills.begin(), fills.end(), fill), 0);

  const char* sheetPath = std::getenv("QM_ANIM_SHEET");
  Surface sheet(2 * 800 + 30, 620);
  std::fill(sheet.Data(), sheet.Data() + static_cast<size_t>(sheet.Width()) * sheet.Height(), 0xFFFFFF);
  std::vector<CPoint> birdAt;
  int ticks = 0;
  bool effects = true;
  while ((effects || ticks < 80) && ticks < 600) {
    effects = Tick(page.site, &stage.dc);
    ++ticks;
    birdAt.emplace_back(bird->m_positions[static_cast<size_t>(bird->m_nPosition)]);
    if (ticks == 6) PasteShot(sheet, stage.surface, 10, 10);
  }
  EXPECT_FALSE(effects) << "effects still running after " << ticks << " ticks";
  PasteShot(sheet, stage.surface, 820, 10);
  // The bird is still flying, and has come along its path.
  EXPECT_TRUE(bird->m_bActive);
  EXPECT_GT(birdAt.back().x, birdAt.front().x + 100);

  // Every line and shape left its mark on the page.
  for (int i = 0; i < page.site.m_nCount[0]; ++i) {
    auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
    if (kind != QMK_LINE && kind != QMK_SHAPE) continue;
    const CRect r = static_cast<CQMLine*>(object)->m_picEffect.m_rcObj;
    int changed = 0;
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(600, r.bottom); ++y)
      for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(800, r.right); ++x)
        changed += (stage.surface.Pixel(x, y) & 0xFFFFFF) != (ground.Pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(changed, 20) << static_cast<CQMObj*>(object)->m_strName;
  }
  EXPECT_GE(lines, 20);
  EXPECT_EQ(shapes, 10);
  SetBitmapResourceLoader({});
  if (sheetPath) {
    EXPECT_TRUE(WriteSurfacePng(sheet, sheetPath));
  }
}

}  // namespace
