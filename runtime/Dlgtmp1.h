#pragma once
// The scrollable prompt screen: made once by the view and shown modeless for
// each screen the menu actions ask for. Its picture can be larger than its
// window; scroll bars and the scroll buttons ("MM_HSCROLL..." and
// "MM_VSCROLL...") move it, and resting the pointer on a scroll button keeps
// scrolling. Closing it reports to the view, which reads m_strExitAnswer.

#include <vector>

#include "media/PrivateMessages.h"
#include "runtime/Dlgtmp.h"

class CDlgtmp1 : public CDlgtmp {
 public:
  explicit CDlgtmp1(CEngineApp* app, CWnd* view = nullptr);

  // Empties the answer and creates the window, without a parent.
  BOOL CreateModeless();
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void DoDataExchange(CDataExchange*) override {}
  void ScrollByCommand(const CString& command);

  CWnd* m_pView = nullptr;
  short m_nLineStep = 0;
  short m_nScrollBars = 0;
  short m_nRight = 0;
  short m_nBottom = 0;
  CRect m_rectScroll;
  CString m_strExitAnswer;
  short m_nScrollX = 0;
  short m_nScrollY = 0;
  short m_nMaxScrollX = 0;
  short m_nMaxScrollY = 0;
  short m_nPageX = 0;
  short m_nPageY = 0;
  BOOL m_bFirstPaint = 0;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RedrawButton(CMenuItem* button) override;
  // A press on a chosen answer only unchecks it here.
  void OnChoiceUnchecked(CMenuItem&) override {}

  CPoint ToContent(CPoint point) const { return CPoint(point.x + m_nScrollX, point.y + m_nScrollY); }
  // One axis: the new position for a scroll request, then the move.
  void Scroll(bool horizontal, UINT code, UINT pos);
  // The scroll commands of the scroll buttons under the cursor, group by group.
  std::vector<CString> ScrollCommandsUnderCursor(int group);
  // Each timer runs only while it has something to do: timer 1 while an
  // animated button is away from its rest, timer 2 while the cursor rests on
  // a scroll button. Checked after every message of the screen.
  void UpdateTimers();
  bool m_bButtonTimer = false;
  bool m_bScrollTimer = false;
};

// Whether a keyword names a scroll button.
bool IsScrollKeyword(const CString& keyword);
