#include "runtime/Popwnd.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineApp.h"
#include "engine/EngineMessages.h"
#include "engine/FillerCheck.h"
#include "engine/MediaObjects.h"
#include "engine/PageTarget.h"
#include "engine/PageTasks.h"
#include "engine/ScriptVariables.h"
#include "engine/QMButton.h"
#include "media/PictureFile.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/media/Mci.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/DragDrop.h"
#include "runtime/PopupScroll.h"

namespace {

// A press held this long on a popup with a drag row starts the word's drag.
constexpr UINT kDragHoldMs = 250;
constexpr UINT kKeyEnter = 0x0D;
constexpr UINT kKeyEsc = 0x1B;
constexpr UINT kKeySpace = 0x20;

// A client device context whose window origin is the scroll position, so
// that the page draws and hit-tests in its own logical units.
class CScrolledDC : public CClientDC {
 public:
  CScrolledDC(CWnd* wnd, CPoint scroll) : CClientDC(wnd) { SetWindowOrg(scroll.x, scroll.y); }
};

// The last Enter any popup took.
DWORD& LastPopupEnterTick() {
  static DWORD tick = 0;
  return tick;
}

}  // namespace

PopupSettings PopupSettings::Of(const CQMPopwnd& object) {
  PopupSettings s;
  const auto& v = object.m_settings;  // fields 17, 18, 14, 15, 16, 19, 20
  s.frameStyle = object.m_nFrameStyle;
  s.pageStep = CSize(std::max<int>(v[0], 0), std::max<int>(v[1], 0));
  s.speed = v[2];
  s.lineStep = CSize(std::max<int>(v[3], 0), std::max<int>(v[4], 0));
  s.scrollStyle = v[5];
  s.noPicture = v[6];
  s.scrollMax = CSize(std::max<int>(object.m_nShort1, 0), std::max<int>(object.m_nShort2, 0));
  s.clip = object.m_rcInner;
  return s;
}

BEGIN_MESSAGE_MAP(CPopwnd, CWnd)
  ON_MESSAGE(UM_RUNDOCUMENT, &CPopwnd::OnRunDocument)
  ON_MESSAGE(UM_LOADPAGE, &CPopwnd::OnLoadPage)
  ON_MESSAGE(UM_ARMSCRIPTWAIT, &CPopwnd::OnArmScriptWait)
  ON_MESSAGE(UM_STEPDONE, &CPopwnd::OnStepDone)
  ON_MESSAGE(UM_FILLERANSWER, &CPopwnd::OnFillerAnswer)
  ON_MESSAGE(UM_RESUMESCRIPT, &CPopwnd::OnResumeScript)
  ON_MESSAGE(UM_MASKFILLERANSWER, &CPopwnd::OnFormulaAnswer)
  ON_MESSAGE(UM_VIDEOPLAY, &CPopwnd::OnNestedPlay)
  ON_MESSAGE(UM_VIDEOCLOSE, &CPopwnd::OnNestedClose)
  ON_MESSAGE(UM_VIDEOPAUSE, &CPopwnd::OnNestedPause)
END_MESSAGE_MAP()

CPopwnd::CPopwnd(CEngineApp* app, std::function<void(CQMvar&)> defineVariable,
                 std::function<void(const CString&, const CString&)> setVariable, PageSiteLinks links)
    : m_page(app), m_oprSite(app), m_pApp(app), m_setVariable(std::move(setVariable)) {
  m_oprSite.m_pSite = &m_page.m_site;
  m_oprSite.m_links = links;
  // The popup remembers which page variables its own page defined: those,
  // and never the main page's, go when it loads another page.
  m_page.m_defineVariable = [this, defineVariable](CQMvar& var) {
    if (!defineVariable) return;
    CScriptVariables* table = m_pApp ? m_pApp->m_pVariables : nullptr;
    CString value;
    int kind = 0;
    const bool taken = table && table->GetVariable(var.m_strVarName, value, kind);
    defineVariable(var);
    if (table && !taken && var.m_nScope == 0 && table->GetVariable(var.m_strVarName, value, kind))
      m_ownVariables.push_back(var.m_strVarName);
  };
  // A popup that scrolls with its narration plays the page's sounds itself.
  m_page.m_playSound = [this](CQMWav& sound) {
    if (m_settings.scrollStyle < kFirstFollowStyle || m_settings.scrollStyle > kLastFollowStyle) return false;
    if (OpenClip(sound.m_strFile)) PlayClip();
    return true;
  };
  m_page.m_makePopup = Maker(app, std::move(defineVariable), m_setVariable, links);
}

