#pragma once
// The playback panel of a timed sequence: a modeless prompt screen read from
// "\TSCmenu.txt" with a slider for the play position (control 112), a time
// read-out and the buttons "ACT_TSCPAUSE" and "ACT_TSCPLAY". Its clock
// (timer 3, 100 ms, measured with the tick count) sends the view the
// position as it plays; a drag of the slider, and clicks on the read-out
// while paused, post a seek. With a video the clock is checked against the
// video's position once a minute.

#include "media/video/Slid.h"
#include "runtime/Dlgtmp1.h"

class COprTS;
class CAviwindow;
class CQMTS;

constexpr UINT IDC_TSC_SLIDER = 112;
constexpr UINT_PTR kPanelClockTimer = 3;
constexpr UINT kPanelClockMs = 100;
// The sequence length that stands for "as long as its video".
constexpr int kLengthOfVideo = 6000000;

class CDlgTSC : public CDlgtmp1 {
 public:
  // `performer` gives the current sequence and starts its video.
  CDlgTSC(CEngineApp* app, CWnd* view, COprTS* performer);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Starts the clock for the performer's sequence.
  void StartTracking();
  // Stops the clock; unless `keepSettings` the sequence's settings are read
  // again; the sequence's video window ends.
  void StopTracking(bool keepSettings);
  // "MM:SS mmm", hours dropped.
  static CString FormatPlayTime(DWORD ms);

  // The slider's messages: the thumb held (1) or let go (0); the position
  // where it was let go.
  LRESULT OnSliderDrag(WPARAM dragging, LPARAM);
  LRESULT OnSliderPos(WPARAM position, LPARAM);
  // One step of the clock (timer 3).
  void ClockStep();
  // A click on the read-out while paused steps the position: left adds,
  // right takes away, a second on the seconds and 100 ms on the milliseconds.
  void StepByReadout(CPoint point, bool left);
  // The pause and play buttons.
  void Pause();
  void Resume();
  // Whether the window is up (it was made and its start did not fail).
  bool IsOpen() const;

  CSlid2 m_slider;
  DWORD m_nCurrentMs = 0;
  DWORD m_nMaxMs = 0;
  int m_bTracking = 0;
  int m_bDragging = 0;
  DWORD m_dwLastTick = 0;
  DWORD m_dwNowTick = 0;
  DWORD m_nElapsedMs = 0;
  CRect m_rectTime{159, 45, 244, 68};
  // Panel time in steps of 100 ms, back to 0 at a minute: its zero is the
  // once-a-minute check against the video.
  static int s_nMinuteCounter;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnPaint() override;
  void OnDestroy() override;

 private:
  CQMTS* Sequence() const;
  // The sequence's open player window, or null (a sequence without video,
  // a video that could not be opened, or one whose length is unknown).
  CAviwindow* Player() const;
  void DrawReadout(DWORD ms);
  void SetSliderPos(DWORD ms);
  void Seek(DWORD position);
  void TellView(DWORD ms, bool tick);

  COprTS* m_pPerformer = nullptr;
  bool m_bOpened = false;
  bool m_bClock = false;
  bool m_bVideo = false;
};
