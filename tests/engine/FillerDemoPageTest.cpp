// The demo page of fill-in boxes, read from the program folder and played on
// a headless host as the page walk plays it: the boxes open, the learner
// types into them (Chinese included), Enter judges each, Tab moves on, and
// the finished boxes show their answers. With QM_FILLER_SHOT set to a file
// name, the host window with its boxes is written as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/FillerCheck.h"
#include "engine/FillerObjects.h"
#include "engine/TextObjects.h"
#include "platform/base/File.h"
#include "platform/gdi/PngWriter.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "media/Dib.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/media/controls/HostWindow.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  const char* binary = std::getenv("QM_BINARY_DIR");
  return fs::path(binary ? binary : "build") / "program";
}

// The host repaints the page as the view does: background, texts, answers.
class PageHost : public HostWindow {
 public:
  CSite* site = nullptr;
  CDib* background = nullptr;

  void DrawPage(CDC* dc) {
    background->Draw(dc, 0, 0, 800, 600);
    for (int i = 0; i < site->m_nCount[0]; ++i) {
      auto [object, kind] = site->GetObjectAt(0, static_cast<SHORT>(i));
      if (kind == QMK_TEXT) static_cast<CQMText*>(object)->Draw(dc);
      if (kind == QMK_FILLER) static_cast<CQMFiller*>(object)->DrawAnswer(dc);
      if (kind == QMK_MFILLER) static_cast<CQMMFiller*>(object)->DrawAnswer(dc);
    }
  }

 protected:
  void OnPaint() override {
    CPaintDC dc(this);
    if (site && background) DrawPage(&dc);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST(FillerDemoPage, LearnerFillsInThePage) {
  const fs::path program = ProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "fillin.qmd")) GTEST_SKIP() << "no program folder at " << program;

  std::uint64_t nowMs = 5'000'000;
  SetSteadyClockForTesting([&] { return nowMs * 1'000'000u; });
  ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
  {
    PageFixture page;
    page.app.m_strWorkDir = ToProgramPath(program.string());
    ASSERT_EQ(page.reader.LoadFile(ToProgramPath((program / "qmdata" / "fillin.qmd").string())), 0);
    CDib background;
    {
      CFile file;
      ASSERT_TRUE(file.Open(ToProgramPath((program / "skin" / "kejian.bmp").string()), CFile::modeRead));
      ASSERT_TRUE(background.Read(&file));
    }
    PageHost host;
    host.site = &page.site;
    host.background = &background;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    host.SetActiveWindow();
    UseFillerEditBoxes(page.site);

    // The page walk: texts drawn, boxes opened naming their places, the server linked.
    {
      CClientDC dc(&host);
      background.Draw(&dc, 0, 0, 800, 600);
      for (int i = 0; i < page.site.m_nCount[0]; ++i) {
        auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
        auto* obj = static_cast<CQMObj*>(object);
        obj->m_bShown = 1;
        if (kind == QMK_TEXT) static_cast<CQMText*>(object)->Draw(&dc);
        if (kind == QMK_FILLER || kind == QMK_MFILLER) {
          auto* filler = static_cast<CQMFiller*>(object);
          const int made = kind == QMK_FILLER ? filler->CreateEditBox(&dc)
                                              : static_cast<CQMMFiller*>(filler)->CreateEditBox(&dc);
          EXPECT_EQ(made, 0) << i;
          filler->m_pEdit->m_lParam = i;
          filler->m_pServer = nullptr;
        }
        if (kind == QMK_FSERVER) {
          auto* server = static_cast<CQMFServer*>(object);
          EXPECT_EQ(server->Draw(), 0);
          for (int j = 0; j < i; ++j) {
            if (page.site.m_kinds[0][j] != QMK_FILLER) continue;
            auto* filler = page.site.GetFillerAt(0, static_cast<SHORT>(j));
            for (int k = 0; k < server->m_nCount; ++k) {
              if (server->m_names[static_cast<size_t>(k)] != filler->m_strName) continue;
              filler->m_pServer = server;
              server->m_pFillers[static_cast<size_t>(k)] = filler;
            }
          }
        }
      }
    }
    FocusFirstFiller(page.site);

    FillerHost judge;
    // The learner types a line and presses Enter; the host judges, and a Tab
    // it hears moves the focus on.
    auto pump = [&] {
      PumpPendingMessages();
      for (const auto& m : host.Take()) {
        if (m.message == UM_FILLERANSWER) CheckFillerAnswer(page.site, judge, 0, static_cast<int>(m.lParam));
        if (m.message == UM_MASKFILLERANSWER) CheckFormulaAnswer(page.site, judge, 0, static_cast<int>(m.lParam));
        if (m.message == WM_KEYDOWN && m.wParam == VK_TAB) page.site.FocusNextFiller();
      }
      PumpPendingMessages();
    };
    auto enter = [&](const char8_t* text) {
      InjectText(reinterpret_cast<const char*>(text));
      nowMs += 1000;
      InjectKey(VK_RETURN, true);
      InjectKey(VK_RETURN, false);
      pump();
    };
    auto tab = [&] {
      InjectKey(VK_TAB, true);
      InjectKey(VK_TAB, false);
      pump();
    };
    auto filler = [&](const char* name) -> CQMFiller& {
      for (auto& node : page.site.m_fillerRing)
        if (node.m_pFiller->m_strName == name) return *node.m_pFiller;
      ADD_FAILURE() << name;
      return *page.site.m_fillerRing.front().m_pFiller;
    };

    // After each Enter the focus goes on to the next open box, right or wrong.
    enter(u8"APPLE");  // this box ignores case
    enter(u8"cat");
    enter(u8"bok");    // a first wrong try keeps the box open
    enter(u8"狗");
    enter(u8"red");
    enter(u8"blue");
    enter(u8"3*4+5");

    EXPECT_EQ(filler("f0").m_nState, -1);
    EXPECT_EQ(filler("f1").m_nState, -1);
    EXPECT_EQ(filler("f2").m_nState, 1);
    EXPECT_TRUE(filler("f2").HasLiveEditBox());
    EXPECT_EQ(filler("f3").m_nState, 1);
    EXPECT_EQ(filler("f3").TypedAnswer(), CString("狗"));
    EXPECT_EQ(filler("c1").m_nState, -1);
    EXPECT_EQ(filler("c2").m_nState, -1);
    EXPECT_EQ(filler("c1").m_pServer->m_results[0], 1);
    EXPECT_EQ(filler("c1").m_pServer->m_results[1], 1);
    EXPECT_EQ(filler("m1").m_nState, -1);
    EXPECT_EQ(filler("m1").TypedAnswer(), CString("3*4+5"));
    // The last Enter came round to the first box still open; Tab walks the open ones.
    EXPECT_EQ(CWnd::GetFocus(), filler("f2").m_pEdit);
    tab();
    EXPECT_EQ(CWnd::GetFocus(), filler("f3").m_pEdit);
    tab();
    EXPECT_EQ(CWnd::GetFocus(), filler("f2").m_pEdit);

    host.Invalidate(FALSE);
    host.UpdateWindow();
    if (const char* shot = std::getenv("QM_FILLER_SHOT")) {
      EXPECT_TRUE(WriteSurfacePng(ComposeWindowImage(host.GetSafeHwnd()), shot));
    }
    host.DestroyWindow();
  }
  UiShutdown();
  SetSteadyClockForTesting({});
}

}  // namespace
