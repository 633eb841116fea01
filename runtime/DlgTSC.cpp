/*
 * Drives a panel that plays a timed sequence: a clock in milliseconds moves the slider and the
 * read-out and reports each position to the view. StartTracking reads the sequence's settings,
 * starts its video if it has one, sets the slider's range and starts the timer; each tick then
 * runs ClockStep. Slider and read-out input both end in Seek, which moves the video, the clock,
 * the view and the read-out together. m_nCurrentMs is the position they share, m_bTracking says
 * whether it advances, and m_bClock whether a timer is set. The window has to be open before
 * StartTracking, or the video is played without a clock.
 */
#include "runtime/DlgTSC.h"

#include <algorithm>

#include "engine/MediaObjects.h"
#include "media/video/Aviwindow.h"
#include "platform/base/Clock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "runtime/OprTS.h"

namespace {

constexpr COLORREF kReadoutBack = RGB(0, 64, 128);
constexpr COLORREF kReadoutText = RGB(128, 255, 255);
// The slider's place on the panel.
const CRect kSliderRect(42, 0, 286, 32);

}  // namespace

int CDlgTSC::s_nMinuteCounter = 0;

CDlgTSC::CDlgTSC(CEngineApp* app, CWnd* view, COprTS* performer) : CDlgtmp1(app, view), m_pPerformer(performer) {
  m_bEditShown = 0;
  m_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

// The fields have fixed places: minutes at 0, seconds at 3, milliseconds at 6. The format pads
// with spaces, which are then overwritten by zeros. 3725042 ms is 1 hour, 2 minutes, 5 seconds and
// 42 ms: " 2: 5  42" becomes "02:05 042".
CString CDlgTSC::FormatPlayTime(DWORD ms) {
  const DWORD millis = ms % 1000;
  const DWORD seconds = ms / 1000;
  const DWORD hours = seconds / 3600;
  const DWORD minutes = (seconds - hours * 3600) / 60;
  CString text;
  text.Format("%2d:%2d %3d", static_cast<int>(minutes), static_cast<int>(seconds % 60), static_cast<int>(millis));
  if (minutes < 10) text.SetAt(0, '0');
  if (seconds % 60 < 10) text.SetAt(3, '0');
  if (millis < 100) text.SetAt(6, '0');
  if (millis < 10) text.SetAt(7, '0');
  return text;
}

// Asked of the performer on each use and not kept, since the current sequence can change while the
// panel stays up.
CQMTS* CDlgTSC::Sequence() const { return m_pPerformer ? m_pPerformer->Sequence() : nullptr; }

CAviwindow* CDlgTSC::Player() const {
  CQMTS* sequence = Sequence();
  if (!m_bVideo || !sequence || !sequence->m_pPlayer || !sequence->m_pPlayer->GetSafeHwnd()) return nullptr;
  return sequence->m_pPlayer.get();
}

bool CDlgTSC::IsOpen() const { return m_bOpened && GetSafeHwnd() != nullptr; }

BOOL CDlgTSC::OnInitDialog() {
  // Stays false through every early return below, so that IsOpen answers no for a panel whose
  // start failed.
  m_bOpened = false;
  CDlgtmp1::OnInitDialog();
  if (!m_menu.m_bLoaded) return FALSE;  // the menu file was missing: said and ended
  // The panel has no scroll ranges: the slider's reports to its parent would
  // otherwise scroll the picture and shift the buttons' hit areas.
  m_nMaxScrollX = m_nMaxScrollY = 0;
  m_nScrollX = m_nScrollY = 0;
  // The picture the menu page read is the panel's background; the window
  // takes its whole size.
  const CSize picture = m_menu.GetDimensions();
  if (picture.cx <= 0 || picture.cy <= 0) {
    CString text;
    text.Format("文件%s不能打开.", m_menu.m_strBackBmp.GetString());
    AfxMessageBox(text);
    EndDialog(2);
    return FALSE;
  }
  const CRect main = MainWindowRect();
  SetWindowPos(nullptr, main.left + m_nOffsetX, main.top + m_nOffsetY, picture.cx, picture.cy,
               SWP_NOZORDER | SWP_SHOWWINDOW);
  ShowScrollBar(SB_BOTH, FALSE);
  m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_TOP, kSliderRect, this, IDC_TSC_SLIDER);
  m_slider.MoveWindow(kSliderRect, TRUE);
  // Set last, when the slider exists: StartTracking takes an open panel as one whose controls can
  // be used.
  m_bOpened = true;
  return TRUE;
}

