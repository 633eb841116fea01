// The view's page messages on the demo program folder, headless: the
// courseware menu loads the first page of its page list, the paging
// messages move through rows and columns, a page whose script waits for a
// click goes on after the click, and a loaded page is repainted from the
// back buffer. Entering a menu page empties the page stores and runs the
// command word of its background; a prompt screen's answer starts a lesson
// only on a menu page.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineMessages.h"
#include "media/video/Midplay.h"
#include "platform/media/Mci.h"
#include "platform/gdi/PngWriter.h"
#include "platform/base/Clock.h"
#include "runtime/DlgTSC.h"
#include "runtime/Dlgtmp1.h"
#include "runtime/OprMenu.h"
#include "runtime/Popwnd.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using main_window::RunUntil;

// The main window over the demo folder but its word library ("zaz").
class CoursewarePages : public main_window::MainWindow {
 protected:
  static void SetUpTestSuite() {
    MainWindow::SetUpTestSuite();
    const fs::path demo = main_window::DemoFolder();
    if (demo.empty() || s_folder.empty()) return;
    for (const auto& entry : fs::directory_iterator(demo)) {
      const fs::path target = s_folder / entry.path().filename();
      if (fs::exists(target) || entry.path().filename() == "zaz") continue;
      fs::copy(entry.path(), target, fs::copy_options::recursive);
    }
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

};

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
      // Row 3 has no second page: nothing is shown, yet the row moves on.
      {UM_PAGEDOWN, "page2b.qmd", "3", "2"},
      {UM_PAGEDOWN, "page2b.qmd", "4", "2"},
      {UM_COLUMNLEFT, "page4.qmd", "4", "1"},
      {UM_PAGEUP, "page3.qmd", "3", "1"},
      {UM_PAGEUP, "page2.qmd", "2", "1"},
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
  // The demo's last row, whatever pages the list holds.
  std::ifstream list(s_folder / "pages.txt");
  std::string line, lastRow, lastPage;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] < '1' || line[0] > '9') continue;
    lastRow = line.substr(0, line.find(' '));
    lastPage = line.substr(line.find(' ') + 1);
  }
  ASSERT_FALSE(lastRow.empty());
  app.m_strRow = std::to_string(std::stoi(lastRow) - 1).c_str();
  view->SendMessage(UM_PAGEDOWN, 0, 0);
  view->SendMessage(UM_PAGEDOWN, 0, 0);
  EXPECT_EQ(Page(), lastPage) << "the last row's page again";
  EXPECT_EQ(app.m_strRow, lastRow.c_str());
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

TEST_F(CoursewarePages, APageLoadPostedWhileTheWrongScreenIsUpWaitsUntilTheLearnerClosesIt) {
  EnterCoursewareMenu();
  ASSERT_EQ(Page(), "page1.qmd");
  // A script of the page that answers with the standard wrong screen.
  auto script = std::make_unique<CQMIFELSE>(&app);
  CQMIFELSE* wrong = script.get();
  wrong->m_strName = "wrong";
  wrong->m_bUnconditional = 1;
  wrong->m_strThen = "标准错误对话框";
  wrong->m_pSite = &doc->m_site;
  doc->m_site.AddObject(0, std::move(script), QMK_IFELSE);
  std::vector<std::string> screens;
  auto show = app.m_runPromptScreen;
  app.m_runPromptScreen = [&](const CString& file, int x, int y) {
    screens.push_back(file.str());
    show(file, x, y);
  };
  CPageObject* firstOfPage1 = doc->m_site.GetObjectAt(0, 0).first;
  bool pageKeptWhileUp = false;
  int step = 0;
  DWORD posted = 0;
  const HWND main = frame->GetSafeHwnd();
  const UiTaskId learner = AddUiTask(
      [&] {
        const HWND screen = GetActiveWindow();
        if (!screen || screen == main) return;
        if (step == 0) {
          app.m_strCurrentDocument = app.m_strWorkDir + "\\qmdata\\page3.qmd";
          view->PostMessage(UM_LOADPAGE, 0, 0);
          posted = GetTickCount();
          step = 1;
        } else if (step == 1 && GetTickCount() - posted >= 200) {
          pageKeptWhileUp = doc->m_site.GetObjectAt(0, 0).first == firstOfPage1 && doc->m_pEventRecord == wrong;
          Shot("wrong-screen.png");
          CRect r;
          ::GetWindowRect(screen, &r);
          InjectMouseMove(r.left + 160, r.top + 128);
          InjectMouseButton(MouseButton::Left, true, r.left + 160, r.top + 128);
          InjectMouseButton(MouseButton::Left, false, r.left + 160, r.top + 128);
          step = 2;
        }
      },
      20);
  {
    CSingleLock event(&doc->m_lockEvent, TRUE);
    doc->m_pEventRecord = wrong;
  }
  doc->SetScriptWait();
  const bool loaded = RunUntil([&] { return step == 2 && Page() == "page3.qmd" && doc->m_bPagePresent; }, 8000);
  RemoveUiTask(learner);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].find("dlgwrong.txt"), std::string::npos);
  EXPECT_TRUE(pageKeptWhileUp) << "the page and its script stayed while the screen was up";
  EXPECT_NE(doc->m_site.GetObjectAt(0, 0).first, nullptr);
  EXPECT_EQ(doc->m_pEventRecord, &doc->m_script);
}

}  // namespace

