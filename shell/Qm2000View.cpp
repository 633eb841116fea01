#include "shell/Qm2000View.h"

#include <algorithm>
#include <type_traits>

#include "engine/KindTable.h"
#include "media/PrivateMessages.h"
#include "media/menu/MMenu.h"
#include "media/menu/MenuItem.h"
#include "media/menu/MenuSound.h"
#include "media/video/Midplay.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/media/SystemWave.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "accounts/DueWords.h"
#include "runtime/DlgTSC.h"
#include "runtime/Dlgtmp1.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"

namespace {

CQm2000View* g_view = nullptr;

template <typename F>
void ForEachButton(CMMenu& menu, F&& f) {
  for (int g = 0; g < menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* b : menu.m_groups[g])
      if (b) f(g, b);
}

bool StepsOnTimer(const CMenuItem& b) {
  return b.m_nPictureKind == CMenuItem::Animated && b.m_nState != CMenuItem::Disabled && b.m_nState != b.m_nRestState;
}

// An animated page button steps on the same rule as a menu button: a frame
// on each tick while it is out of its rest state.
bool StepsOnTimer(const CQMButton& b) {
  return b.m_nLayout == 4 && b.m_nState != CMenuItem::Disabled && b.m_nState != b.m_nResetState;
}

// Where a button's frame shows on the page; empty until its picture is read.
CRect FrameBox(const CMenuItem& b) {
  const CSize strip = b.GetDimensions();
  return CRect(b.m_x, b.m_y, b.m_x + strip.cx, b.m_y + strip.cy / std::max(1, b.FrameCount()));
}
CRect FrameBox(const CQMButton& b) {
  const CSize strip = b.GetDimensions();
  const int frames = b.m_nLayout == 4 ? std::max<int>(1, b.m_nFrames) : 1;
  return CRect(b.m_nPicX, b.m_nPicY, b.m_nPicX + strip.cx, b.m_nPicY + strip.cy / frames);
}

// The buttons page objects carry: a sound shown as a button, a video's
// button unless it shows its player at once, and page buttons while shown.
CQMButton* PageButtonOf(CPageObject& object, BYTE kind) {
  CQMButton* button = nullptr;
  VisitObject(&object, kind, [&]<class T>(T& o) {
    if constexpr (std::is_same_v<T, CQMWav>) {
      if (o.m_bButton) button = &o.m_button;
    } else if constexpr (std::is_same_v<T, CQMAVI>) {
      if (o.m_nDisplayMode != 1) button = &o.m_button;
    } else if constexpr (std::is_same_v<T, CQMButton>) {
      if (o.m_bShown) button = &o;
    }
  });
  return button;
}

template <typename F>
void ForEachPageButton(CSite& site, F&& f) {
  for (int layer = 0; layer < site.m_nLayers && layer < CSite::kLayers; ++layer) {
    for (int i = 0; i < site.m_nCount[layer]; ++i) {
      auto [object, kind] = site.GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(i));
      if (!object) continue;
      if (CQMButton* button = PageButtonOf(*object, kind)) f(button);
    }
  }
}

}  // namespace

CQm2000View* QmView() { return g_view; }