CPopwnd::~CPopwnd() {
  CloseClip();
  if (m_hWnd) DestroyWindow();
  // The nested popups go with the page's objects, before this window's
  // document is taken apart.
  m_page.ClearStores();
}

std::function<CPopupWindow*(CQMPopwnd&, DWORD, DWORD, CDC*)> CPopwnd::Maker(
    CEngineApp* app, std::function<void(CQMvar&)> defineVariable,
    std::function<void(const CString&, const CString&)> setVariable, PageSiteLinks links) {
  return [app, defineVariable, setVariable, links](CQMPopwnd& object, DWORD style, DWORD exStyle,
                                                   CDC* dc) -> CPopupWindow* {
    auto* popup = new CPopwnd(app, defineVariable, setVariable, links);
    if (!popup->Open(object, style, exStyle, dc)) {
      delete popup;
      return nullptr;
    }
    return popup;
  };
}

bool CPopwnd::Open(CQMPopwnd& object, DWORD style, DWORD exStyle, CDC* dc) {
  if (!dc) return false;
  m_settings = PopupSettings::Of(object);
  if (m_page.ReplaceStore(m_page.m_site, object.m_strDocument) != 0) return false;
  const HWND parent = WindowFromDC(dc->GetSafeHdc());
  if (!parent) return false;
  object.CreateFrameBrush();
  LPCTSTR className = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC, ::LoadCursor(nullptr, IDC_ARROW),
                                          static_cast<HBRUSH>(object.m_brFrame.GetSafeHandle()));
  // The corner is a point of the page the popup lies on, which may be
  // scrolled (a popup in a popup).
  CPoint corner = object.m_rcObj.TopLeft();
  dc->LPtoDP(&corner, 1);
  return CreateEx(exStyle, className, kPopupTitle, style, corner.x, corner.y, object.m_rcObj.Width(),
                  object.m_rcObj.Height(), parent, nullptr) != FALSE;
}

CPopwnd* CPopwnd::Nested() const { return dynamic_cast<CPopwnd*>(m_page.m_pPopup); }

// ---- window life -----------------------------------------------------------------

int CPopwnd::OnCreate(LPCREATESTRUCT) {
  m_page.m_hView = m_hWnd;
  m_page.m_script.m_hWnd = m_hWnd;
  const int style = m_settings.scrollStyle;
  m_ptScroll = PopupStartPosition(style, m_settings.scrollMax);
  if (HasVerticalBar(style)) {
    SetScrollRange(SB_VERT, 0, m_settings.scrollMax.cy, FALSE);
    SetScrollPos(SB_VERT, m_ptScroll.y, FALSE);
  }
  if (HasHorizontalBar(style)) {
    SetScrollRange(SB_HORZ, 0, m_settings.scrollMax.cx, FALSE);
    SetScrollPos(SB_HORZ, m_ptScroll.x, FALSE);
  }
  // The styles that follow the clip show the bar of their axis.
  if (style >= kFirstFollowStyle && style <= kLastFollowStyle) ShowScrollBar(FollowsAcross(style) ? SB_HORZ : SB_VERT, TRUE);

  // The picture popups stand on, named by the menu page; none when missing.
  if (m_pApp && !m_settings.noPicture) {
    CString picture = m_pApp->m_strDefaultBackBmp;
    picture.MakeLower();
    LoadPicture(m_dibBack, picture);
  }

  // The back buffer, stage-size as the view's.
  m_backSize = m_pApp ? m_pApp->m_sizeStage : CSize(640, 480);
  CClientDC dc(this);
  m_backBitmap.CreateCompatibleBitmap(&dc, m_backSize.cx, m_backSize.cy);
  m_backDC.CreateCompatibleDC(&dc);
  m_backDC.SelectObject(&m_backBitmap);

  // The script task runs while the window lives; the first draw comes after
  // the window is shown. The timers follow what moves (UpdateTimers).
  m_page.m_bScriptRun = 1;
  StartScriptTask(m_scriptTask, m_page, nullptr);
  m_page.m_bPagePresent = 1;
  PostMessage(UM_STEPDONE, 0, 0);
  return 0;
}