void CDlgTSC::StartTracking() {
  CQMTS* sequence = Sequence();
  if (!sequence) return;
  // Without the panel's window there is no clock to run; a sequence with a
  // video still plays it, from its start.
  if (!IsOpen()) {
    sequence->ParseSettings();
    if (sequence->m_bHasVideo && m_pPerformer->StartSequence() == 0 && sequence->m_pPlayer) {
      sequence->m_pPlayer->m_nStartPos = std::max(0, sequence->m_nSf);
      sequence->m_pPlayer->ShowWindow(SW_SHOW);
    }
    return;
  }
  CRect client;
  GetClientRect(&client);
  // The settings come first: the start position, the kept length and the video flag used below are
  // read from the sequence after this.
  sequence->ParseSettings();
  const DWORD start = static_cast<DWORD>(std::max(0, sequence->m_nSf));
  // Cleared so that Player gives null until this sequence's video has reported a length; a value
  // left from the previous sequence would pass for it.
  m_bVideo = false;
  m_nMaxMs = static_cast<DWORD>(std::max(0, sequence->m_nKept));
  if (sequence->m_bHasVideo && m_pPerformer->StartSequence() == 0 && sequence->m_pPlayer) {
    sequence->m_pPlayer->m_nStartPos = static_cast<int>(start);
    sequence->m_pPlayer->ShowWindow(SW_SHOW);
    const long length = sequence->m_pPlayer->Video().GetLength();
    // A video whose length is unknown counts as none.
    m_bVideo = length > 0;
    if (m_bVideo && sequence->m_nKept == kLengthOfVideo) m_nMaxMs = static_cast<DWORD>(length);
  }
  // Every sequence starts at its own start position, with a fresh minute.
  m_nCurrentMs = start;
  s_nMinuteCounter = 0;
  m_bTracking = 1;
  m_bDragging = 0;
  // The end is never put below the start: a start of 5000 with a length of 3000 gives the range
  // 5000 to 5000.
  m_slider.SetRange(static_cast<int>(start), static_cast<int>(std::max(m_nMaxMs, start)), FALSE);
  // A wider panel gets more ticks. A client width of 480 gives (4 + 1) * 10 = 50, so 60000 ms has
  // a tick each 1200 ms. The added 1 keeps the divisor from being zero on a narrow window.
  m_slider.SetTicFreq(static_cast<int>(m_nMaxMs / static_cast<DWORD>((client.Width() / 100 + 1) * 10)));
  SetSliderPos(m_nCurrentMs);
  m_slider.ShowWindow(SW_SHOW);
  m_bClock = SetTimer(kPanelClockTimer, kPanelClockMs, nullptr) != 0;
  // Taken after the video was opened, so that the time spent on opening it does not count as
  // played.
  m_dwLastTick = GetTickCount();
  DrawReadout(m_nCurrentMs);
}

void CDlgTSC::StopTracking(bool keepSettings) {
  // Cleared before anything else: the view may call this from inside ClockStep's send, and
  // ClockStep then leaves without advancing.
  m_bTracking = 0;
  if (m_bClock && GetSafeHwnd()) KillTimer(kPanelClockTimer);
  m_bClock = false;
  CQMTS* sequence = Sequence();
  if (!sequence) return;
  if (!keepSettings) sequence->ParseSettings();
  sequence->CloseWindow();
}

void CDlgTSC::SetSliderPos(DWORD ms) {
  if (!m_slider.GetSafeHwnd()) return;
  // The clock may stand below the range's start.
  m_slider.SetPos(std::clamp(static_cast<int>(ms), m_slider.GetRangeMin(), m_slider.GetRangeMax()));
}

// A tick is sent, so the view has dealt with the position before the clock goes on. A seek is
// posted, so the input handler returns first. The last parameter, 1 or 0, tells the view which it
// was.
void CDlgTSC::TellView(DWORD ms, bool tick) {
  if (!m_pView || !m_pView->GetSafeHwnd()) return;
  if (tick)
    m_pView->SendMessage(UM_TIMELINESEEK, ms, 1);
  else
    m_pView->PostMessage(UM_TIMELINESEEK, ms, 0);
}