BEGIN_MESSAGE_MAP(CQm2000View, CScrollView)
  ON_MESSAGE(UM_SHOWMENUPAGE, &CQm2000View::OnDoAction)
  ON_MESSAGE(UM_PLAYMEDIA, &CQm2000View::OnPlayMedia)
  ON_MESSAGE(UM_NOTEBOOK, &CQm2000View::OnNotebook)
  ON_MESSAGE(UM_SOUNDOPTIONS, &CQm2000View::OnSoundOptions)
  ON_MESSAGE(UM_GOTOPAGE, &CQm2000View::OnGotoPage)
  ON_MESSAGE(MM_MCINOTIFY, &CQm2000View::OnMciNotify)
  ON_MESSAGE(UM_SELECTBOOK, &CQm2000View::OnSelectBook)
  ON_MESSAGE(UM_RUNDOCUMENT, &CQm2000View::OnRunDocument)
  ON_MESSAGE(UM_LOADPAGE, &CQm2000View::OnLoadPage)
  ON_MESSAGE(UM_ARMSCRIPTWAIT, &CQm2000View::OnArmScriptWait)
  ON_MESSAGE(UM_STEPDONE, &CQm2000View::OnStepDone)
  ON_MESSAGE(UM_LOADQMD, &CQm2000View::OnLoadQmd)
  ON_MESSAGE(UM_LOADPAGELIST, &CQm2000View::OnLoadPageList)
  ON_MESSAGE(UM_PAGEDOWN, &CQm2000View::OnPageDown)
  ON_MESSAGE(UM_PAGEUP, &CQm2000View::OnPageUp)
  ON_MESSAGE(UM_COLUMNRIGHT, &CQm2000View::OnColumnRight)
  ON_MESSAGE(UM_COLUMNLEFT, &CQm2000View::OnColumnLeft)
  ON_MESSAGE(UM_RESERVED1, &CQm2000View::OnReserved)
  ON_MESSAGE(UM_RESERVED2, &CQm2000View::OnReserved)
  ON_MESSAGE(UM_STOPSCRIPT, &CQm2000View::OnStopScript)
  ON_MESSAGE(UM_FILLERANSWER, &CQm2000View::OnCheckBlanks)
  ON_MESSAGE(UM_RESUMESCRIPT, &CQm2000View::OnResumeScript)
  ON_MESSAGE(UM_MASKFILLERANSWER, &CQm2000View::OnCheckFormula)
  ON_MESSAGE(UM_TEMPLATEACTION, &CQm2000View::OnTemplateAction)
  ON_MESSAGE(UM_STARTMODE, &CQm2000View::OnStartMode)
  ON_MESSAGE(UM_RUNPENDINGDIALOG, &CQm2000View::OnRunPendingDialog)
  ON_MESSAGE(UM_SHOWPLAYBACKPANEL, &CQm2000View::OnShowPlaybackPanel)
  ON_MESSAGE(UM_TIMELINESEEK, &CQm2000View::OnTimelineSeek)
  ON_MESSAGE(UM_VIDEOPLAY, &CQm2000View::OnLessonRequest<UM_VIDEOPLAY>)
  ON_MESSAGE(UM_VIDEOCLOSE, &CQm2000View::OnLessonRequest<UM_VIDEOCLOSE>)
  ON_MESSAGE(UM_VIDEOPAUSE, &CQm2000View::OnLessonRequest<UM_VIDEOPAUSE>)
  ON_MESSAGE(UM_GOTOGROUP, &CQm2000View::OnLessonRequest<UM_GOTOGROUP>)
  ON_MESSAGE(UM_GOTOWORD, &CQm2000View::OnLessonRequest<UM_GOTOWORD>)
  ON_MESSAGE(UM_ANSWERENTERED, &CQm2000View::OnLessonRequest<UM_ANSWERENTERED>)
  ON_MESSAGE(UM_PLAYRECORDING, &CQm2000View::OnLessonRequest<UM_PLAYRECORDING>)
  ON_MESSAGE(UM_WORDSELECTED, &CQm2000View::OnLessonRequest<UM_WORDSELECTED>)
  ON_MESSAGE(UM_SHOWREMINDER, &CQm2000View::OnShowReminder)
END_MESSAGE_MAP()

CQm2000View::CQm2000View() : m_strLastAction(kNoAction) { g_view = this; }

CQm2000View::~CQm2000View() {
  if (CQm2000Doc* doc = GetDocument()) {
    doc->m_bAnimRun = 0;
    if (doc->m_pPromptScreen == m_pPromptScreen) doc->m_pPromptScreen = nullptr;
  }
  delete m_pPromptScreen;
  delete m_pPanel;
  delete m_pBackDC;
  if (g_view == this) g_view = nullptr;
}

CQm2000Doc* CQm2000View::GetDocument() const { return static_cast<CQm2000Doc*>(m_pDocument); }

CQm2000App* CQm2000View::App() const { return GetDocument() ? &GetDocument()->m_app : QmApp(); }

BOOL CQm2000View::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr,
                                     static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), nullptr);
  if (!CScrollView::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle = 0;  // no client edge
  return TRUE;
}

int CQm2000View::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollView::OnCreate(cs) == -1) return -1;
  // The media player is a member that always exists (it plays into the null
  // output without a sound device), so creation cannot fail here.
  m_dropTarget.Register(this);
  return 0;
}