void CPopwnd::OnDestroy() {
  m_page.m_bScriptRun = 0;
  m_scriptTask.IsAlive();
  CloseClip();
  // Without a view no timer is set again (SetTimersFor).
  m_page.m_hView = nullptr;
  KillTimer(kDragTimer);
  KillTimer(kAnimationTimer);
  KillTimer(kScrollTimer);
  KillTimer(kButtonTimer);
  m_bButtonTimer = m_bScrollTimer = m_bAnimationTimer = false;
}

// ---- drawing ---------------------------------------------------------------------

void CPopwnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  m_backDC.SetWindowOrg(0, 0);
  m_backDC.FillSolidRect(client, CQMPopwnd::FrameColor(m_settings.frameStyle));
  DrawGround();
  m_backDC.SetWindowOrg(m_ptScroll.x, m_ptScroll.y);
  if (m_page.m_bPagePresent) m_page.RedrawPage(&m_backDC);
  m_backDC.SetWindowOrg(0, 0);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &m_backDC, 0, 0, SRCCOPY);
}

BOOL CPopwnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CPopwnd::DrawGround() {
  if (!m_dibBack.m_pHeader) return;
  // The part of the picture under the popup's place on the stage, the same
  // ground the page around it stands on; the page scrolls over it.
  CPoint stage(0, 0);
  ClientToScreen(&stage);
  HWND page = m_hWnd;
  while (IsPopupPage(page) && ::GetParent(page)) page = ::GetParent(page);
  ::ScreenToClient(page, &stage);
  CRect client;
  GetClientRect(&client);
  const CSize size = m_dibBack.GetDimensions();
  const int left = std::max<int>(stage.x, 0), top = std::max<int>(stage.y, 0);
  const int w = std::min<int>(client.Width() - (left - stage.x), size.cx - left);
  const int h = std::min<int>(client.Height() - (top - stage.y), size.cy - top);
  // Rows are stored bottom-up: the source y counts from the bottom.
  if (w > 0 && h > 0) m_dibBack.DrawPart(&m_backDC, left - stage.x, top - stage.y, left, size.cy - h - top, w, h);
}

void CPopwnd::OnTimer(UINT_PTR id) {
  if (id == kDragTimer) {
    KillTimer(kDragTimer);
    DragWordRow();
    return;
  }
  if (!m_pApp || !m_pApp->m_bAnimObjects) return;
  if (id == kScrollTimer) {
    ScrollByTimer();
    return;
  }
  if (id == kButtonTimer) {
    RedrawChangedButtons();
    return;
  }
  if (id != kAnimationTimer) return;
  CSingleLock page(&m_page.m_lockPage, TRUE);
  m_page.RedrawAnimatedObjects(m_ptScroll);
}

// ---- scrolling -------------------------------------------------------------------

int CPopwnd::ScrollStep(UINT code, UINT pos, int current, int line, int page, int max) const {
  int next = current;
  switch (code) {
    case SB_LINEUP: next -= line; break;
    case SB_LINEDOWN: next += line; break;
    case SB_PAGEUP: next -= page > 0 ? page : line * 10; break;
    case SB_PAGEDOWN: next += page > 0 ? page : line * 10; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = static_cast<int>(pos); break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = max; break;
    default: break;
  }
  return std::clamp(next, 0, std::max(max, 0));
}

void CPopwnd::ScrollTo(CPoint position) {
  position.x = std::clamp<int>(position.x, 0, m_settings.scrollMax.cx);
  position.y = std::clamp<int>(position.y, 0, m_settings.scrollMax.cy);
  if (position == m_ptScroll) return;
  const CPoint moved = position - m_ptScroll;
  m_ptScroll = position;
  // The popups of this page stay on their place of the page.
  CSite& site = m_page.m_site;
  for (int layer = 0; layer < std::clamp<int>(site.m_nLayers, 0, CSite::kLayers); ++layer) {
    const auto& objects = site.m_arrObjects[static_cast<size_t>(layer)];
    for (size_t i = 0; i < objects.size(); ++i) {
      auto* object = dynamic_cast<CQMPopwnd*>(objects[i].get());
      auto* window = object ? dynamic_cast<CPopwnd*>(object->m_pPopup.get()) : nullptr;
      if (!window || !window->m_hWnd) continue;
      CRect rect;
      window->GetWindowRect(&rect);
      ScreenToClient(&rect);
      window->MoveWindow(rect.left - moved.x, rect.top - moved.y, rect.Width(), rect.Height(), FALSE);
    }
  }
  if (HasHorizontalBar(m_settings.scrollStyle)) SetScrollPos(SB_HORZ, position.x);
  if (HasVerticalBar(m_settings.scrollStyle)) SetScrollPos(SB_VERT, position.y);
  // With a clip rectangle only what lies in it moves; the rest of the
  // window keeps what it shows.
  const CRect& clip = m_settings.clip;
  if (clip.Width() != 0 && clip.Height() != 0) {
    InvalidateRect(&clip, FALSE);
  } else {
    Invalidate(FALSE);
  }
}

void CPopwnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  ScrollTo(CPoint(ScrollStep(code, pos, m_ptScroll.x, m_settings.lineStep.cx, m_settings.pageStep.cx,
                             m_settings.scrollMax.cx),
                  m_ptScroll.y));
  if (FollowsAcross(m_settings.scrollStyle)) SeekClipTo(m_ptScroll.x, m_settings.scrollMax.cx);
}

void CPopwnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  ScrollTo(CPoint(m_ptScroll.x, ScrollStep(code, pos, m_ptScroll.y, m_settings.lineStep.cy, m_settings.pageStep.cy,
                                           m_settings.scrollMax.cy)));
  if (m_settings.scrollStyle == 14 || m_settings.scrollStyle == 15) SeekClipTo(m_ptScroll.y, m_settings.scrollMax.cy);
}

void CPopwnd::ScrollByTimer() {
  const int style = m_settings.scrollStyle;
  if (style < kFirstFollowStyle) {
    ScrollTo(PopupAutoStep(style, m_ptScroll, m_settings.scrollMax, m_settings.lineStep));
    return;
  }
  if (!m_nClip) return;
  const long position = ClipStatus(MCI_STATUS_POSITION);
  const bool across = FollowsAcross(style);
  const int current = across ? m_ptScroll.x : m_ptScroll.y;
  const int next = PopupFollowStep(style, current, across ? m_settings.scrollMax.cx : m_settings.scrollMax.cy,
                                   across ? m_settings.lineStep.cx : m_settings.lineStep.cy, position, m_nClipLength,
                                   m_nStopValue, m_bClipPlaying);
  ScrollTo(across ? CPoint(next, m_ptScroll.y) : CPoint(m_ptScroll.x, next));
}

void CPopwnd::SeekClipTo(int position, int maximum) {
  if (!m_nClip) return;
  const long long target = PopupSeekTarget(m_settings.scrollStyle, position, maximum, m_nClipLength, m_nStopValue);
  if (target < 0) return;
  const bool playing = m_bClipPlaying;
  MCI_SEEK_PARMS seek{};
  seek.dwTo = static_cast<DWORD>(target);
  mciSendCommand(m_nClip, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek));
  m_bClipPlaying = false;
  if (playing) PlayClip();
}

// ---- input -----------------------------------------------------------------------

template <typename Mark>
void CPopwnd::MarkScriptEvent(Mark mark) {
  CSingleLock lock(&m_page.m_lockEvent, TRUE);
  if (m_page.m_pEventRecord) mark(*m_page.m_pEventRecord);
}

void CPopwnd::PassToParent(UINT message, UINT flags, CPoint point) {
  // A popup that scrolls by itself lets the mouse through to what lies under it.
  if (m_settings.scrollStyle < kFirstAutoScrollStyle) return;
  CWnd* parent = GetParent();
  if (!parent || !parent->GetSafeHwnd()) return;
  // The parent hears the point where the pointer is, in its own client
  // units: a framed popup's border and a scrolled parent count.
  CPoint at = point;
  ClientToScreen(&at);
  parent->ScreenToClient(&at);
  parent->PostMessage(message, flags, MAKELPARAM(at.x, at.y));
}

void CPopwnd::OnLButtonDown(UINT flags, CPoint point) {
  // Keys go to the popup the learner clicked.
  SetFocus();
  {
    CScrolledDC dc(this, m_ptScroll);
    const CPoint at = PagePoint(point);
    m_oprSite.OnLButtonDown(&dc, at.x, at.y);
  }
  PassToParent(WM_LBUTTONDOWN, flags, point);
  if (m_nDragRow >= 0) {
    m_bPressHeld = true;
    SetTimer(kDragTimer, kDragHoldMs, nullptr);
  }
}

