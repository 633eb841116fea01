#pragma once
// The player window of page videos: plays its file as soon as it is shown,
// keeps a slider on the play position, takes commands from its tool bar,
// and keeps a snapshot of the last picture to repaint itself while the video
// is paused or has ended.

#include "media/video/QMAviVideo.h"
#include "media/video/Slid.h"
#include "media/video/VideoToolBar.h"
#include "platform/gdi/Surface.h"

// Tool bar commands.
constexpr UINT ID_VIDEO_PLAY = 32771;
constexpr UINT ID_VIDEO_STOP = 32772;
constexpr UINT ID_VIDEO_PAUSE = 32773;
constexpr UINT ID_VIDEO_FORWARD = 32774;
constexpr UINT ID_VIDEO_BACKWARD = 32775;

constexpr UINT_PTR kSliderTimer = 1;   // 10 ms
constexpr UINT_PTR kEndTimer = 2;      // 300 ms
constexpr int kVideoStepFrames = 20;
constexpr UINT kVideoSliderId = 111;

class CAviwindow : public CWnd {
 public:
  CAviwindow();
  ~CAviwindow() override;

  // Filled by the video object before the window is shown.
  CString m_strPath;
  int m_nControlBar = 0;  // 1: the bottom 62 pixels hold the tool bar and the slider
  int m_nLoop = 0;
  int m_nStartPos = 0;
  CSize m_sizeStage{800, 600};

  // The tool bar and the slider in the bottom 62 pixels (what the video
  // object makes before it shows the window); the slider stays hidden until
  // the video plays.
  BOOL CreateControlBar();

  CQMAviVideo& Video() { return m_video; }
  CVideoToolBar& ToolBar() { return m_wndToolBar; }
  CSlid& Slider() { return m_wndSlider; }
  int GetSeekPos() const { return m_nSeekPos; }
  BOOL IsDragging() const { return m_bDragging; }
  BOOL HasSnapshot() const { return m_bSnapshotMade; }
  const Surface& Snapshot() const { return m_snapshot; }

  int GetTicFreq() const { return m_nTicFreq; }

  afx_msg void OnPlay();
  afx_msg void OnStop();
  afx_msg void OnPause();
  afx_msg void OnForward();
  afx_msg void OnBackward();
  afx_msg LRESULT OnSeekTo(WPARAM position, LPARAM);
  afx_msg LRESULT OnSliderDrag(WPARAM dragging, LPARAM);
  void TakeSnapshot();

  // length / ((client width / 100) × 10 + 10), integer division.
  static int TicFrequency(long length, int clientWidth);

 protected:
  void OnShowWindow(BOOL show, UINT status) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnPaint() override;
  void OnDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  bool AtEnd();

  CVideoToolBar m_wndToolBar;
  CSlid m_wndSlider;
  CRect m_rcClient;
  CQMAviVideo m_video;
  int m_nSeekPos = 100;
  BOOL m_bDragging = FALSE;
  BOOL m_bSnapshotMade = FALSE;
  Surface m_snapshot;
  int m_nTicFreq = 0;
};
