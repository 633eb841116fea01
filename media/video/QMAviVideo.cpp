/*
 * Controls one video through MCI commands sent to the device id that Open obtains. Open also sets
 * the time format and makes a child window for the picture; Play, Pause, the steps and SeekTo then
 * move the device and keep the playing and paused flags in step with it. A paused video still
 * counts as playing, so both flags are needed to tell whether it is running. Close releases the
 * device but not the window, which DestroyVideoWindow removes.
 */
#include "media/video/QMAviVideo.h"

#include "platform/base/FileSystem.h"
#include "platform/media/MediaHost.h"
#include "platform/ui/WindowApi.h"

CQMAviVideo::CQMAviVideo() = default;

// The device is closed before the window it draws in is destroyed.
CQMAviVideo::~CQMAviVideo() {
  Close();
  DestroyVideoWindow();
}

MCIERROR CQMAviVideo::Send(UINT message, DWORD flags, void* params) {
  return mciSendCommand(m_wDeviceID, message, flags, reinterpret_cast<DWORD_PTR>(params));
}

BOOL CQMAviVideo::Open(const CString& path, HWND host, int rows, int) {
  if (m_bOpen || !FileExists(path)) return FALSE;
  MCI_DGV_OPEN_PARMS open{};
  open.dwCallback = 0;
  open.lpstrDeviceType = "MPEGVideo2";
  open.lpstrElementName = path;
  open.dwStyle = WS_CHILD | WS_VISIBLE;
  open.hWndParent = host;
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_DGV_OPEN_PARENT, reinterpret_cast<DWORD_PTR>(&open)))
    return FALSE;
  m_wDeviceID = open.wDeviceID;
  m_bOpen = 1;
  MCI_SET_PARMS set{};
  // Lengths, positions and seek targets are in milliseconds from here on, which callers and the
  // slider rely on.
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  if (Send(MCI_SET, MCI_SET_TIME_FORMAT, &set)) {
    Close();
    return FALSE;
  }
  // On failure CreateVideoWindow has already closed the device.
  if (!CreateVideoWindow(host, rows)) return FALSE;
  // If the child window could not be made, the device keeps the window it opened under the host,
  // and Open still succeeds.
  if (m_hVideoWnd) {
    MCI_DGV_WINDOW_PARMS window{};
    window.hWnd = m_hVideoWnd;
    // A device left open here would refuse every later open.
    if (Send(MCI_WINDOW, MCI_DGV_WINDOW_HWND, &window)) {
      Close();
      return FALSE;
    }
  }
  return TRUE;
}

// Needs an open device, as it also sends the picture's rectangle. The window covers the host less
// its control bar rows: with a bar of 62 pixels, a host 600 high and one row leave 538. It is
// created hidden, and Play shows it.
BOOL CQMAviVideo::CreateVideoWindow(HWND host, int rows) {
  DestroyVideoWindow();
  LPCTSTR className = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC,
                                          LoadCursor(nullptr, IDC_ARROW), nullptr);
  RECT frame{};
  ::GetWindowRect(host, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top - rows * kVideoControlBarHeight;
  auto window = std::make_unique<CWnd>();
  if (window->CreateEx(0, className, "", WS_CHILD, 0, 0, width, height, host, nullptr)) {
    m_videoWnd = std::move(window);
    m_hVideoWnd = m_videoWnd->m_hWnd;
  }
  MCI_DGV_PUT_PARMS put{};
  put.rc = RECT{0, 0, width, height};
  if (Send(MCI_PUT, MCI_DGV_PUT_CLIENT | MCI_DGV_PUT_WINDOW | MCI_DGV_RECT | MCI_WAIT, &put)) {
    Close();
    return FALSE;
  }
  return TRUE;
}

void CQMAviVideo::DestroyVideoWindow() {
  if (m_videoWnd) m_videoWnd->DestroyWindow();
  m_videoWnd.reset();
  m_hVideoWnd = nullptr;
}

// Clears the flags and the id whatever the device answers, so it may be called repeatedly and Open
// can be tried again.
void CQMAviVideo::Close() {
  if (m_bOpen) {
    if (m_bPlaying || m_bPaused) Send(MCI_STOP, 0, nullptr);
    Send(MCI_CLOSE, 0, nullptr);
  }
  m_bOpen = 0;
  m_bPlaying = 0;
  m_bPaused = 0;
  m_wDeviceID = 0;
}

BOOL CQMAviVideo::Play(HWND owner, BOOL loop, BOOL fullScreen) {
  if (!m_bOpen) return FALSE;
  // Playing a video that stands at its end starts it over: at 90000 of 90000 it seeks to the
  // start, and the position read below is then the new one.
  if (GetPosition() >= GetLength()) Send(MCI_SEEK, MCI_SEEK_TO_START, nullptr);
  MCI_DGV_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(owner);
  const long position = GetPosition();
  // A failed query gives -1, which must not become a huge unsigned start position.
  play.dwFrom = position > 0 ? static_cast<DWORD>(position) : 0;
  DWORD flags = MCI_FROM | MCI_MCIAVI_PLAY_WINDOW;
  if (loop) flags |= MCI_DGV_PLAY_REPEAT;
  if (fullScreen) flags |= MCI_MCIAVI_PLAY_FULLSCREEN;
  if (Send(MCI_PLAY, flags, &play)) return FALSE;
  m_bPlaying = 1;
  m_bPaused = 0;
  if (m_hVideoWnd) ::ShowWindow(m_hVideoWnd, SW_SHOW);
  return TRUE;
}