namespace {

CPopwnd* PopupOf(CSite& site, const char* name) {
  for (const auto& layer : site.m_arrObjects)
    for (const auto& object : layer)
      if (auto* popup = dynamic_cast<CQMPopwnd*>(object.get()); popup && popup->m_strName == name)
        return dynamic_cast<CPopwnd*>(popup->m_pPopup.get());
  return nullptr;
}

// The screen's pixels of a window's client area, row by row.
std::vector<std::vector<COLORREF>> ClientPixels(const Surface& screen, CWnd& window) {
  CRect client;
  window.GetClientRect(&client);
  window.ClientToScreen(&client);
  std::vector<std::vector<COLORREF>> rows;
  for (int y = client.top; y < client.bottom; ++y) {
    rows.emplace_back();
    for (int x = client.left; x < client.right; ++x) rows.back().push_back(screen.Pixel(x, y) & 0xFFFFFF);
  }
  return rows;
}

}  // namespace

TEST_F(CoursewarePages, ThePopupPageShowsItsWindowsWhichScrollNestAndRunTheirOwnScripts) {
  EnterCoursewareMenu();
  app.m_strRow = "13";
  view->SendMessage(UM_LOADPAGELIST, 0, 0);
  ASSERT_EQ(Page(), "popups.qmd");
  ASSERT_TRUE(RunUntil([&] { return PopupOf(doc->m_site, "enter") != nullptr; }, 3000));
  CPopwnd* scrolled = PopupOf(doc->m_site, "long");
  CPopwnd* enter = PopupOf(doc->m_site, "enter");
  ASSERT_NE(scrolled, nullptr);
  EXPECT_EQ(doc->m_pPopup, enter) << "the document keeps the popup opened last";

  // The window lies at the object's rectangle, titled as popups are.
  CRect rect;
  scrolled->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), Screen(CPoint(60, 190)));
  EXPECT_EQ(rect.Size(), CSize(340, 260));
  CString title;
  scrolled->GetWindowText(title);
  EXPECT_EQ(title, "Overlapped");

  // Its page opened a popup of its own, inside it.
  ASSERT_TRUE(RunUntil([&] { return scrolled->Nested() != nullptr; }, 3000));
  CPopwnd* nested = scrolled->Nested();
  EXPECT_EQ(nested->GetParent(), scrolled);
  PumpFor(300);
  Shot("popups.png");

  // Dragging the bar by 40 pixels shows the page 40 pixels higher, the
  // nested popup with it.
  const auto before = ClientPixels(ComposeScreenImage(), *scrolled);
  CRect nestedBefore;
  nested->GetWindowRect(&nestedBefore);
  scrolled->SendMessage(WM_VSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, 40)), 0);
  PumpFor(100);
  EXPECT_EQ(scrolled->ScrollPosition(), CPoint(0, 40));
  const auto after = ClientPixels(ComposeScreenImage(), *scrolled);
  ASSERT_EQ(before.size(), after.size());
  int differ = 0;
  for (size_t y = 0; y + 40 < before.size(); ++y) differ += before[y + 40] != after[y];
  EXPECT_EQ(differ, 0) << "rows that did not move up by 40";
  CRect nestedAfter;
  nested->GetWindowRect(&nestedAfter);
  EXPECT_EQ(nestedAfter.TopLeft(), nestedBefore.TopLeft() - CPoint(0, 40));
  Shot("popups-scrolled.png");

  // The popup's own script waits for Enter, then shows its "after" text;
  // the main page's event record is never touched.
  ASSERT_TRUE(RunUntil([&] { return enter->m_page.m_pEventRecord->m_strName == "enterwait"; }, 3000));
  CQMIFELSE* mainRecord = doc->m_pEventRecord;
  const int shown = enter->m_page.m_site.m_nCurObject;
  enter->SendMessage(WM_KEYDOWN, 'A', 0);
  PumpFor(300);
  EXPECT_EQ(enter->m_page.m_site.m_nCurObject, shown) << "another key does not end the wait";
  enter->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(RunUntil([&] { return enter->m_page.m_pEventRecord == &enter->m_page.m_script; }, 3000));
  PumpFor(300);
  EXPECT_GT(enter->m_page.m_site.m_nCurObject, shown) << "the walk went on to the after text";
  EXPECT_EQ(doc->m_pEventRecord, mainRecord);
  Shot("popups-after.png");

  // Leaving the page takes the popups with it; the document forgets them.
  app.m_strRow = "12";
  view->SendMessage(UM_LOADPAGELIST, 0, 0);
  EXPECT_EQ(doc->m_pPopup, nullptr);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

