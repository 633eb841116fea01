// The view's page messages on the demo program folder, headless: the
// courseware menu loads the first page of its page list, the paging
// messages move through rows and columns, a page whose script waits for a
// click goes on after the click, and a loaded page is repainted from the
// back buffer.

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineMessages.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/gdi/PngWriter.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "shell/MainFrame.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

namespace fs = std::filesystem;

namespace {

fs::path DemoFolder() {
  std::vector<fs::path> candidates;
  if (const char* dir = std::getenv("QM_BINARY_DIR")) candidates.push_back(fs::path(dir) / "program");
  if (const char* dir = std::getenv("QM_SOURCE_DIR")) candidates.push_back(fs::path(dir) / "build" / "program");
  for (const fs::path& p : candidates)
    if (fs::exists(p / "menufile.txt") && fs::exists(p / "qmdata")) return p;
  return {};
}

class CoursewarePages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path demo = DemoFolder();
    if (demo.empty()) return;
    s_folder = fs::temp_directory_path() / ("qm-pages-" + std::to_string(::getpid()));
    fs::create_directories(s_folder);
    for (const auto& entry : fs::directory_iterator(demo)) {
      const std::string name = entry.path().filename().string();
      // The word and sound libraries are not needed for pages.
      if (entry.is_regular_file() && entry.file_size() > 4'000'000) continue;
      if (name == "soundlib" || name == "sound" || name == "video") continue;
      fs::copy(entry.path(), s_folder / name, fs::copy_options::recursive);
    }
  }
  static void TearDownTestSuite() {
    if (!s_folder.empty()) fs::remove_all(s_folder);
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
    view = new CQm2000View;
    view->SetDocument(doc);
    frame = CMainFrame::CreateWithView(view);
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    view->OnInitialUpdate();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    PumpFor(20);
  }
  void TearDown() override {
    if (s_folder.empty()) return;
    if (app.m_pMainWnd && ::IsWindow(app.m_pMainWnd->GetSafeHwnd())) frame->DestroyWindow();
    SetMessageBoxHandler(nullptr);
    UiShutdown();
    AudioMixer::Instance().Stop();
  }

  // Enters the courseware menu as the main menu's "LOAD:kejian.txt" does.
  void EnterCoursewareMenu() {
    doc->m_menu.SetMenuFile(app.m_strProgramDir + "\\kejian.txt");
    doc->m_menu.ParseMenu("mainmenu");
    view->Invalidate(FALSE);
    view->SendMessage(UM_SHOWMENUPAGE, 0, 0);
    PumpFor(30);
  }
  std::string Page() const {
    const std::string path = app.m_strCurrentDocument.str();
    return path.substr(path.find_last_of('\\') + 1);
  }
  void Shot(const std::string& name) {
    if (const char* dir = std::getenv("QM_SHOT_DIR")) WriteSurfacePng(ComposeScreenImage(), std::string(dir) + "/" + name);
  }

  static fs::path s_folder;
  CQm2000App app;
  CQm2000Doc* doc = nullptr;
  CQm2000View* view = nullptr;
  CMainFrame* frame = nullptr;
  std::vector<std::string> boxes;
};

fs::path CoursewarePages::s_folder;

