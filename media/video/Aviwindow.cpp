/*
 * Turns window messages into commands for the video device in m_video and keeps the picture,
 * slider and timers in step with it. Showing the window opens the file, seeks to the start
 * position, plays and starts the timers; destroying it undoes this. One timer moves the slider,
 * the other watches for the end of the video. Pausing or reaching the end copies the picture into
 * m_snapshot, which OnPaint draws while the device is not drawing.
 */
#include "media/video/Aviwindow.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"

BEGIN_MESSAGE_MAP(CAviwindow, CWnd)
  ON_COMMAND(ID_VIDEO_PLAY, OnPlay)
  ON_COMMAND(ID_VIDEO_STOP, OnStop)
  ON_COMMAND(ID_VIDEO_PAUSE, OnPause)
  ON_COMMAND(ID_VIDEO_FORWARD, OnForward)
  ON_COMMAND(ID_VIDEO_BACKWARD, OnBackward)
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_SLIDERPOS, &CAviwindow::OnSeekTo)
  ON_MESSAGE(UM_SLIDERDRAG, &CAviwindow::OnSliderDrag)
END_MESSAGE_MAP()

CAviwindow::CAviwindow() = default;

// Destroyed here rather than left to the base class, so that OnDestroy still reaches this class
// while its members exist.
CAviwindow::~CAviwindow() {
  if (m_hWnd) DestroyWindow();
}

// A length of 60000 in a window 800 wide gives 60000 / (8 × 10 + 10) = 666. The added 10 keeps the
// divisor above zero for windows narrower than 100 pixels.
int CAviwindow::TicFrequency(long length, int clientWidth) {
  return static_cast<int>(length / ((clientWidth / 100) * 10 + 10));
}

// A failed position query gives -1, which lies below any length and so does not count as the end.
bool CAviwindow::AtEnd() {
  if (!m_video.IsOpen()) return false;
  return m_video.GetPosition() >= m_video.GetLength();
}

// The slider takes the lowest 32 pixels; the tool bar fills the rest of kVideoControlBarHeight
// above it.
BOOL CAviwindow::CreateControlBar() {
  CRect client;
  GetClientRect(&client);
  const int bottom = client.bottom;
  if (!m_wndToolBar.CreateButtons(this, CRect(0, bottom - kVideoControlBarHeight, client.Width(), bottom - 32)))
    return FALSE;
  return m_wndSlider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS | TBS_TOP, CRect(0, bottom - 32, client.Width(), bottom), this,
                            kVideoSliderId);
}

void CAviwindow::OnPlay() {
  if (!m_video.IsOpen()) m_video.Open(m_strPath, m_hWnd, m_nControlBar, 0);
  m_video.Play(m_hWnd, FALSE, FALSE);
}

void CAviwindow::OnStop() {
  m_video.Stop();
  TakeSnapshot();
}

void CAviwindow::OnPause() {
  m_video.Pause();
  TakeSnapshot();
}

// The step leaves the video paused at the new frame, and Play resumes from whatever position the
// device then reports.
void CAviwindow::OnForward() {
  m_video.StepForward(kVideoStepFrames);
  m_video.Play(m_hWnd, FALSE, FALSE);
}

void CAviwindow::OnBackward() {
  m_video.StepBackward(kVideoStepFrames);
  m_video.Play(m_hWnd, FALSE, FALSE);
}

LRESULT CAviwindow::OnSeekTo(WPARAM position, LPARAM) {
  m_video.SeekTo(static_cast<long>(position), m_hWnd);
  m_nSeekPos = static_cast<int>(position);
  // A paused video shows the picture at the new place, not the old snapshot.
  if (m_video.IsPaused()) m_bSnapshotMade = FALSE;
  return 0;
}

LRESULT CAviwindow::OnSliderDrag(WPARAM dragging, LPARAM) {
  // While this is set, the slider timer leaves the thumb where the user holds it.
  m_bDragging = static_cast<BOOL>(dragging);
  return 0;
}