namespace {

CQMObj* ObjectNamed(CSite& site, const char* name) {
  for (const auto& object : site.m_arrObjects[0])
    if (auto* o = dynamic_cast<CQMObj*>(object.get()); o && o->m_strName == name) return o;
  return nullptr;
}

}  // namespace

TEST_F(CoursewarePages, TheTimedSequencePagePlaysAgainstThePanelsClockPausesAndSeeksBothWays) {
  EnterCoursewareMenu();
  app.m_strRow = "15";
  view->SendMessage(UM_LOADPAGELIST, 0, 0);
  ASSERT_EQ(Page(), "sequence.qmd");
  CDlgTSC* panel = view->GetPlaybackPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(RunUntil([&] { return panel->IsOpen(); }, 3000));
  // Over the lower part of the stage, the picture's size.
  CRect rect;
  panel->GetWindowRect(&rect);
  CRect main;
  CWnd::FromHandle(frameHwnd())->GetWindowRect(&main);
  EXPECT_EQ(rect.TopLeft(), main.TopLeft() + CPoint(146, 378));
  EXPECT_EQ(rect.Size(), CSize(320, 84));

  CQMObj* hello = ObjectNamed(doc->m_site, "ts_500_hello");
  CQMObj* apple = ObjectNamed(doc->m_site, "ts_1500_apple");
  CQMObj* word = ObjectNamed(doc->m_site, "ts_3500_word");
  ASSERT_TRUE(hello && apple && word);
  EXPECT_FALSE(hello->m_bShown) << "nothing of the sequence before its time";
  ASSERT_TRUE(RunUntil([&] { return hello->m_bShown != 0; }, 3000));
  EXPECT_LT(panel->m_nCurrentMs, 900u) << "it came at its time";
  EXPECT_FALSE(apple->m_bShown);
  ASSERT_TRUE(RunUntil([&] { return word->m_bShown != 0; }, 6000));
  EXPECT_TRUE(apple->m_bShown);
  PumpFor(600);
  Shot("sequence.png");

  // Paused, the clock stands.
  panel->Pause();
  const DWORD at = panel->m_nCurrentMs;
  PumpFor(400);
  EXPECT_EQ(panel->m_nCurrentMs, at);

  // Dragged back to one second: what starts later is hidden again, and
  // comes back when the clock passes it.
  panel->SendMessage(UM_SLIDERPOS, 1000, 0);
  PumpFor(100);
  EXPECT_TRUE(hello->m_bShown);
  EXPECT_FALSE(apple->m_bShown);
  EXPECT_FALSE(word->m_bShown);
  panel->Resume();
  ASSERT_TRUE(RunUntil([&] { return apple->m_bShown != 0; }, 3000));

  // Forward to just before the end: the question passed over is asked
  // once, though the clock ticks on while its screen is up, and the panel
  // closes at the end.
  std::vector<std::string> screens;
  app.m_askPromptScreen = [&](const CString& file, int, int) {
    screens.push_back(file.Mid(file.ReverseFind('\\') + 1).str());
    for (DWORD at : {19910u, 19920u}) view->SendMessage(UM_TIMELINESEEK, at, 1);
    app.m_strAnswer = "B";
    return PromptScreenRun{1, 7};
  };
  app.m_runPromptScreen = [&](const CString& file, int, int) {
    screens.push_back(file.Mid(file.ReverseFind('\\') + 1).str());
  };
  panel->SendMessage(UM_SLIDERPOS, 19900, 0);
  ASSERT_TRUE(RunUntil([&] { return !panel->IsOpen(); }, 3000));
  EXPECT_TRUE(ObjectNamed(doc->m_site, "ts_18000_end")->m_bShown);
  EXPECT_EQ(screens, (std::vector<std::string>{"dlgsselect.txt", "dlgcorrect.txt"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(CoursewarePages, TheSecondPopupPageScrollsATickerByItselfAndAStoryWithItsNarration) {
  EnterCoursewareMenu();
  app.m_strRow = "13";
  app.m_strColumn = "2";
  view->SendMessage(UM_LOADPAGELIST, 0, 0);
  ASSERT_EQ(Page(), "popups2.qmd");
  ASSERT_TRUE(RunUntil([&] { return PopupOf(doc->m_site, "story") && PopupOf(doc->m_site, "ticker"); }, 3000));
  CPopwnd* ticker = PopupOf(doc->m_site, "ticker");
  CPopwnd* story = PopupOf(doc->m_site, "story");
  const CPoint start = ticker->ScrollPosition();
  PumpFor(500);
  EXPECT_GT(ticker->ScrollPosition().x, start.x) << "the ticker moves by itself";
  EXPECT_EQ(ticker->ScrollPosition().y, 0);

  // A click on the ticker reaches the page under it too, at the point under
  // the pointer: the button there lies under the ticker's right end only.
  auto actionObjects = [&] {
    size_t n = 0;
    for (const auto& layer : doc->m_siteAction.m_arrObjects) n += layer.size();
    return n;
  };
  auto clickTicker = [&](int x) {
    ticker->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 12));
    ticker->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 12));
    PumpFor(200);
  };
  clickTicker(40);
  EXPECT_EQ(actionObjects(), 0u) << "nothing lies under the ticker's left end";
  CRect tickerClient;
  ticker->GetClientRect(&tickerClient);
  clickTicker(tickerClient.right - 30);
  EXPECT_NE(app.m_strCurrentDocument.Find("popup_under.qmd"), -1);
  EXPECT_GT(actionObjects(), 0u) << "the button under the ticker called its page";

  // The story's narration plays through its own clip, and its text follows.
  ASSERT_TRUE(RunUntil([&] { return story->ClipPlaying(); }, 3000));
  ASSERT_TRUE(RunUntil([&] { return story->ScrollPosition().y > 30; }, 4000)) << "the story follows its narration";
  EXPECT_EQ(story->GetScrollPos(SB_VERT), story->ScrollPosition().y) << "the bar's thumb goes with the text";
  Shot("popups2.png");
  // Dragged to the end by the learner, it stays with the clip there.
  story->SendMessage(WM_VSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_THUMBTRACK, 380)), 0);
  PumpFor(200);
  EXPECT_GE(story->ScrollPosition().y, 370);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

