#include "shell/Qm2000View.h"

#include "media/menu/MMenu.h"
#include "media/menu/MenuItem.h"
#include "media/video/Midplay.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/media/SystemWave.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "runtime/Dlgtmp1.h"
#include "runtime/OprMenu.h"
#include "shell/PrivateMessages.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"

const char kNoAction[] = "no any action";

namespace {

CQm2000View* g_view = nullptr;

template <typename F>
void ForEachButton(CMMenu& menu, F&& f) {
  for (int g = 0; g < menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* b : menu.m_groups[g])
      if (b) f(g, b);
}

}  // namespace

CQm2000View* QmView() { return g_view; }

BEGIN_MESSAGE_MAP(CQm2000View, CScrollView)
  ON_MESSAGE(UM_SHOWMENUPAGE, &CQm2000View::OnDoAction)
  ON_MESSAGE(UM_PLAYMEDIA, &CQm2000View::OnPlayMedia)
  ON_MESSAGE(MM_MCINOTIFY, &CQm2000View::OnMciNotify)
  ON_MESSAGE(UM_TEMPLATEACTION, &CQm2000View::OnTemplateAction)
  ON_MESSAGE(UM_STARTMODE, &CQm2000View::OnStartMode)
  ON_MESSAGE(UM_RUNPENDINGDIALOG, &CQm2000View::OnRunPendingDialog)
  ON_MESSAGE(UM_NOTEBOOK, &CQm2000View::OnScreenNotBuilt)
  ON_MESSAGE(UM_SELECTBOOK, &CQm2000View::OnScreenNotBuilt)
END_MESSAGE_MAP()

CQm2000View::CQm2000View() : m_strLastAction(kNoAction) { g_view = this; }

CQm2000View::~CQm2000View() {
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

void CQm2000View::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  CQm2000Doc* doc = GetDocument();
  if (doc) ConnectMenuPerformer(doc->m_oprMenu);
  m_nTimer1 = SetTimer(kViewTimerButtons, kViewTimerButtonsMs, nullptr);
  if (!m_nTimer1) AfxMessageBox("settimer1不工作!");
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
}

void CQm2000View::OnDestroy() {
  CScrollView::OnDestroy();
  if (m_nTimer1) KillTimer(kViewTimerButtons);
  m_nTimer1 = 0;
  delete m_pBackDC;
  m_pBackDC = nullptr;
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
  m_lastDrawnState[button] = button->m_nState;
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
    dc->BitBlt(0, 0, stage.cx, stage.cy, m_pBackDC, 0, 0, SRCCOPY);
  }
  ForEachButton(doc->m_menu, [&](int, CMenuItem* b) { DrawButton(dc, b); });
}

LRESULT CQm2000View::OnDoAction(WPARAM wParam, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  CQm2000App* app = App();
  if (!doc || !app) return 0;
  CMMenu& menu = doc->m_menu;
  const bool enter = wParam == 0;
  if (enter) {
    app->m_bAnimObjects = 0;
    doc->m_bPagePresent = 0;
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
  menu.DrawBackground(&m_snapshotDC, "", 0, 0, 0);
  m_bSnapshotValid = 1;
  if (enter) {
    app->m_sound.StopVoice();
    sndPlaySound(nullptr, SND_ASYNC);
    PlayMediaFile("");
    doc->m_oprMenu.PlayItemSound(menu.m_strExtra1);
    app->m_strDefaultBackBmp = menu.m_strExtra2;
    // Buttons of an earlier page are gone; what they showed means nothing now.
    m_lastDrawnState.clear();
    doc->m_strMenuName = menu.m_strMenuName;
    EventLog::Write("menu", {menu.m_strMenuFile.view(), menu.m_strMenuName.view()});
  }
  return 0;
}

void CQm2000View::OnTimer(UINT_PTR id) {
  CQm2000Doc* doc = GetDocument();
  if (id != kViewTimerButtons || !doc) return;
  if (!doc->m_menu.m_bLoaded) return;
  CClientDC dc(this);
  ForEachButton(doc->m_menu, [&](int, CMenuItem* b) {
    // An animated button steps a frame on each tick until it rests.
    if (b->m_nPictureKind != CMenuItem::Animated || b->m_nState == CMenuItem::Disabled ||
        b->m_nState == b->m_nRestState)
      return;
    DrawButton(&dc, b);
  });
}

// ---- mouse -----------------------------------------------------------------

COprMenu* CQm2000View::MenuPerformer() const {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return nullptr;
  // Until the lessons exist, their pages answer as menu pages do.
  return doc->m_nMode == kModeMenu || IsLessonMode(doc->m_nMode) ? &doc->m_oprMenu : nullptr;
}

void CQm2000View::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  CClientDC dc(this);
  if (COprMenu* menu = MenuPerformer()) menu->OnLButtonDown(&dc, point.x, point.y);
}

void CQm2000View::OnLButtonUp(UINT, CPoint point) {
  m_strLastAction = kNoAction;
  ReleaseCapture();
  if (m_bRedrawing) return;
  COprMenu* menu = MenuPerformer();
  if (!menu) return;
  {
    CClientDC dc(this);
    m_strLastAction = menu->OnClick(&dc, point.x, point.y);
  }
  if (m_strLastAction.Left(5) == "LINK_") OpenMenuLink(m_strLastAction);
  if (m_strLastAction == "EXIT") ExitProgramFromMenu();
}

void CQm2000View::OnMouseMove(UINT, CPoint point) {
  CClientDC dc(this);
  if (COprMenu* menu = MenuPerformer()) menu->OnMouseMove(&dc, point.x, point.y);
}

BOOL CQm2000View::OnSetCursor(CWnd*, UINT, UINT) {
  COprMenu* menu = MenuPerformer();
  SetCursor(menu ? menu->m_hCurrentCursor : LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

void CQm2000View::ExitProgramFromMenu() {
  CQm2000Doc* doc = GetDocument();
  if (doc)
    for (int g = 0; g < CMMenu::kMaxGroups; ++g) doc->m_menu.ClearGroup(g);
  // Closing the main window ends the program with exit code 0 once this
  // handler has returned.
  if (CWnd* frame = GetTopLevelParent()) frame->PostMessage(WM_CLOSE, 0, 0);
}
