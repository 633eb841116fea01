// The video object and the timed sequence's video: a player window measured
// through the video device (hidden until a click or the sequence shows it),
// or an MCIWnd window at the object's rectangle.

#include "engine/MediaObjects.h"
#include "media/video/Aviwindow.h"
#include "platform/media/Mci.h"
#include "platform/media/MciWnd.h"
#include "platform/ui/WindowApi.h"

namespace {

// The video's own size, read from a device opened for that alone.
bool MeasureVideo(const CString& file, HWND parent, CSize* size) {
  MCI_DGV_OPEN_PARMS open{};
  open.lpstrDeviceType = "MPEGVideo2";
  open.lpstrElementName = file;
  open.hWndParent = parent;
  // No device exists yet, so the command goes to device 0; MCI writes the new device's id into
  // open.wDeviceID for the calls that follow.
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_DGV_OPEN_PARENT,
                     reinterpret_cast<DWORD_PTR>(&open)) != 0)
    return false;
  MCI_DGV_WHERE_PARMS where{};
  const bool measured =
      mciSendCommand(open.wDeviceID, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)) == 0;
  // Closed whatever the answer, so that a failed measure leaves no device open.
  mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0);
  // On failure the caller's size is left unset, so it must not be used.
  if (!measured) return false;
  *size = CSize(where.rc.right - where.rc.left, where.rc.bottom - where.rc.top);
  return true;
}

LPCTSTR PlayerWindowClass() {
  // MFC derives the class name from these arguments, so repeated calls share one class. The null
  // brush means that Windows does not erase the background.
  return AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC, LoadCursor(nullptr, IDC_ARROW), nullptr,
                             nullptr);
}

// The window title: the file name after its last "\".
CString FileTitle(const CString& file) { return file.Mid(file.ReverseFind('\\') + 1); }

// A window that cannot be measured gives an empty rectangle, which adds no offset to positions.
CRect ScreenRect(HWND wnd) {
  CRect rect;
  if (!::GetWindowRect(wnd, &rect)) rect.SetRectEmpty();
  return rect;
}

// The caller's handle is cleared too, so a second call does nothing.
void DestroyIfAny(HWND* wnd) {
  if (*wnd) ::DestroyWindow(*wnd);
  *wnd = nullptr;
}

CSize StageOf(const CEngineApp* app) { return app ? app->m_sizeStage : CSize(800, 600); }

}  // namespace

// ---- the video object ------------------------------------------------------

CQMAVI::CQMAVI(CEngineApp* app) : CQMObj(app), m_button(app) {
  if (app) m_strFile = app->m_strDefaultAvi;
}

CQMAVI::~CQMAVI() {
  // SendMessage returns only after the window has handled the close, so the player object is still
  // there to receive it.
  if (m_hWndVideo) ::SendMessage(m_hWndVideo, WM_CLOSE, 0, 0);
  m_pPlayer.reset();
}

void CQMAVI::Play(int x, int y, const CString& file) {
  if (m_bPause) return;
  if (m_nDisplayMode > 1) {
    OpenMciWnd(x, y, file);
  } else {
    OpenPlayerWindow(x, y, file);
  }
}

void CQMAVI::OpenPlayerWindow(int x, int y, const CString& file) {
  const CRect view = ScreenRect(m_hView);
  // A new player each time: the old one's window, tool bar and device go with it.
  DestroyIfAny(&m_hWndVideo);
  m_pPlayer = std::make_unique<CAviwindow>();
  m_pPlayer->m_nLoop = m_bLoop;
  m_pPlayer->m_sizeStage = StageOf(m_pApp);
  m_bWindowShown = 0;

  CSize video;
  // m_hWndVideo is null by now, so after a failed measure Replay and Stop do nothing.
  if (!MeasureVideo(file, m_hView, &video)) return;
  const int border = GetSystemMetrics(SM_CXBORDER);
  int extra = 0;
  DWORD style = WS_CHILD;
  CPoint at(x, y);
  if (m_bControls) {
    m_pPlayer->m_nControlBar = 1;
    extra = kVideoControlBarHeight;
    // A popup is placed in screen coordinates, a child window in its parent's, so only the popup
    // needs the view's corner added.
    at.Offset(view.left, view.top);
    style = WS_POPUP | WS_BORDER;
  } else {
    m_pPlayer->m_nControlBar = 0;
  }
  CSize size(m_rcObj.Width(), m_rcObj.Height());
  // A 352 by 240 video with a border of 1 gets a window of 354 by 242, plus the control bar's
  // height when there is one.
  if (m_bNaturalSize) size = CSize(video.cx + 2 * border, video.cy + 2 * border + extra);
  if (!m_pPlayer->CreateEx(0, PlayerWindowClass(), FileTitle(file), style, at.x, at.y, size.cx, size.cy, m_hView,
                           nullptr))
    return;
  m_hWndVideo = m_pPlayer->m_hWnd;
  if (m_bControls && !m_pPlayer->CreateControlBar()) return;
  m_pPlayer->m_strPath = file;
  // In the other modes that reach this method the window stays hidden until Replay shows it.
  if (m_nDisplayMode == 1) {
    m_pPlayer->ShowWindow(SW_SHOW);
    m_bWindowShown = 1;
  }
}