void CDlgTSC::ClockStep() {
  // Counts steps, not measured time: after StartTracking the 600th step reaches 60000, falls to 0
  // and brings the check below.
  s_nMinuteCounter += 100;
  if (s_nMinuteCounter >= 60000) s_nMinuteCounter = 0;
  if (!m_bTracking) return;
  m_dwNowTick = GetTickCount();
  // Unsigned arithmetic stays right when the tick count wraps: from 0xFFFFFFF0 to 0x54 is still
  // 100 ms.
  m_nElapsedMs = m_dwNowTick - m_dwLastTick;
  m_dwLastTick = m_dwNowTick;
  CQMTS* sequence = Sequence();
  // Whichever is behind is brought forward. A clock behind a video at 61237 jumps to 61230; a
  // video behind the clock is moved to the clock's position.
  if (s_nMinuteCounter == 0) {
    if (CAviwindow* player = Player()) {
      // A video that cannot tell its position is not compared.
      const long reference = player->Video().GetPosition();
      if (reference >= 0 && m_nCurrentMs < static_cast<DWORD>(reference))
        m_nCurrentMs = static_cast<DWORD>(reference) / 10 * 10;
      else if (reference >= 0 && m_nCurrentMs > static_cast<DWORD>(reference))
        player->Video().SetPosition(static_cast<long>(m_nCurrentMs));
    }
  }
  // While the thumb is held the slider is left to the user, but the clock runs on and the view
  // still hears of it.
  if (!m_bDragging) {
    if (m_nCurrentMs >= m_nMaxMs) {
      SetSliderPos(m_nMaxMs);
      if ((!sequence || sequence->m_nKept != kLengthOfVideo) && m_bClock) {
        KillTimer(kPanelClockTimer);
        m_bClock = false;
      }
    } else {
      SetSliderPos(m_nCurrentMs);
    }
  }
  // The view may end the sequence, and destroy this window, inside the send.
  const HWND self = m_hWnd;
  TellView(m_nCurrentMs, true);
  if (!::IsWindow(self) || !IsOpen()) return;
  DrawReadout(m_nCurrentMs);
  // Tested again because the view may have stopped the sequence during the send while leaving the
  // window up.
  if (!m_bTracking) return;
  // Added after the send, in whole tens: 157 ms elapsed adds 150.
  m_nCurrentMs += m_nElapsedMs / 10 * 10;
}

LRESULT CDlgTSC::OnSliderDrag(WPARAM dragging, LPARAM) {
  m_bDragging = static_cast<int>(dragging);
  return 0;
}

// Does not touch the slider: both callers come here with the thumb already in place.
void CDlgTSC::Seek(DWORD position) {
  if (CAviwindow* player = Player()) player->OnSeekTo(position, 0);
  m_nCurrentMs = position;
  TellView(m_nCurrentMs, false);
  DrawReadout(m_nCurrentMs);
}

LRESULT CDlgTSC::OnSliderPos(WPARAM position, LPARAM) {
  Seek(static_cast<DWORD>(position) / 100 * 100);
  return 0;
}

// With the rectangle's left at 159, x from 169 to 208 steps seconds and 210 to 258 steps 100 ms.
// The rest of the accepted strip gives a step of 0, which still applies the slider's position.
void CDlgTSC::StepByReadout(CPoint point, bool left) {
  if (m_bTracking) return;
  const int x0 = m_rectTime.left;
  if (point.x < x0 + 10 || point.x >= x0 + 150 || point.y < m_rectTime.top || point.y > m_rectTime.bottom + 5) return;
  int step = 0;
  if (point.x < x0 + 50)
    step = 1000;
  else if (point.x >= x0 + 51 && point.x < x0 + 100)
    step = 100;
  // Signed, so that a step below the start can be seen and clamped: 400 less 1000 is -600, which
  // becomes 0.
  long long wanted = m_slider.GetSafeHwnd() ? m_slider.GetPos() : static_cast<long long>(m_nCurrentMs);
  wanted += left ? step : -step;
  wanted = std::clamp<long long>(wanted, 0, m_nMaxMs);
  SetSliderPos(static_cast<DWORD>(wanted));
  // With a video the position is applied as a released thumb's, to the
  // tenth of a second. Without one the clock moves with the slider, or the
  // next step would put the slider back.
  Seek(m_bVideo ? static_cast<DWORD>(wanted) / 100 * 100 : static_cast<DWORD>(wanted));
}

