// The view's side of a timed sequence: the page walk asks for the playback
// panel (UM_SHOWPLAYBACKPANEL), and the panel's clock and seeks move the
// sequence (UM_TIMELINESEEK).

#include "engine/EngineMessages.h"
#include "engine/MediaObjects.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "runtime/DlgTSC.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

namespace {

// Where the panel stands on the main window, and the numbers the panel's
// own size replaces.
constexpr int kPanelX = 146;
constexpr int kPanelY = 378;
constexpr int kPanelRight = 389;
constexpr int kPanelBottom = 450;

CString Number(DWORD n) {
  CString text;
  text.Format("%lu", static_cast<unsigned long>(n));
  return text;
}

}  // namespace

LRESULT CQm2000View::OnShowPlaybackPanel(WPARAM, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  CQm2000App* app = App();
  if (!doc || !app || !m_pPanel || !doc->m_oprTS.Sequence()) return 0;
  // A panel still up from an earlier sequence goes first.
  if (m_pPanel->GetSafeHwnd()) EndSequence(false);
  CDlgTSC& panel = *m_pPanel;
  panel.m_strFolder = app->m_strProgramDir;
  panel.m_strPromptFile = app->m_strProgramDir + "\\TSCmenu.txt";
  panel.m_nOffsetX = kPanelX;
  panel.m_nOffsetY = kPanelY;
  panel.m_nRight = kPanelRight;
  panel.m_nBottom = kPanelBottom;
  panel.m_nScrollBars = 0;
  panel.m_nLineStep = 0;
  panel.m_rectScroll.right = panel.m_rectScroll.bottom = 0;
  panel.CreateModeless();
  panel.StartTracking();
  EventLog::Write("sequence", {"start", Number(panel.m_nCurrentMs).view(), Number(panel.m_nMaxMs).view()});
  return 0;
}

void CQm2000View::EndSequence(bool keepWindow) {
  if (!m_pPanel) return;
  // The clock stops and the video pauses; unless the last picture is to
  // stay, the panel closes and the sequence's window ends.
  m_pPanel->Pause();
  if (keepWindow) return;
  m_pPanel->StopTracking(false);
  if (m_pPanel->GetSafeHwnd()) m_pPanel->DestroyWindow();
}

void CQm2000View::MoveSequenceTo(DWORD position, bool tick) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return;
  COprTS& performer = doc->m_oprTS;
  CQMTS* sequence = performer.Sequence();
  if (!sequence) {
    // The page went while the clock ran.
    EndSequence(false);
    return;
  }
  CClientDC dc(this);
  performer.ShowAt(position);
  if (!tick) {
    performer.CatchUpEffects(position, &dc, m_pPanel && m_pPanel->m_bTracking);
    Invalidate(FALSE);
    UpdateWindow();
    // The repaint may have asked a question that let the learner leave.
    if (!performer.Sequence()) {
      EndSequence(false);
      return;
    }
    performer.RestartFrom(position == 0 ? 0 : position - 1);
    EventLog::Write("sequence", {"seek", Number(position).view()});
  }
  performer.PlayTo(position, &dc);
  // A question's screen may have let the learner leave the page.
  sequence = performer.Sequence();
  if (!sequence) {
    EndSequence(false);
    return;
  }
  if (!tick || !m_pPanel || position < m_pPanel->m_nMaxMs) return;
  EventLog::Write("sequence", {"end", Number(position).view()});
  EndSequence(sequence->m_bEndShow != 0);
  // The page's walk goes on after the sequence once it has played.
  PostMessage(UM_STEPDONE, 0, 0);
}

LRESULT CQm2000View::OnTimelineSeek(WPARAM wParam, LPARAM lParam) {
  if (m_bInTimeline) {
    m_bTimelinePending = true;
    m_nPendingPosition = wParam;
    m_nPendingTick = lParam;
    return 0;
  }
  m_bInTimeline = true;
  MoveSequenceTo(static_cast<DWORD>(wParam), lParam != 0);
  while (m_bTimelinePending) {
    m_bTimelinePending = false;
    MoveSequenceTo(static_cast<DWORD>(m_nPendingPosition), m_nPendingTick != 0);
  }
  m_bInTimeline = false;
  return 0;
}
