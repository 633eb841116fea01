#pragma once
// The popup page window: a child window that shows a popup object's own
// courseware page inside the main view or inside another popup. It keeps a
// page document of its own (page store, action store, idle script, event
// record and flags), so its page walk, its script task and its fill-ins are
// the main page's, addressed to this window. Its page is read before the
// window is made; the first draw runs from UM_STEPDONE, outside the paint
// handler, so that a choice or a nested popup met on the way runs once.
//
// The popup object's settings feed it so: frame style (field 7) the border
// and the background colour, field 8 and 9 the horizontal and vertical
// scroll maxima, fields 10 to 13 the clip rectangle, field 14 the speed,
// fields 15 and 16 the line steps across and down, fields 17 and 18 the
// page steps across and down, field 19 the scroll style, field 20 the
// no-picture flag.

#include <functional>
#include <map>
#include <vector>

#include "engine/PageDocument.h"
#include "engine/PopupWindow.h"
#include "media/Dib.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/UiTask.h"
#include "platform/ui/Wnd.h"
#include "runtime/OprSite.h"

class CEngineApp;

// The window title a popup is recognised by (a CALL: run in it goes to its
// parent).
inline constexpr char kPopupTitle[] = "Overlapped";
// Enter is taken at most once in this time, over every popup of the program.
constexpr DWORD kPopupEnterGuardMs = 200;

// What the popup's settings say, read from the object.
struct PopupSettings {
  int frameStyle = 0;
  int scrollStyle = 0;
  int noPicture = 0;
  int speed = 5;
  CSize lineStep{6, 6};
  CSize pageStep{0, 0};
  CSize scrollMax{0, 0};
  CRect clip;

  static PopupSettings Of(const CQMPopwnd& object);
};

// Plays (UM_VIDEOPLAY), closes (UM_VIDEOCLOSE) or pauses (UM_VIDEOPAUSE) the
// clip of a popup page window; nothing without one.
void PopupMediaRequest(CPopupWindow* popup, UINT message);

class CPopwnd : public CWnd, public CPopupWindow {
 public:
  // `setVariable` sets a variable of the program's table (a fill-in's "$$"
  // answer); `defineVariable` declares a page's variable object; `links`
  // are the application's members the page performer uses.
  CPopwnd(CEngineApp* app, std::function<void(CQMvar&)> defineVariable,
          std::function<void(const CString&, const CString&)> setVariable, PageSiteLinks links = {});
  ~CPopwnd() override;

  // Reads the object's page, then makes the window, a child of the window
  // `dc` draws on, at the object's corner in the device units of `dc`. False
  // when the page cannot be read or the window cannot be made.
  bool Open(CQMPopwnd& object, DWORD style, DWORD exStyle, CDC* dc);

  // The maker a page document opens its popups with.
  static std::function<CPopupWindow*(CQMPopwnd&, DWORD, DWORD, CDC*)> Maker(
      CEngineApp* app, std::function<void(CQMvar&)> defineVariable,
      std::function<void(const CString&, const CString&)> setVariable, PageSiteLinks links = {});

  // The clip (a narration the page scrolls with): opened by name, the one
  // held before closed first whether it plays or not; played from its
  // position; paused; closed. Open is false when no device takes the file.
  bool OpenClip(const CString& path);
  void PlayClip();
  void PauseClip();
  void CloseClip();
  bool ClipOpen() const { return m_nClip != 0; }
  bool ClipPlaying() const { return m_bClipPlaying; }
  // The clip's device, 0 while none is open.
  UINT ClipDevice() const { return m_nClip; }

  // The popup opened last from this popup's page, or null.
  CPopwnd* Nested() const;

  // The scroll position: the page's logical point at the client's top-left.
  CPoint ScrollPosition() const { return m_ptScroll; }
  // Scrolls to a position, within the scroll maxima, and repaints.
  void ScrollTo(CPoint position);

  CPageDocument m_page;
  PopupSettings m_settings;
  // The word row a press on the popup drags ("WordDrop" + row, as CF_TEXT),
  // when the button is still down 250 ms after the press; -1 drags nothing.
  int m_nDragRow = -1;
  // Makes the buttons and boxes of the popup's page answer the mouse and keys.
  COprSite m_oprSite;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnTimer(UINT_PTR id) override;
  // After each message: the timers follow what it changed.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  // No right-button handler: a right press on a popup moves no script on.
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