namespace {

// The view, noting the command-word messages and the paints it receives.
class RecordingView : public CQm2000View {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    static const std::vector<UINT> kNoted = {UM_LOADQMD,  UM_LOADPAGELIST, UM_PAGEDOWN, UM_PAGEUP,
                                             UM_COLUMNRIGHT, UM_COLUMNLEFT, WM_PAINT};
    if (std::find(kNoted.begin(), kNoted.end(), message) != kNoted.end()) noted.push_back(message);
    return CQm2000View::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> noted;
};

class MenuPageActions : public CoursewarePages {
 protected:
  CQm2000View* MakeView() override { return recording = new RecordingView; }
  size_t StoredObjects() const {
    size_t n = 0;
    for (const CSite* site : {&doc->m_site, &doc->m_siteAction})
      for (const auto& layer : site->m_arrObjects) n += layer.size();
    return n;
  }
  // The guide's scrollable screen, as its main-menu tile opens it.
  CDlgtmp1& OpenGuide() {
    CDlgtmp1& screen = *view->GetPromptScreen();
    screen.m_strFolder = app.m_strProgramDir;
    screen.m_strPromptFile = app.m_strProgramDir + "\\DLGTMP_guide.txt";
    screen.m_nOffsetX = 100;
    screen.m_nOffsetY = 70;
    screen.m_nRight = 700;
    screen.m_nBottom = 530;
    screen.m_nScrollBars = 1;
    screen.m_nLineStep = 16;
    EXPECT_TRUE(screen.CreateModeless());
    PumpFor(30);
    return screen;
  }
  RecordingView* recording = nullptr;
};

}  // namespace