void CPopwnd::DragWordRow() {
  // A release already waiting means the press was a click.
  MSG waiting;
  if (!m_bPressHeld || m_nDragRow < 0 ||
      PeekMessage(&waiting, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
    return;
  // The drag takes the release.
  m_bPressHeld = false;
  CString text;
  text.Format("WordDrop%d", m_nDragRow);
  const size_t bytes = static_cast<size_t>(text.GetLength());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, bytes + 1);
  if (!block) return;
  std::memcpy(GlobalLock(block), text.GetString(), bytes);
  GlobalUnlock(block);
  COleDataSource source;
  source.CacheGlobalData(CF_TEXT, block);
  source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

void CPopwnd::OnLButtonUp(UINT flags, CPoint point) {
  m_bPressHeld = false;
  KillTimer(kDragTimer);
  CString action;
  {
    CScrolledDC dc(this, m_ptScroll);
    const CPoint at = PagePoint(point);
    action = m_oprSite.DoAction(&dc, at.x, at.y);
  }
  // Only a release that ran an object's action is a click for the script.
  if (action != kNoAction) MarkScriptEvent([](CQMIFELSE& record) { record.m_bLeftUp = 1; });
  PassToParent(WM_LBUTTONUP, flags, point);
}

void CPopwnd::OnMouseMove(UINT flags, CPoint point) {
  {
    CScrolledDC dc(this, m_ptScroll);
    const CPoint at = PagePoint(point);
    m_oprSite.OnMouseMove(&dc, at.x, at.y);
  }
  MarkScriptEvent([](CQMIFELSE& record) { record.m_bMoved = 1; });
  PassToParent(WM_MOUSEMOVE, flags, point);
}

BOOL CPopwnd::OnSetCursor(CWnd*, UINT, UINT) {
  // The hand over a button of the page, as the page performer chose.
  const HCURSOR cursor = m_oprSite.GetCurrentCursor();
  ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

void CPopwnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == kKeyEnter) {
    // The difference is unsigned, so the tick count may wrap.
    const DWORD now = GetTickCount();
    DWORD& last = LastPopupEnterTick();
    if (now - last < kPopupEnterGuardMs) return;
    last = now;
  }
  MarkScriptEvent([key](CQMIFELSE& record) {
    record.m_bAnyKey = 1;
    if (key == kKeyEnter) record.m_bEnter = 1;
    if (key == kKeyEsc) record.m_bEsc = 1;
    if (key == kKeySpace) record.m_bSpace = 1;
  });
  m_oprSite.OnKeyDown(key, repeat, flags);
}

// ---- page messages ---------------------------------------------------------------

LRESULT CPopwnd::OnRunDocument(WPARAM, LPARAM) {
  CScrolledDC dc(this, m_ptScroll);
  return m_page.RunActionStore(&dc);
}

LRESULT CPopwnd::OnLoadPage(WPARAM, LPARAM) {
  if (!m_pApp) return 0;
  m_page.StopScript();
  m_page.ReplaceStore(m_page.m_siteAction, CString());
  m_pApp->m_bAnimObjects = 0;
  m_buttonStates.clear();
  // The page's own variables go with it; the main page's stay.
  if (m_pApp->m_pVariables)
    for (const CString& name : m_ownVariables) m_pApp->m_pVariables->DeleteVariable(name);
  m_ownVariables.clear();
  const int read = m_page.ReplaceStore(m_page.m_site, m_pApp->m_strCurrentDocument);
  // The main page's effects and every popup's timers go on: the flag is the
  // whole program's.
  m_pApp->m_bAnimObjects = 1;
  if (read != 0) return -1;
  m_page.m_site.m_nCurLayer = 0;
  m_page.m_site.m_nCurObject = 0;
  m_page.m_nActionLimit = INT_MAX;
  m_page.m_bPagePresent = 1;
  Invalidate(FALSE);
  PostMessage(UM_STEPDONE, 0, 0);
  return 0;
}

LRESULT CPopwnd::OnArmScriptWait(WPARAM, LPARAM) {
  m_page.ArmScriptWait();
  return 0;
}

LRESULT CPopwnd::OnStepDone(WPARAM, LPARAM) {
  CScrolledDC dc(this, m_ptScroll);
  m_page.m_bAutoSound = m_page.m_bAutoVideo = 0;
  m_page.PlayPage(&dc);
  m_page.m_bAutoSound = m_page.m_bAutoVideo = 1;
  Invalidate(FALSE);
  return 0;
}

LRESULT CPopwnd::OnResumeScript(WPARAM, LPARAM) {
  // The popup runs a script that does not wait once and posts nothing: its
  // page's walk stays where the script stopped it.
  CSingleLock event(&m_page.m_lockEvent, TRUE);
  CQMIFELSE* record = m_page.m_pEventRecord;
  if (!record) return 0;
  CPageMessageHold hold(m_hWnd);
  return record->Run(m_hWnd);
}

namespace {

FillerHost PopupFillerHost(const std::function<void(const CString&, const CString&)>& setVariable) {
  return FillerHost{[setVariable](const CString& name, const CString& value) {
                      if (setVariable) setVariable(name, value);
                    },
                    [](const CString& text) { AfxMessageBox(text.GetString()); }};
}

}  // namespace

LRESULT CPopwnd::OnFillerAnswer(WPARAM wParam, LPARAM lParam) {
  CPageMessageHold hold(m_hWnd);
  CheckFillerAnswer(m_page.m_site, PopupFillerHost(m_setVariable), static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

LRESULT CPopwnd::OnFormulaAnswer(WPARAM wParam, LPARAM lParam) {
  CPageMessageHold hold(m_hWnd);
  CheckFormulaAnswer(m_page.m_site, PopupFillerHost(m_setVariable), static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

void PopupMediaRequest(CPopupWindow* popup, UINT message) {
  auto* window = dynamic_cast<CPopwnd*>(popup);
  if (!window) return;
  if (message == UM_VIDEOPLAY) window->PlayClip();
  if (message == UM_VIDEOCLOSE) window->CloseClip();
  if (message == UM_VIDEOPAUSE) window->PauseClip();
}

LRESULT CPopwnd::OnNestedPlay(WPARAM, LPARAM) {
  PopupMediaRequest(m_page.m_pPopup, UM_VIDEOPLAY);
  return 0;
}

LRESULT CPopwnd::OnNestedClose(WPARAM, LPARAM) {
  PopupMediaRequest(m_page.m_pPopup, UM_VIDEOCLOSE);
  return 0;
}

LRESULT CPopwnd::OnNestedPause(WPARAM, LPARAM) {
  PopupMediaRequest(m_page.m_pPopup, UM_VIDEOPAUSE);
  return 0;
}

// ---- the clip --------------------------------------------------------------------

bool CPopwnd::OpenClip(const CString& path) {
  if (m_nClip) CloseClip();
  for (const char* type : {"MPEGVideo", "MPEGVideo2"}) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = type;
    open.lpstrElementName = path.GetString();
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) == 0) {
      m_nClip = open.wDeviceID;
      m_nStopValue = PopupStopValue(path);
      m_nClipLength = ClipStatus(MCI_STATUS_LENGTH);
      return true;
    }
  }
  return false;
}

long CPopwnd::ClipStatus(DWORD item) const {
  if (!m_nClip) return 0;
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  if (mciSendCommand(m_nClip, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)) != 0)
    return 0;
  return static_cast<long>(status.dwReturn);
}

void CPopwnd::PlayClip() {
  if (!m_nClip) return;
  const long position = ClipStatus(MCI_STATUS_POSITION);
  // A clip with a stop value that has ended stays at its end.
  if (m_nStopValue > 0 && position == m_nClipLength) return;
  MCI_PLAY_PARMS play{};
  play.dwFrom = static_cast<DWORD>(position);
  if (mciSendCommand(m_nClip, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)) == 0) m_bClipPlaying = true;
  UpdateTimers();
}

void CPopwnd::PauseClip() {
  if (!m_nClip) return;
  MCI_GENERIC_PARMS generic{};
  mciSendCommand(m_nClip, MCI_PAUSE, 0, reinterpret_cast<DWORD_PTR>(&generic));
  m_bClipPlaying = false;
  UpdateTimers();
}

void CPopwnd::CloseClip() {
  if (!m_nClip) return;
  MCI_GENERIC_PARMS generic{};
  mciSendCommand(m_nClip, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&generic));
  m_nClip = 0;
  m_bClipPlaying = false;
  UpdateTimers();
}