void CAviwindow::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (!show) return;  // hiding opens nothing
  // Open also refuses a video that is already open, so showing the window again does not restart
  // it.
  if (!m_video.Open(m_strPath, m_hWnd, m_nControlBar, 0)) return;
  // Has to precede Play, which starts at the device's current position: with a start of 5000 the
  // video begins five seconds in.
  OnSeekTo(static_cast<WPARAM>(m_nStartPos), 0);
  m_video.Play(m_hWnd, m_nLoop, FALSE);
  SetTimer(kEndTimer, 300, nullptr);
  GetClientRect(&m_rcClient);
  if (m_nControlBar && m_wndSlider.m_hWnd) {
    const long length = m_video.GetLength();
    // The range is in milliseconds, the device's time format, so positions and slider values need
    // no conversion.
    m_wndSlider.SetRange(0, static_cast<int>(length));
    m_nTicFreq = TicFrequency(length, m_rcClient.Width());
    m_wndSlider.SetTicFreq(m_nTicFreq);
    m_wndSlider.ShowWindow(SW_SHOW);
    SetTimer(kSliderTimer, 10, nullptr);
  }
}

void CAviwindow::OnTimer(UINT_PTR id) {
  if (id == kSliderTimer) {
    if (!m_bDragging && m_wndSlider.m_hWnd) m_wndSlider.SetPos(static_cast<int>(m_video.GetPosition()));
  } else if (id == kEndTimer) {
    // A paused video already took its snapshot when it was paused. At the end one picture is
    // enough, so the timer stops itself.
    if (!m_video.IsPaused() && AtEnd()) {
      TakeSnapshot();
      KillTimer(kEndTimer);
    }
  }
}

void CAviwindow::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  m_video.Pause();
  TakeSnapshot();  // painting a paused video needs its picture
}

void CAviwindow::OnLButtonDblClk(UINT flags, CPoint point) {
  CWnd::OnLButtonDblClk(flags, point);
  m_video.Pause();
  TakeSnapshot();
}

// Copies the video window's pixels, or this window's own when there is no video window. Only the
// area common to both surfaces is copied, without scaling. If no draw target can be had, an
// earlier snapshot and its flag stay as they were.
void CAviwindow::TakeSnapshot() {
  if (m_snapshot.Width() != m_sizeStage.cx || m_snapshot.Height() != m_sizeStage.cy)
    m_snapshot.Resize(m_sizeStage.cx, m_sizeStage.cy);
  HWND source = m_video.GetVideoWindow() ? m_video.GetVideoWindow() : m_hWnd;
  WindowDrawTarget from;
  if (!GetWindowDrawTarget(source, false, &from)) return;
  std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
  const int width = std::min(m_snapshot.Width(), from.clip.Width());
  const int height = std::min(m_snapshot.Height(), from.clip.Height());
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = from.surface->Row(from.clip.top + y) + from.clip.left;
    std::copy(row, row + width, m_snapshot.Row(y));
  }
  m_bSnapshotMade = TRUE;
}

void CAviwindow::OnPaint() {
  CRect paint;
  WindowBeginPaint(m_hWnd, &paint, nullptr, nullptr);
  // While the video plays the device draws; paused or ended, the snapshot does.
  if (m_bSnapshotMade && (m_video.IsPaused() || AtEnd())) {
    WindowDrawTarget to;
    if (GetWindowDrawTarget(m_hWnd, false, &to)) {
      std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
      const int width = std::min(m_snapshot.Width(), to.clip.Width());
      const int height = std::min(m_snapshot.Height(), to.clip.Height());
      for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = m_snapshot.Row(y);
        std::copy(row, row + width, to.surface->Row(to.clip.top + y) + to.clip.left);
      }
      to.surface->MarkDirty();
    }
  }
  // Ends the paint even when nothing was drawn, to match WindowBeginPaint.
  WindowEndPaint(m_hWnd);
}

void CAviwindow::OnDestroy() {
  CWnd::OnDestroy();
  m_video.Stop();
  m_video.Close();
  KillTimer(kEndTimer);
  // Closing the device leaves its window in place, so the handle still tells whether there is one
  // to destroy.
  if (m_video.GetVideoWindow()) {
    m_video.DestroyVideoWindow();
    if (m_wndSlider.m_hWnd) m_wndSlider.DestroyWindow();
    if (m_wndToolBar.m_hWnd) m_wndToolBar.DestroyWindow();
    KillTimer(kSliderTimer);
  }
}