void CQm2000View::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  CQm2000Doc* doc = GetDocument();
  // The scrollable prompt screen: its window is made when a screen is shown.
  // The playback panel stays empty until it exists.
  if (!m_pPromptScreen) m_pPromptScreen = new CDlgtmp1(App(), this);
  if (!m_pPanel && doc) m_pPanel = new CDlgTSC(App(), this, &doc->m_oprTS);
  if (doc) doc->m_pPromptScreen = m_pPromptScreen;
  ConnectMenuPerformer();
  UpdateButtonTimer();
  if (doc) doc->m_hViewWnd = m_hWnd;

  // The back buffer: a white stage, owned by this view.
  const CSize stage = App() ? App()->m_sizeStage : CSize(640, 480);
  CClientDC dc(this);
  m_bmpBack.CreateCompatibleBitmap(&dc, stage.cx, stage.cy);
  m_pBackDC = new CQmDC;
  m_pBackDC->CreateCompatibleDC(&dc);
  m_pBackDC->SelectObject(&m_bmpBack);
  m_pBackDC->SelectStockObject(WHITE_BRUSH);
  m_pBackDC->PatBlt(0, 0, stage.cx, stage.cy, PATCOPY);
  m_pBackDC->SetView(this);
  m_pBackDC->SetOwner(m_hWnd);

  // The page tasks run from here on.
  if (doc) {
    doc->m_script.m_hWnd = m_hWnd;
    doc->m_bScriptRun = 1;
    doc->m_bScriptWait = 0;
    doc->m_bAnimRun = 1;
  }
  StartPageTasks();

  if (RunSignIn() == IDCANCEL) {
    // Giving up ends the program in order: the frame goes, and with it this
    // view and the document; the loop then ends with 0. No loader starts.
    if (CWnd* frame = GetTopLevelParent()) frame->DestroyWindow();
    return;
  }
  StartDueWordLoader();
}

void CQm2000View::OnDestroy() {
  CScrollView::OnDestroy();
  StopDueWordLoader();
  EndSequence(false);
  if (m_nTimer1) KillTimer(kViewTimerButtons);
  m_nTimer1 = 0;
  CQm2000Doc* doc = GetDocument();
  if (doc) {
    CSingleLock page(&doc->m_lockPage, TRUE);
    {
      CSingleLock event(&doc->m_lockEvent, TRUE);
      doc->m_pEventRecord = &doc->m_script;
    }
    {
      CSingleLock wait(&doc->m_lockWait, TRUE);
      doc->m_bScriptWait = 0;
    }
    // The tasks are passes of this thread's loop: clearing their flags stops
    // them, and a pass inside a modal screen ends when the screen returns.
    doc->m_bScriptRun = 0;
    doc->m_bAnimRun = 0;
    StopPageTasks();
    delete m_pBackDC;
    m_pBackDC = nullptr;
  }
  delete m_pBackDC;
  m_pBackDC = nullptr;
  m_dropTarget.Revoke();
}

// ---- media -----------------------------------------------------------------

LRESULT CQm2000View::OnPlayMedia(WPARAM, LPARAM) {
  PlayMediaFile(m_strMediaFile);
  return 0;
}

LRESULT CQm2000View::OnMciNotify(WPARAM wParam, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  CQm2000App* app = App();
  CMidplay music(m_hWnd, app ? app->m_strProgramDir : CString(), app ? app->m_bMusicOn : 0);
  return RestartMusicOnNotify(doc ? doc->m_nMode : kModeMenu, wParam, [&music] {
    music.Close();
    music.Play();
  });
}

// ---- drawing ---------------------------------------------------------------

void CQm2000View::DrawButton(CDC* dc, CMenuItem* button) {
  button->Draw(dc);
  m_lastDrawnState[static_cast<const void*>(button)] = button->m_nState;
}