void CQMAviVideo::Stop() {
  // A paused video passes this test too, because Pause leaves m_bPlaying set.
  if (!m_bOpen || !m_bPlaying) return;
  Send(MCI_STOP, 0, nullptr);
  Send(MCI_SEEK, MCI_SEEK_TO_START, nullptr);
  m_bPlaying = 0;
  m_bPaused = 0;
}

void CQMAviVideo::Pause() {
  if (!m_bOpen || !m_bPlaying) return;
  // The flag follows the device: if the pause is refused, the video still counts as running.
  if (Send(MCI_PAUSE, 0, nullptr) == 0) m_bPaused = 1;
}

// Pauses a running video first and does not resume it; the caller plays again if it wants to.
void CQMAviVideo::StepForward(int frames) {
  if (!m_bOpen) return;
  if (m_bPlaying && !m_bPaused) Pause();
  MCI_DGV_STEP_PARMS step{};
  step.dwFrames = static_cast<DWORD>(frames);
  Send(MCI_STEP, MCI_DGV_STEP_FRAMES, &step);
}

void CQMAviVideo::StepBackward(int frames) {
  if (!m_bOpen) return;
  if (m_bPlaying && !m_bPaused) Pause();
  MCI_DGV_STEP_PARMS step{};
  step.dwFrames = static_cast<DWORD>(frames);
  Send(MCI_STEP, MCI_DGV_STEP_FRAMES | MCI_DGV_STEP_REVERSE, &step);
}

BOOL CQMAviVideo::SeekTo(long position, HWND owner) {
  if (!m_bOpen) return FALSE;
  const bool running = m_bPlaying && !m_bPaused;
  // Sent directly rather than through Pause, so m_bPaused stays clear during the seek.
  if (running) Send(MCI_PAUSE, 0, nullptr);
  MCI_SEEK_PARMS seek{};
  seek.dwTo = position > 0 ? static_cast<DWORD>(position) : 0;
  // The wait matters: Play reads the position straight afterwards and has to find the new one. A
  // negative target has already become 0.
  if (Send(MCI_SEEK, MCI_TO | MCI_WAIT, &seek)) return FALSE;
  if (running) Play(owner, FALSE, FALSE);
  return TRUE;
}

namespace {

// Success is reported through ok, so each caller can choose its own value for a failed query.
long StatusItem(MCIDEVICEID id, DWORD item, bool* ok) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  *ok = mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)) == 0;
  return static_cast<long>(status.dwReturn);
}

}  // namespace

// Gives 0 for a closed device or a failed query, where GetPosition gives -1, so when both fail the
// position still lies before the end.
long CQMAviVideo::GetLength() {
  if (!m_bOpen) return 0;
  bool ok = false;
  long value = StatusItem(m_wDeviceID, MCI_STATUS_LENGTH, &ok);
  return ok ? value : 0;
}

long CQMAviVideo::GetPosition() {
  if (!m_bOpen) return -1;
  bool ok = false;
  long value = StatusItem(m_wDeviceID, MCI_STATUS_POSITION, &ok);
  return ok ? value : -1;
}

long CQMAviVideo::GetSpeed() {
  if (!m_bOpen) return -1;
  bool ok = false;
  long value = StatusItem(m_wDeviceID, MCI_DGV_STATUS_SPEED, &ok);
  return ok ? value : -1;
}

BOOL CQMAviVideo::SetSpeed(DWORD speed) {
  if (!m_bOpen) return FALSE;
  MCI_DGV_SET_PARMS set{};
  set.dwSpeed = speed;
  return Send(MCI_SET, MCI_DGV_SET_SPEED | MCI_WAIT, &set) == 0;
}

BOOL CQMAviVideo::SetAudio(BOOL on) {
  if (!m_bOpen) return FALSE;
  MCI_SET_PARMS set{};
  set.dwAudio = 0;  // all channels
  return Send(MCI_SET, MCI_SET_AUDIO | (on ? MCI_SET_ON : MCI_SET_OFF), &set) == 0;
}

BOOL CQMAviVideo::QueryMode() {
  if (!m_bOpen) return FALSE;
  bool ok = false;
  long mode = StatusItem(m_wDeviceID, MCI_STATUS_MODE, &ok);
  if (ok && (mode == static_cast<long>(MCI_MODE_PLAY) || mode == static_cast<long>(MCI_MODE_PAUSE))) {
    m_bPlaying = 1;
    m_bPaused = 0;
    return TRUE;
  }
  m_bPlaying = 0;
  m_bPaused = 0;
  return FALSE;
}

// The caller's rectangle is written only on success.
BOOL CQMAviVideo::GetSourceRect(RECT* rect) {
  if (!m_bOpen || !rect) return FALSE;
  MCI_DGV_WHERE_PARMS where{};
  if (Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where)) return FALSE;
  *rect = where.rc;
  return TRUE;
}