// The passed position is ignored; the window takes its place from m_rcObj, and its size too unless
// the natural size is asked for.
void CQMAVI::OpenMciWnd(int, int, const CString& file) {
  if (m_bPause) return;
  if (m_hWndVideo) ::SendMessage(m_hWndVideo, WM_CLOSE, 0, 0);
  m_hWndVideo = nullptr;
  DWORD style = MCIWNDF_NOMENU | MCIWNDF_NOOPEN;
  if (!m_bControls) style |= MCIWNDF_NOPLAYBAR;
  m_hWndVideo = MCIWndCreate(m_hView, nullptr, style, file);
  if (!m_hWndVideo) return;
  ::SetWindowPos(m_hWndVideo, nullptr, m_rcObj.left, m_rcObj.top, m_rcObj.Width(), m_rcObj.Height(),
                 SWP_SHOWWINDOW | (m_bNaturalSize ? SWP_NOSIZE : 0));
}

int CQMAVI::OnClick(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  if (dc) m_hView = dc->GetOwner();
  Replay();
  return QMR_DONE;
}

void CQMAVI::Replay() {
  // The window may have been destroyed since it was opened, so the stored handle is checked before
  // use.
  if (!m_hWndVideo || !::IsWindow(m_hWndVideo)) return;
  if (m_nDisplayMode > 1) {
    if (m_bLoop) ::SendMessage(m_hWndVideo, MCIWNDM_SETREPEAT, 0, 1);
    ::SendMessage(m_hWndVideo, MCI_PLAY, 0, 0);
  } else if (!m_pPlayer) {
    return;
  } else if (m_bWindowShown) {
    m_pPlayer->OnSeekTo(0, 0);
  } else {
    m_pPlayer->ShowWindow(SW_SHOW);
    m_bWindowShown = 1;
  }
}

void CQMAVI::Stop() {
  if (m_hWndVideo) ::SendMessage(m_hWndVideo, MCI_STOP, 0, 0);
}

void CQMAVI::CloseWindow() {
  // The window goes before the player object that handles its messages.
  DestroyIfAny(&m_hWndVideo);
  m_pPlayer.reset();
  m_bWindowShown = 0;
}

// ---- the timed sequence's video --------------------------------------------

CQMTS::CQMTS(CEngineApp* app) : CQMObj(app) {}

CQMTS::~CQMTS() {
  if (m_pPlayer) m_pPlayer->OnPause();
  DestroyIfAny(&m_hWndVideo);
  m_pPlayer.reset();
}

// Returns 2 without a video, 1 when measuring or creating the window fails, and 0 once the window
// exists. It is created without WS_VISIBLE and is not shown here.
int CQMTS::Play(HWND view) {
  CPoint origin = ScreenRect(view).TopLeft();
  // Turns page positions into screen positions: with the view at 100 and scrolled by 200, an
  // object at 500 lands at 400.
  if (CWnd* wnd = CWnd::FromHandle(view)) origin.Offset(-wnd->GetScrollPos(SB_HORZ), -wnd->GetScrollPos(SB_VERT));
  if (!m_bHasVideo) return 2;
  DestroyIfAny(&m_hWndVideo);
  m_pPlayer = std::make_unique<CAviwindow>();
  m_pPlayer->m_sizeStage = StageOf(m_pApp);
  CSize video;
  if (!MeasureVideo(m_strFile, view, &video)) return 1;
  const int border = GetSystemMetrics(SM_CXBORDER);
  if (!m_pPlayer->CreateEx(0, PlayerWindowClass(), FileTitle(m_strFile), WS_POPUP, m_rcObj.left + origin.x,
                           m_rcObj.top + origin.y, video.cx + 2 * border, video.cy + 2 * border, view, nullptr))
    return 1;
  m_hWndVideo = m_pPlayer->m_hWnd;
  m_pPlayer->m_strPath = m_strFile;
  return 0;
}

int CQMTS::CloseWindow() {
  if (m_pPlayer) m_pPlayer->OnPause();
  // With m_bEndShow set, the paused window stays until the next Play that has a video, or the
  // destructor, removes it.
  if (!m_bEndShow) {
    DestroyIfAny(&m_hWndVideo);
    m_pPlayer.reset();
  }
  return 0;
}
