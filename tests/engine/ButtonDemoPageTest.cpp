// The demo page of page buttons and a variable, read from the program folder:
// its variable object enters the variable table, every button draws its
// strip over the courseware screen's background in each of its states (the
// star steps through its frames), and every click names a screen or page
// that the folder holds. With QM_BUTTON_PAGE_PNG set to a file name, a sheet
// of the page in its normal states and in its pointed and pressed states is
// written as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ActionObjects.h"
#include "engine/QMButton.h"
#include "engine/ShellOpen.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/gdi/PngWriter.h"
#include "tests/engine/DemoPageSupport.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FakeVariables.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;

// The pixels inside the rectangle that differ between two stages.
int Changed(const Surface& a, const Surface& b, const CRect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += (a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF) ? 1 : 0;
  return n;
}

TEST(ButtonDemoPage, ButtonsDrawEveryStateAndTheVariableIsDeclared) {
  const fs::path program = DemoProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "buttons.qmd")) GTEST_SKIP() << "no program folder at " << program;
  CDib background;
  ASSERT_TRUE(ReadDemoPicture(background, program / "skin" / "kejian.bmp"));

  PageFixture page;
  page.app.m_strWorkDir = ToProgramPath(program.string());
  ASSERT_EQ(page.reader.LoadFile(page.app.m_strWorkDir + "\\qmdata\\buttons.qmd"), 0);
  EXPECT_EQ(page.app.m_bAnimObjects, 1);  // the star

  Canvas stage(800, 600, 0xFFFFFF);
  background.Draw(&stage.dc, 0, 0, 800, 600);
  const Surface ground = stage.surface;

  std::vector<CQMButton*> buttons;
  FakeVariables variables;
  SetMessageBoxHandler([](HWND, const char* text, const char*, UINT) {
    ADD_FAILURE() << "message box: " << text;
    return IDOK;
  });
  for (int i = 0; i < page.site.m_nCount[0]; ++i) {
    auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
    if (kind == QMK_TEXT) {
      auto* text = static_cast<CQMText*>(object);
      text->m_bShown = 1;
      EXPECT_EQ(text->Draw(&stage.dc), 0);
    } else if (kind == QMK_BUTTON) {
      auto* button = static_cast<CQMButton*>(object);
      EXPECT_EQ(button->m_nStep, i + 1);
      button->m_bShown = 1;
      button->Draw(&stage.dc);
      button->m_bDrawn = 1;
      buttons.push_back(button);
    } else if (kind == QMK_VAR) {
      EXPECT_TRUE(variables.DefineVariable(*static_cast<CQMvar*>(object)));
    }
  }
  SetMessageBoxHandler(nullptr);
  CString value;
  int kind = -1;
  ASSERT_TRUE(variables.GetVariable("分数", value, kind));
  EXPECT_EQ(value, "0");
  EXPECT_EQ(kind, 1);
  ASSERT_EQ(buttons.size(), 10u);

  // Each button's picture shows at its place and nowhere past its rectangle.
  for (CQMButton* b : buttons) {
    SCOPED_TRACE(b->m_strName.str());
    EXPECT_GT(Changed(stage.surface, ground, b->m_rcButton), b->m_rcButton.Width() * b->m_rcButton.Height() / 8);
    CRect below(b->m_rcButton.left, b->m_rcButton.bottom, b->m_rcButton.right, b->m_rcButton.bottom + 4);
    EXPECT_EQ(Changed(stage.surface, ground, below), 0);
  }
  const Surface normal = stage.surface;

  // Another state draws another strip; the star changes frame at every draw.
  for (CQMButton* b : buttons) {
    SCOPED_TRACE(b->m_strName.str());
    b->m_nState = b->m_nLayout == 4 ? 0 : b->m_nLayout == 3 ? 2 : 1;
    b->Draw(&stage.dc);
    EXPECT_GT(Changed(stage.surface, normal, b->m_rcButton), 0);
  }

  // What each click asks for is in the folder.
  std::vector<CString> screens;
  page.app.m_runPromptScreen = [&](const CString& file, int, int) { screens.push_back(file); };
  std::vector<std::string> opened;
  SetShellExecuteHook([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
    opened.emplace_back(file);
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
  });
  std::vector<int> results;
  std::vector<CString> documents;
  for (CQMButton* b : buttons) {
    page.app.m_strCurrentDocument.Empty();
    results.push_back(b->OnClick(nullptr));
    if (!page.app.m_strCurrentDocument.IsEmpty()) documents.push_back(page.app.m_strCurrentDocument);
  }
  SetShellExecuteHook({});
  // Right and wrong screens, recording, the star, paging; then a page loaded, one called, a file opened.
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 2, 2, 1, 0, 0}));
  ASSERT_EQ(screens.size(), 2u);
  for (const CString& s : screens) EXPECT_TRUE(FileExists(s)) << s;
  ASSERT_EQ(documents.size(), 2u);
  for (const CString& d : documents) EXPECT_TRUE(FileExists(d)) << d;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(FileExists(CString(opened[0].c_str()))) << opened[0];
  for (CQMButton* b : buttons) {
    if (!b->m_strClickSound.IsEmpty()) {
      EXPECT_TRUE(FileExists(b->m_strClickSound)) << b->m_strClickSound;
    }
  }

  if (const char* png = std::getenv("QM_BUTTON_PAGE_PNG")) {
    Surface sheet(2 * 800 + 30, 620);
    std::fill(sheet.Data(), sheet.Data() + static_cast<size_t>(sheet.Width()) * sheet.Height(), 0xFFFFFF);
    PasteShot(sheet, normal, 10, 10);
    PasteShot(sheet, stage.surface, 820, 10);
    EXPECT_TRUE(WriteSurfacePng(sheet, png));
  }
}

}  // namespace