TEST_F(MenuPageActions, EnteringAMenuPageEmptiesBothStoresAndRunsTheCommandWordOfItsBackground) {
  struct Case {
    const char* script;
    LRESULT result;
    std::vector<UINT> sent;
  };
  const Case cases[] = {
      {"", 0, {}},
      {"ACT_QMDT", -1, {}},  // no "//": nothing is run
      {"ACT_QMDT//$QMDT=x.txt;", 0, {UM_LOADPAGELIST}},
      {"ACT_QMD//", 0, {UM_LOADQMD}},
      {"ACT_PD//", 0, {UM_PAGEDOWN}},
      {"ACT_PAGEUP//", 0, {UM_PAGEUP}},
      {"ACT_CR//", 0, {UM_COLUMNRIGHT}},
      {"ACT_CLEFT//", 0, {UM_COLUMNLEFT}},
      {"ACT_OTHER//", 0, {}},
  };
  for (const Case& c : cases) {
    EnterCoursewareMenu();
    ASSERT_GT(StoredObjects(), 0u);
    doc->m_menu.m_strExtra2 = "\\skin\\popback.bmp";
    doc->m_menu.m_strExtra3 = c.script;
    app.m_strQmdtFile = "pages.txt";
    app.m_bAnimObjects = 1;
    recording->noted.clear();
    boxes.clear();
    const LRESULT result = view->SendMessage(UM_SHOWMENUPAGE, 0, 0);
    std::vector<UINT> sent;
    for (UINT m : recording->noted)
      if (m != WM_PAINT) sent.push_back(m);
    EXPECT_EQ(result, c.result) << c.script;
    EXPECT_EQ(sent, c.sent) << c.script;
    EXPECT_EQ(app.m_strDefaultBackBmp, "\\skin\\popback.bmp") << "popup pages stand on the menu's picture";
    if (c.sent.empty()) {
      EXPECT_EQ(app.m_bAnimObjects, 0) << c.script;
      EXPECT_EQ(StoredObjects(), 0u) << c.script;
      EXPECT_EQ(doc->m_bPagePresent, 0) << c.script;
    }
  }
  // The list the command word named is the one the page list reads; it is
  // missing, and says so.
  EnterCoursewareMenu();
  doc->m_menu.m_strExtra3 = "ACT_QMDT//$QMDT=x.txt;";
  boxes.clear();
  view->SendMessage(UM_SHOWMENUPAGE, 0, 0);
  EXPECT_EQ(app.m_strQmdtFile, "x.txt");
  EXPECT_EQ(StoredObjects(), 0u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("x.txt"), std::string::npos) << boxes[0];
}

