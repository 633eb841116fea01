#pragma once
// A small modeless please-wait window for long work done on the user-interface
// thread: a file-copy animation, a status line, a progress bar with its
// percentage and a Cancel button. While it is up its owner takes no input;
// every call that moves the bar first pumps the waiting window messages, so
// the program stays responsive without a second thread.
//
//   CProgressDlg progress;
//   progress.Create(exportDialog);
//   progress.SetStatus("正在生成，请稍候...");
//   for (...) { if (progress.CheckCancel()) break; work(); progress.StepIt(); }
//   // the destructor closes it and gives the owner its input back

#include "platform/ui/controls/Animate.h"
#include "platform/ui/controls/Bars.h"
#include "platform/ui/controls/Dialog.h"

constexpr UINT IDD_PROGRESS = 250;
constexpr UINT IDC_PROGDLG_PROGRESS = 1062;
constexpr UINT IDC_PROGDLG_PERCENT = 1063;
constexpr UINT IDC_PROGDLG_ANIMATE = 1064;
constexpr UINT IDC_PROGDLG_STATUS = 1065;

// Registers the window's template (done by Create when it is missing).
void RegisterProgressDialogTemplate();

class CProgressDlg : public CDialog {
 public:
  CProgressDlg();
  ~CProgressDlg() override;

  // Disables the owner (the top-level window of `parent`, or the main window)
  // when it is enabled, and shows the window. FALSE, with the owner enabled
  // again, when the window cannot be made.
  BOOL Create(CWnd* parent = nullptr);
  // Gives the owner its input back when this window took it, then closes.
  BOOL DestroyWindow() override;

  void SetStatus(LPCTSTR text);
  // Advances the bar by its step; the position before.
  int StepIt();
  // 1 once for each press of Cancel since the last call, else 0.
  BOOL CheckCancel();
  // Runs every waiting message of the thread, keys through this window first.
  void PumpMessages();

  void SetRange(int lower, int upper);
  int SetPos(int pos);
  int OffsetPos(int delta);
  int SetStep(int step);

  // The text of the percentage for a bar at `pos` of lower..upper.
  static CString PercentText(int pos, int lower, int upper);

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}

  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nStep = 10;
  CAnimateCtrl m_animate;
  CProgressCtrl m_progress;
  int m_bCancel = 0;
  int m_bParentDisabled = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void UpdatePercent(int pos);
  void PaintNow();
  bool m_quitSeen = false;
};
