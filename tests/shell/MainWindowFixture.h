#pragma once
// The main window on a copy of the demo program folder, headless: the
// document, the frame with the view, and the view's first update, as the
// program makes them.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/menu/MMenu.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "shell/MainFrame.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"
#include "tests/support/TempFolder.h"

namespace main_window {

namespace fs = std::filesystem;

// The demo program folder this build made (or the normal build's, for a
// sanitizer build), or empty.
inline fs::path DemoFolder() {
  std::vector<fs::path> candidates;
  if (const char* dir = std::getenv("QM_BINARY_DIR")) candidates.push_back(fs::path(dir) / "program");
  if (const char* dir = std::getenv("QM_SOURCE_DIR")) candidates.push_back(fs::path(dir) / "build" / "program");
  candidates.push_back(fs::path("build") / "program");
  for (const fs::path& p : candidates)
    if (fs::exists(p / "menufile.txt") && fs::exists(p / "skin")) return p;
  return {};
}

inline bool RunUntil(const std::function<bool()>& done, int limitMs = 5000) {
  for (int waited = 0; waited < limitMs; waited += 5) {
    if (done()) return true;
    if (!PumpFor(5)) return done();
  }
  return done();
}

class MainWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path demo = DemoFolder();
    if (demo.empty()) return;
    s_temp = std::make_unique<TempFolder>("qm-main-window");
    s_folder = s_temp->Path();
    for (const char* name : {"menufile.txt", "mavlen.ini", "DLGTMP_guide.txt"}) fs::copy_file(demo / name, s_folder / name);
    for (const char* name : {"skin", "menuwav", "bmp"})
      if (fs::exists(demo / name)) fs::copy(demo / name, s_folder / name, fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    s_temp.reset();
    s_folder.clear();
  }

  void SetUp() override {
    if (s_folder.empty()) GTEST_SKIP() << "the demo program folder is not built (target program_folder)";
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    AudioMixer::Instance().Start(AudioOutputKind::Null);
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    ConfigurationSources sources = ConfigurationSources::System();
    const CString program = ToProgramPath(s_folder.string());
    sources.currentDirectory = [program] { return program; };
    doc = new CQm2000Doc(app, sources);
    ASSERT_TRUE(doc->IsReady());
    view = MakeView();
    view->SetDocument(doc);
    frame = CMainFrame::CreateWithView(view);
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    app.m_startup.signIn = [](CQm2000App&) { return INT_PTR{IDOK}; };  // signed in
    view->OnInitialUpdate();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    PumpFor(20);
  }
  void TearDown() override {
    if (s_folder.empty()) return;
    if (::IsWindow(frameHwnd())) frame->DestroyWindow();
    SetMessageBoxHandler(nullptr);
    UiShutdown();
    AudioMixer::Instance().Stop();
  }

  // The view the window is made with; tests replace its start-up steps.
  virtual CQm2000View* MakeView() { return new CQm2000View; }

  HWND frameHwnd() const { return app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : lastFrame; }
  CMenuItem* Button(int group, int item) const { return doc->m_menu.GetButton(item, group); }

  // The screen point of a page point.
  CPoint Screen(CPoint page) const {
    POINT p = page;
    view->ClientToScreen(&p);
    return p;
  }
  // Where a button's frame shows on the page.
  CRect PageRect(CMenuItem* b) const {
    const CSize strip = b->GetDimensions();
    return CRect(b->m_x, b->m_y, b->m_x + strip.cx, b->m_y + strip.cy / b->FrameCount());
  }
  CPoint Centre(CMenuItem* b) const { return Screen(PageRect(b).CenterPoint()); }

  // The page as it should look: the background with `drawn` buttons on it.
  struct Picture {
    CDC dc;
    CBitmap bitmap;
  };
  void Render(Picture& p, const std::vector<CMenuItem*>& drawn) {
    CClientDC screen(view);
    p.bitmap.CreateCompatibleBitmap(&screen, app.m_sizeStage.cx, app.m_sizeStage.cy);
    p.dc.CreateCompatibleDC(&screen);
    p.dc.SelectObject(&p.bitmap);
    doc->m_menu.DrawBackground(&p.dc, "", 0, 0, 0);
    for (CMenuItem* b : drawn) b->Draw(&p.dc);
  }
  // Pixels of `pageRect` that differ between the screen and the picture.
  int Differences(Picture& p, CRect pageRect) {
    Surface shown = ComposeScreenImage();
    Surface* expected = p.bitmap.GetSurface();
    int differ = 0;
    for (int y = pageRect.top; y < pageRect.bottom; ++y)
      for (int x = pageRect.left; x < pageRect.right; ++x) {
        const CPoint s = Screen(CPoint(x, y));
        if ((shown.Pixel(s.x, s.y) & 0xFFFFFF) != (expected->Pixel(x, y) & 0xFFFFFF)) ++differ;
      }
    return differ;
  }

  static inline std::unique_ptr<TempFolder> s_temp;
  static inline fs::path s_folder;
  CQm2000App app;
  CQm2000Doc* doc = nullptr;
  CQm2000View* view = nullptr;
  CMainFrame* frame = nullptr;
  HWND lastFrame = nullptr;
  std::vector<std::string> boxes;
};


}  // namespace main_window