void CQm2000View::OnDraw(CDC* dc) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return;
  if (doc->IsMenuShowRequested()) {
    OnDoAction(0, 0);
    doc->SetMenuShowRequest(false);
  }
  const CSize stage = App() ? App()->m_sizeStage : CSize(640, 480);
  if (!m_bSnapshotValid) {
    // The first paint only captures what the window shows.
    m_bmpSnapshot.CreateCompatibleBitmap(dc, stage.cx, stage.cy);
    m_snapshotDC.CreateCompatibleDC(dc);
    m_snapshotDC.SelectObject(&m_bmpSnapshot);
    m_snapshotDC.BitBlt(0, 0, stage.cx, stage.cy, dc, 0, 0, SRCCOPY);
    m_bSnapshotValid = 1;
    return;
  }
  if (m_pBackDC) {
    m_pBackDC->BitBlt(0, 0, stage.cx, stage.cy, &m_snapshotDC, 0, 0, SRCCOPY);
    if (doc->m_bPagePresent) doc->RedrawPage(m_pBackDC);
    dc->BitBlt(0, 0, stage.cx, stage.cy, m_pBackDC, 0, 0, SRCCOPY);
  }
  ForEachButton(doc->m_menu, [&](int, CMenuItem* b) { DrawButton(dc, b); });
  if (doc->m_nMode >= 5 && doc->m_nMode <= 9)
    if (CModeEvents* lesson = doc->ModeEvents(doc->m_nMode)) lesson->Draw(dc);
}

LRESULT CQm2000View::OnDoAction(WPARAM wParam, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  CQm2000App* app = App();
  if (!doc || !app) return 0;
  CMMenu& menu = doc->m_menu;
  const bool enter = wParam == 0;
  CSingleLock page(&doc->m_lockPage);
  if (enter) {
    app->m_bAnimObjects = 0;
    SendMessage(UM_STOPSCRIPT, 0, 0);
    doc->m_bPagePresent = 0;
    page.Lock();
    doc->ClearStores();
  }
  CClientDC dc(this);
  // The view shows its menus at the top left; the background's own place is
  // for the prompt screens.
  menu.DrawBackground(&dc, "", 0, 0, 0);
  if (!m_bSnapshotValid) {
    const CSize stage = app->m_sizeStage;
    m_bmpSnapshot.CreateCompatibleBitmap(&dc, stage.cx, stage.cy);
    m_snapshotDC.CreateCompatibleDC(&dc);
    m_snapshotDC.SelectObject(&m_bmpSnapshot);
  }
  // The effect plays once, on screen; the snapshot takes the picture it ends on.
  const CSize picture = menu.GetDimensions();
  menu.Draw(&m_snapshotDC, 0, 0, picture.cx, picture.cy);
  m_bSnapshotValid = 1;
  if (!enter) return 0;

  page.Unlock();
  app->m_sound.StopVoice();
  sndPlaySound(nullptr, SND_ASYNC);
  PlayMediaFile("");
  // Buttons of an earlier page are gone; what they showed means nothing now.
  m_lastDrawnState.clear();
  doc->m_strMenuName = menu.m_strMenuName;
  EventLog::Write("menu", {menu.m_strMenuFile.view(), menu.m_strMenuName.view()});
  // The background's extra names: the entry sound, the picture popup pages
  // stand on, and "command word//assignments".
  PlayMenuSound(menu.m_strExtra1);
  app->m_strDefaultBackBmp = menu.m_strExtra2;
  const CString& script = menu.m_strExtra3;
  if (script.IsEmpty()) return 0;
  const int slashes = script.Find("//");
  if (slashes < 0) return -1;
  app->ParseAssignments(script.Mid(slashes + 2));
  const CString word = script.Left(slashes);
  if (word == "ACT_QMD") SendMessage(UM_LOADQMD, 0, 0);
  if (word == "ACT_QMDT") SendMessage(UM_LOADPAGELIST, 0, 0);
  if (word == "ACT_PAGEDOWN" || word == "ACT_PD") SendMessage(UM_PAGEDOWN, 0, 0);
  if (word == "ACT_PAGEUP" || word == "ACT_PU") SendMessage(UM_PAGEUP, 0, 0);
  if (word == "ACT_CRIGHT" || word == "ACT_CR") SendMessage(UM_COLUMNRIGHT, 0, 0);
  if (word == "ACT_CLEFT" || word == "ACT_CL") SendMessage(UM_COLUMNLEFT, 0, 0);
  return 0;
}

LRESULT CQm2000View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND self = m_hWnd;
  const LRESULT result = CScrollView::WindowProc(message, wParam, lParam);
  // A handler may have destroyed the window, and this object with it.
  if (self && ::IsWindow(self)) UpdateButtonTimer();
  return result;
}