TEST_F(MenuPageActions, AScreensAnswerStartsItsLessonOnlyOnAMenuPage) {
  // Outside the menu mode only the screen goes, and what it covered is painted again.
  CDlgtmp1& guide = OpenGuide();
  ASSERT_TRUE(guide.GetSafeHwnd());
  const CString menuFile = doc->m_menu.m_strMenuFile;
  doc->m_nMode = 6;
  guide.m_strExitAnswer = "QMTL_TL6.txt";
  recording->noted.clear();
  EXPECT_EQ(view->SendMessage(UM_TEMPLATEACTION, 0, 0), 0);
  PumpFor(30);
  EXPECT_FALSE(guide.GetSafeHwnd());
  EXPECT_NE(std::find(recording->noted.begin(), recording->noted.end(), UINT{WM_PAINT}), recording->noted.end());
  EXPECT_EQ(doc->m_menu.m_strMenuFile, menuFile);
  EXPECT_EQ(doc->m_nMode, 6);
  doc->m_nMode = 0;

  // On a menu page, a lesson's file starts its mode, with the way back kept.
  OpenGuide().m_strExitAnswer = "QMTL_TL6.txt";
  EXPECT_EQ(view->SendMessage(UM_TEMPLATEACTION, 0, 0), 0);
  ASSERT_TRUE(RunUntil([&] { return doc->m_nMode == 6; }, 2000));
  EXPECT_EQ(doc->m_menu.m_strMenuFile, app.m_strProgramDir + "\\QMTL_TL6.txt");
  auto* lesson = dynamic_cast<COprMenu*>(doc->ModeEvents(6));
  const COprMenu& performer = lesson ? *lesson : doc->m_oprMenu;
  ASSERT_FALSE(performer.m_history.empty());
  EXPECT_NE(performer.m_history.front().m_strLoader.Find("menufile.txt"), -1);
}

TEST_F(MenuPageActions, AScreensAnswerNamingAMissingLessonEmptiesThePageAndWritesSoInItsCorner) {
  const CString menuFile = doc->m_menu.m_strMenuFile;
  const fs::path lesson = s_folder / "QMTL_TL6.txt";
  const fs::path aside = s_folder / "QMTL_TL6.aside";
  fs::rename(lesson, aside);
  std::vector<std::string> told;
  auto tell = doc->m_oprMenu.m_links.message;
  doc->m_oprMenu.m_links.message = [&](const CString& text) {
    told.push_back(text.str());
    if (tell) tell(text);
  };
  // The view's top left corner, where the words go.
  auto corner = [&] {
    CClientDC dc(view);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 200; ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
  };
  OpenGuide().m_strExitAnswer = "QMTL_TL6.txt";
  const std::vector<COLORREF> before = corner();
  const LRESULT result = view->SendMessage(UM_TEMPLATEACTION, 0, 0);
  const std::vector<COLORREF> after = corner();
  PumpFor(50);
  fs::rename(aside, lesson);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(told, std::vector<std::string>{}) << "no message box";
  EXPECT_NE(before, after) << "文件…不能打开. in the view's corner";
  EXPECT_EQ(doc->m_nMode, 0);
  EXPECT_EQ(doc->m_menu.m_bLoaded, 0) << "the page is emptied";
  EXPECT_EQ(doc->m_menu.m_groups[0].size(), 0u);
  EXPECT_EQ(doc->m_menu.m_strMenuFile, menuFile);
}

TEST_F(MenuPageActions, LeavingALessonModeClosesTheMusicWhenItsSwitchIsOn) {
  // Whether a tune is open under the music's alias.
  auto musicOpen = [] {
    char answer[60] = {};
    return mciSendString("status myseq mode", answer, sizeof answer, nullptr) == 0;
  };
  struct Case {
    BYTE from, to;
    BOOL musicOn;
    bool playsOn;
  } cases[] = {
      {5, 0, TRUE, false},   // "QMTLEXIT": back on the menu pages in silence
      {6, 0, TRUE, false},
      {5, 0, FALSE, true},   // the switch is off: the sequence is not the music's to close
      {0, 3, TRUE, true},    // from the menu pages the tune goes on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.from) << " to " << int(c.to) << " music " << c.musicOn);
    CMidplay(view->m_hWnd, app.m_strProgramDir, TRUE).Play();
    ASSERT_TRUE(musicOpen());
    app.m_bMusicOn = c.musicOn;
    doc->SetMode(c.from);
    auto* from = dynamic_cast<COprMenu*>(doc->ModeEvents(c.from));
    ASSERT_NE(from, nullptr);
    from->m_nNextMode = c.to;
    view->SendMessage(UM_STARTMODE, 0, 0);
    EXPECT_EQ(doc->m_nMode, c.to);
    EXPECT_EQ(musicOpen(), c.playsOn);
    CMidplay(view->m_hWnd, app.m_strProgramDir, TRUE).Close();
  }
  doc->SetMode(0);
}