  afx_msg LRESULT OnRunDocument(WPARAM, LPARAM);
  afx_msg LRESULT OnLoadPage(WPARAM, LPARAM);
  afx_msg LRESULT OnArmScriptWait(WPARAM, LPARAM);
  afx_msg LRESULT OnStepDone(WPARAM, LPARAM);
  afx_msg LRESULT OnFillerAnswer(WPARAM, LPARAM);
  afx_msg LRESULT OnResumeScript(WPARAM, LPARAM);
  afx_msg LRESULT OnFormulaAnswer(WPARAM, LPARAM);
  afx_msg LRESULT OnNestedPlay(WPARAM, LPARAM);
  afx_msg LRESULT OnNestedClose(WPARAM, LPARAM);
  afx_msg LRESULT OnNestedPause(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Sets the event flags of the script the popup's page waits on.
  template <typename Mark>
  void MarkScriptEvent(Mark mark);
  // A client device context and point in the page's logical units (the
  // scroll position is the window origin).
  CPoint PagePoint(CPoint client) const { return client + m_ptScroll; }
  // Clicks on a popup that scrolls by itself reach its parent too.
  void PassToParent(UINT message, UINT flags, CPoint point);
  // Drags the word row after a press that was held.
  void DragWordRow();
  // Repaints what a scroll moved: the clip rectangle alone when there is one.
  void RepaintScrolled(bool whole);
  // Draws the menu page's picture into the back buffer, under the page.
  void DrawGround();
  // Timer 1: repaints the page when one of its buttons changed its state.
  void RedrawChangedButtons();
  // The buttons of the page that timer 1 looks after: a sound's and a
  // video's button and the page buttons (not a link's) that can be pressed.
  std::vector<const CQMButton*> WatchedButtons();
  // Whether a watched button's state differs from the one last looked at;
  // a button not seen before is taken as it is.
  bool ButtonStateChanged();
  // Whether the scroll timer's step would move the page now.
  bool ScrollMoves() const;
  // Sets or kills each timer by whether it has work: none while the popup
  // or a window it lies in is hidden, the button timer while a button
  // changed, the scroll timer while the page scrolls by itself or follows a
  // playing clip, the animation timer while an effect or animation of the
  // page runs. SetTimersFor takes whether the popup is shown.
  void UpdateTimers();
  void SetTimersFor(bool shown);
  void SetTimerWhile(UINT_PTR id, UINT periodMs, bool needed, bool& running);

  static constexpr UINT_PTR kButtonTimer = 1;
  static constexpr UINT kButtonTimerMs = 160;
  static constexpr UINT_PTR kScrollTimer = 2;
  static constexpr UINT_PTR kAnimationTimer = 3;
  static constexpr UINT kAnimationTimerMs = 100;
  static constexpr UINT_PTR kDragTimer = 4;
  // The scroll timer's step: styles 4 to 11 by themselves, 12 to 15 with the clip.
  void ScrollByTimer();
  // A scroll by the learner moves the clip of styles 12 to 15 with it.
  void SeekClipTo(int position, int maximum);
  // The clip's length or position (MCI_STATUS_LENGTH, MCI_STATUS_POSITION)
  // in milliseconds; 0 without a clip or an answer.
  long ClipStatus(DWORD item) const;
  // One scroll bar's new position after a scroll code.
  int ScrollStep(UINT code, UINT pos, int current, int line, int page, int max) const;

  CEngineApp* m_pApp = nullptr;  // not owned
  std::function<void(const CString&, const CString&)> m_setVariable;
  CUiTask m_scriptTask;
  CDC m_backDC;
  CBitmap m_backBitmap;
  CSize m_backSize;
  CPoint m_ptScroll{0, 0};
  CDib m_dibBack;  // the picture the page stands on, unless the no-picture flag is set
  std::map<const void*, int> m_buttonStates;  // each button's state when last looked at
  bool m_bButtonTimer = false;
  bool m_bScrollTimer = false;
  bool m_bAnimationTimer = false;
  bool m_bPressHeld = false;  // the left button is down since a press on the popup
  UINT m_nClip = 0;
  bool m_bClipPlaying = false;
  long m_nClipLength = 0;
  long m_nStopValue = 0;  // the number after "_" in the clip's file name: its span
  // The page-scope variables this popup's page defined (a name the table
  // already held is not the page's).
  std::vector<CString> m_ownVariables;
};
