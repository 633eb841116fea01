// The demo page of sound and video, read from the program folder: the
// button forms of the sound and the video draw their normal look, a click on
// the video's button opens its window at the object's rectangle and plays
// it; the media page's GIF moves on the page until released. With
// QM_MEDIA_PAGE_SHOT set to a file name, the stage is written as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/MediaObjects.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "media/video/Aviwindow.h"
#include "platform/media/AnimatedGif.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/PngWriter.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "tests/engine/DemoPageSupport.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/media/video/VideoTestSupport.h"

namespace {

namespace fs = std::filesystem;

class DemoMediaPage : public MediaWindowTest {
 protected:
  // A stage-sized window standing for the view, and a context drawing on it.
  static void OpenPageWindow(CWnd& view, CDC& dc, WindowDrawTarget& target) {
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                              nullptr, 0));
    ASSERT_TRUE(GetWindowDrawTarget(view.m_hWnd, false, &target));
    dc.AttachSurface(target.surface, target.origin, target.clip, view.m_hWnd);
  }
};

TEST_F(DemoMediaPage, SoundAndVideoButtonsDrawAndTheVideoOpensOnAClick) {
  const fs::path program = DemoProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "page8.qmd")) GTEST_SKIP() << "no program folder at " << program;
  // The page stays drawn: the view keeps what was drawn on it (no erase).
  CWnd view;
  CDC dc;
  WindowDrawTarget target;
  OpenPageWindow(view, dc, target);
  if (HasFatalFailure()) return;
  CDib background;
  ASSERT_TRUE(ReadDemoPicture(background, program / "skin" / "kejian.bmp"));
  background.Draw(&dc, 0, 0, 800, 600);

  CEngineApp app;
  app.m_strWorkDir = ToProgramPath(program.string());
  app.m_strMediaDir = app.m_strWorkDir;
  app.m_sizeStage = CSize(800, 600);
  CSite site(&app);
  CInitCsite reader;
  reader.m_pSite = &site;
  ASSERT_EQ(reader.LoadFile(ToProgramPath((program / "qmdata" / "page8.qmd").string())), 0);

  CQMWav* sound = nullptr;
  CQMAVI* video = nullptr;
  for (int i = 0; i < site.m_nCount[0]; ++i) {
    auto [object, kind] = site.GetObjectAt(0, static_cast<SHORT>(i));
    static_cast<CQMObj*>(object)->m_bShown = 1;
    if (kind == QMK_TEXT) {
      static_cast<CQMText*>(object)->Draw(&dc);
    } else if (kind == QMK_WAV) {
      sound = static_cast<CQMWav*>(object);
      ASSERT_TRUE(sound->m_bButton);
      sound->m_button.m_bShown = 1;
      sound->m_bButtonDrawn = 1;
      sound->m_button.Draw(&dc);
    } else if (kind == QMK_AVI) {
      video = static_cast<CQMAVI*>(object);
      video->m_button.m_bShown = 1;
      video->m_bButtonDrawn = 1;
      video->m_button.Draw(&dc);
      video->m_hView = view.m_hWnd;
      video->Play(video->m_rcObj.left, video->m_rcObj.top, video->m_strFile);
    }
  }
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(video, nullptr);
  // Each button form shows its normal look over the page: not the key colour.
  for (const CRect& r : {sound->m_button.m_rcButton, video->m_button.m_rcButton}) {
    const std::uint32_t middle = target.surface->Pixel(r.CenterPoint().x, r.CenterPoint().y) & 0xFFFFFF;
    EXPECT_NE(middle, 0xB09BB0u);
    EXPECT_NE(middle, target.surface->Pixel(r.left - 20, r.top) & 0xFFFFFF);
  }
  ASSERT_NE(video->m_hWndVideo, nullptr);
  EXPECT_FALSE(::IsWindowVisible(video->m_hWndVideo));
  EXPECT_EQ(video->OnClick(&dc), QMR_DONE);
  ASSERT_TRUE(video->m_pPlayer->Video().IsPlaying());
  AudioMixer::Instance().AdvanceMs(1500);
  const CRect screen = video->m_rcObj;
  // A frame of the clip is on screen: its sky is light, not the empty window's black.
  auto videoDrawn = [&] {
    Surface shot = ComposeWindowImage(view.m_hWnd);
    return (shot.Pixel(screen.left + 20, screen.top + 60) & 0xFF) > 0x80;
  };
  EXPECT_TRUE(PumpUntil(videoDrawn));
  if (const char* shot = std::getenv("QM_MEDIA_PAGE_SHOT")) {
    EXPECT_TRUE(WriteSurfacePng(ComposeWindowImage(view.m_hWnd), shot));
  }
  site.ClearLayer(0);
  view.DestroyWindow();
}

TEST_F(DemoMediaPage, TheGifMovesOnThePageUntilItIsReleased) {
  const fs::path program = DemoProgramFolder();
  if (!fs::is_regular_file(program / "qmdata" / "media.qmd")) GTEST_SKIP() << "no program folder at " << program;
  CWnd view;
  CDC dc;
  WindowDrawTarget target;
  OpenPageWindow(view, dc, target);
  if (HasFatalFailure()) return;
  CEngineApp app;
  app.m_strWorkDir = ToProgramPath(program.string());
  app.m_strMediaDir = app.m_strWorkDir;
  CSite site(&app);
  CInitCsite reader;
  reader.m_pSite = &site;
  ASSERT_EQ(reader.LoadFile(ToProgramPath((program / "qmdata" / "media.qmd").string())), 0);
  CQMGif* gif = nullptr;
  for (int i = 0; i < site.m_nCount[0] && !gif; ++i) {
    auto [object, kind] = site.GetObjectAt(0, static_cast<SHORT>(i));
    if (kind == QMK_GIF) gif = static_cast<CQMGif*>(object);
  }
  ASSERT_NE(gif, nullptr);
  gif->m_bShown = 1;
  ASSERT_EQ(gif->Draw(&dc), QMR_DONE);
  ASSERT_TRUE(gif->m_pControl);
  const CRect r = gif->m_rcObj;
  auto picture = [&] {
    Surface shot = ComposeWindowImage(view.m_hWnd);
    std::vector<std::uint32_t> pixels;
    for (int y = r.top; y < r.bottom; y += 4)
      for (int x = r.left; x < r.right; x += 4) pixels.push_back(shot.Pixel(x, y) & 0xFFFFFF);
    return pixels;
  };
  ASSERT_TRUE(PumpUntil([&] { return gif->m_pControl->ShownFrame() == 0; }));
  const auto first = picture();
  // Twelve frames of 120 ms: a second on, the ninth is due.
  AudioMixer::Instance().AdvanceMs(1000);
  ASSERT_TRUE(PumpUntil([&] { return gif->m_pControl->ShownFrame() == 8; }));
  const auto second = picture();
  EXPECT_NE(first, second) << "a second later the picture has moved";
  EXPECT_EQ(gif->ReleaseControl(), 1);
  EXPECT_FALSE(gif->m_pControl);
  AudioMixer::Instance().AdvanceMs(500);
  PumpFor(50);
  EXPECT_EQ(picture(), second) << "released, it stands";
  site.ClearLayer(0);
  view.DestroyWindow();
}

}  // namespace