bool CQm2000View::ButtonsNeedTimer() {
  CQm2000Doc* doc = GetDocument();
  if (!doc || !m_hWnd || !IsWindowVisible()) return false;
  bool needed = false;
  if (doc->m_menu.m_bLoaded) {
    ForEachButton(doc->m_menu, [&](int, CMenuItem* b) {
      needed = needed || (StepsOnTimer(*b) && !IsHiddenUnderAWindow(FrameBox(*b)));
    });
  }
  if (needed) return true;
  ForEachPageButton(doc->m_site, [&](CQMButton* b) {
    needed = needed || (StepsOnTimer(*b) && !IsHiddenUnderAWindow(FrameBox(*b))) ||
             StateChangedSinceDrawn(b, b->m_nLayout, b->m_nState);
  });
  return needed;
}

bool CQm2000View::IsHiddenUnderAWindow(const CRect& box) {
  if (box.IsRectEmpty()) return false;
  CWnd* main = GetTopLevelParent();
  HWND cover = nullptr;
  // Windows are rectangles: one that holds the four corners holds the box.
  for (POINT corner : {CPoint(box.left, box.top), CPoint(box.right - 1, box.top), CPoint(box.left, box.bottom - 1),
                       CPoint(box.right - 1, box.bottom - 1)}) {
    ClientToScreen(&corner);
    const HWND hit = ::WindowFromPoint(corner);
    if (!hit || (cover && hit != cover) || hit == m_hWnd) return false;
    if (main && (hit == main->m_hWnd || main->IsChild(CWnd::FromHandle(hit)))) return false;
    cover = hit;
  }
  return true;
}

void CQm2000View::UpdateButtonTimer() {
  const bool needed = ButtonsNeedTimer();
  if (needed && !m_nTimer1) {
    m_nTimer1 = SetTimer(kViewTimerButtons, kViewTimerButtonsMs, nullptr);
    if (!m_nTimer1) AfxMessageBox("settimer1不工作!");
  } else if (!needed && m_nTimer1) {
    KillTimer(kViewTimerButtons);
    m_nTimer1 = 0;
  }
}

void CQm2000View::OnTimer(UINT_PTR id) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return;
  if (id == kViewTimerButtons) {
    // Nothing at all while no menu page is loaded.
    if (!doc->m_menu.m_bLoaded) return;
    CClientDC dc(this);
    // An animated menu button steps a frame on each tick until it rests.
    ForEachButton(doc->m_menu, [&](int, CMenuItem* b) {
      if (StepsOnTimer(*b)) DrawButton(&dc, b);
    });
    RedrawPageButtons(&dc);
  } else if (id == kViewTimerBrowse) {
    if (CModeEvents* lesson = BrowseLesson()) lesson->OnTimer();
  }
  CScrollView::OnTimer(id);
}

bool CQm2000View::StateChangedSinceDrawn(const void* key, int type, int state) const {
  if (type != 4 || state == CMenuItem::Disabled) return false;
  auto drawn = m_lastDrawnState.find(key);
  return drawn == m_lastDrawnState.end() || drawn->second != state;
}

void CQm2000View::RedrawPageButtons(CDC* dc) {
  CQm2000Doc* doc = GetDocument();
  CSite& site = doc->m_site;
  for (int layer = 0; layer < site.m_nLayers && layer < CSite::kLayers; ++layer) {
    for (int i = 0; i < site.m_nCount[layer]; ++i) {
      auto [object, kind] = site.GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(i));
      if (!object) continue;
      doc->m_pCurObject = object;
      doc->m_nCurKind = kind;
      CQMButton* button = PageButtonOf(*object, kind);
      if (!button) continue;
      // At rest it is drawn once more when its state changed, on its first frame.
      if (!StepsOnTimer(*button) && !StateChangedSinceDrawn(button, button->m_nLayout, button->m_nState)) continue;
      button->Draw(dc);
      m_lastDrawnState[button] = button->m_nState;
    }
  }
}

void CQm2000View::ExitProgramFromMenu() {
  CQm2000Doc* doc = GetDocument();
  if (doc) {
    for (int g = 0; g < CMMenu::kMaxGroups; ++g) doc->m_menu.ClearGroup(g);
    doc->m_bAnimRun = 0;
  }
  // Closing the main window ends the program with exit code 0 once this
  // handler has returned.
  if (CWnd* frame = GetTopLevelParent()) frame->PostMessage(WM_CLOSE, 0, 0);
}