TEST_F(CoursewarePages, TheCoursewareMenuShowsTheFirstPageOfItsList) {
  EnterCoursewareMenu();
  EXPECT_EQ(app.m_strQmdtFile, "pages.txt");
  EXPECT_EQ(Page(), "page1.qmd");
  EXPECT_EQ(doc->m_bPagePresent, 1);
  EXPECT_GT(doc->m_site.m_nCount[0], 0);
  EXPECT_EQ(app.m_bAnimObjects, 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  Shot("page1.png");
}

TEST_F(CoursewarePages, PagingMovesThroughRowsAndColumnsAndStopsAtTheEnds) {
  EnterCoursewareMenu();
  struct Step {
    UINT message;
    const char* page;
    const char* row;
    const char* column;
  } steps[] = {
      {UM_PAGEUP, "page1.qmd", "1", "1"},       // row 1 reloads row 1
      {UM_COLUMNLEFT, "page1.qmd", "1", "1"},   // column 1 stays
      {UM_COLUMNRIGHT, "page1.qmd", "1", "1"},  // row 1 has one column: back to it
      {UM_PAGEDOWN, "page2.qmd", "2", "1"},
      {UM_COLUMNRIGHT, "page2b.qmd", "2", "2"},
      {UM_COLUMNRIGHT, "page2b.qmd", "2", "2"},
      {UM_COLUMNLEFT, "page2.qmd", "2", "1"},
      {UM_PAGEUP, "page1.qmd", "1", "1"},
  };
  for (const Step& s : steps) {
    view->SendMessage(s.message, 0, 0);
    PumpFor(10);
    EXPECT_EQ(Page(), s.page) << std::hex << s.message;
    EXPECT_EQ(app.m_strRow, s.row) << std::hex << s.message;
    EXPECT_EQ(app.m_strColumn, s.column) << std::hex << s.message;
    Shot(std::string("paging-") + s.page + "-" + s.row + s.column + ".png");
  }
  app.m_strRow = "11";
  view->SendMessage(UM_PAGEDOWN, 0, 0);
  view->SendMessage(UM_PAGEDOWN, 0, 0);
  EXPECT_EQ(Page(), "script.qmd") << "the last row's page again";
  EXPECT_EQ(app.m_strRow, "12");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(CoursewarePages, AMissingPageListShowsItsNameAndLoadsNothing) {
  EnterCoursewareMenu();
  app.m_strQmdtFile = "nolist.txt";
  EXPECT_EQ(view->SendMessage(UM_LOADPAGELIST, 0, 0), -1);
  EXPECT_EQ(boxes, std::vector<std::string>{"文件nolist.txt不能打开."});
  EXPECT_EQ(Page(), "page1.qmd");
}

// The record the page's script task is waiting on, or "" when none waits.
std::string Waiting(CQm2000Doc& doc) {
  return doc.m_bScriptWait && doc.m_pEventRecord ? doc.m_pEventRecord->m_strName.str() : std::string();
}

bool RunUntil(const std::function<bool()>& done, int limitMs) {
  for (int waited = 0; waited < limitMs && !done(); waited += 20) PumpFor(20);
  return done();
}

TEST_F(CoursewarePages, TheWalkPageWaitsForItsPictureAClickAndItsSoundThenTheScriptTourRunsToItsEnd) {
  std::vector<std::string> prompts;
  app.m_runPromptScreen = [&](const CString& file, int, int) { prompts.push_back(file.str()); };
  EnterCoursewareMenu();
  app.m_strRow = "11";
  view->SendMessage(UM_LOADPAGELIST, 0, 0);
  ASSERT_EQ(Page(), "walk.qmd");
  EXPECT_LT(doc->m_site.m_nCurObject, 6) << "the page waits for its picture's effect first";
  ASSERT_TRUE(RunUntil([&] { return Waiting(*doc) == "clickwait"; }, 8000));
  PumpFor(400);
  Shot("walk-click.png");

  const CPoint empty(700, 500);
  view->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  ASSERT_TRUE(RunUntil([&] { return Waiting(*doc) == "pause"; }, 8000)) << "the sound has played";
  Shot("walk-end.png");
  ASSERT_TRUE(RunUntil([&] { return Page() == "script.qmd"; }, 5000));

  ASSERT_TRUE(RunUntil([&] { return Waiting(*doc) == "clickwait"; }, 3000));
  view->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  ASSERT_TRUE(RunUntil([&] { return Waiting(*doc) == "keywait"; }, 3000));
  view->PostMessage(WM_KEYDOWN, 'A', 0);
  ASSERT_TRUE(RunUntil([&] { return !prompts.empty(); }, 12000)) << "the count reached its check";
  PumpFor(300);
  Shot("script-end.png");
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("dlgcorrect.txt"), std::string::npos) << "counted to three";
  CString value;
  int kind = 0;
  EXPECT_FALSE(doc->m_variables.GetVariable("次数", value, kind)) << "the page forgets its variable at the end";
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