void CDlgTSC::Pause() {
  m_bTracking = 0;
  if (CAviwindow* player = Player()) player->OnPause();
  if (m_bClock) KillTimer(kPanelClockTimer);
  m_bClock = false;
}

void CDlgTSC::Resume() {
  m_bTracking = 1;
  if (CAviwindow* player = Player()) player->Video().Play(player->m_hWnd, FALSE, FALSE);
  m_bClock = SetTimer(kPanelClockTimer, kPanelClockMs, nullptr) != 0;
  // Without a fresh tick the first step would add the whole length of the pause to the position.
  m_dwLastTick = GetTickCount();
}

void CDlgTSC::DrawReadout(DWORD ms) {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  // The rectangle is filled rather than blanked with spaces, so that the
  // previous time goes whatever the font's widths.
  CBrush back(kReadoutBack);
  dc.FillRect(&m_rectTime, &back);
  CFont font;
  font.CreateFont(-13, 8, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Fixedsys");
  CFont* old = dc.SelectObject(&font);
  dc.SetBkColor(kReadoutBack);
  dc.SetTextColor(kReadoutText);
  dc.SetBkMode(OPAQUE);
  dc.TextOut(m_rectTime.left + 10, m_rectTime.top, FormatPlayTime(ms));
  // The font is destroyed before the device context, as locals go in reverse order, so it must be
  // out of the context by then.
  dc.SelectObject(old);
}

LRESULT CDlgTSC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_SLIDERDRAG) return OnSliderDrag(wParam, lParam);
  if (message == UM_SLIDERPOS) return OnSliderPos(wParam, lParam);
  return CDlgtmp1::WindowProc(message, wParam, lParam);
}

// Timer 3 is the panel's own; 1 and 2 belong to the base class, which gets the other ids.
void CDlgTSC::OnTimer(UINT_PTR id) {
  if (id == kPanelClockTimer) {
    ClockStep();
    return;
  }
  CDlgtmp1::OnTimer(id);
}

void CDlgTSC::OnLButtonDown(UINT flags, CPoint point) {
  CDlgtmp1::OnLButtonDown(flags, point);
  StepByReadout(point, true);
}

void CDlgTSC::OnLButtonUp(UINT flags, CPoint point) {
  // The base handler leaves a button's "ACT_" keyword here. Emptied first, so that a keyword found
  // afterwards comes from this release.
  m_strExitAnswer.Empty();
  CDlgtmp1::OnLButtonUp(flags, point);
  if (m_strExitAnswer == "ACT_TSCPAUSE") {
    Pause();
    EventLog::Write("sequence", {"pause", EventLog::Number(m_nCurrentMs)});
  }
  if (m_strExitAnswer == "ACT_TSCPLAY") {
    Resume();
    EventLog::Write("sequence", {"resume", EventLog::Number(m_nCurrentMs)});
  }
  m_strExitAnswer.Empty();
}

void CDlgTSC::OnRButtonDown(UINT flags, CPoint point) {
  StepByReadout(point, false);
  CDlgtmp1::OnRButtonDown(flags, point);
}

void CDlgTSC::OnPaint() {
  CPaintDC dc(this);
  if (m_menu.m_bLoaded) m_menu.DrawBackground(&dc, "", m_menu.m_nBackX, m_menu.m_nBackY, 0);
  // Drawn after the background, which would otherwise cover it.
  DrawReadout(m_nCurrentMs);
}

void CDlgTSC::OnDestroy() {
  CDlgtmp1::OnDestroy();
  if (m_bClock) KillTimer(kPanelClockTimer);
  m_bClock = false;
  m_bTracking = 0;
  m_bOpened = false;
  if (m_slider.GetSafeHwnd()) m_slider.DestroyWindow();
}
