#pragma once
// The program's only view. It owns the screen: every mouse, key, character,
// timer and paint event of the main window arrives here and goes, by the
// document's mode, to whoever is in charge (the menu performer in mode 0,
// the lessons in modes 5 to 9, nobody of its own in modes 1 to 4), and then
// in every mode to the page performer. While a script waits, what the
// learner does is marked in the script's event record.
//
// Each paint composes the whole stage off screen (the snapshot of the menu
// background into the back buffer, then the page, then one copy to the
// screen) and draws the menu buttons and the lesson screen on top; the
// window never erases itself. Timer 1 steps the animated buttons, of the
// menu page and of page objects, that are out of their rest state, and draws
// again a page's animated button whose state changed.

#include <map>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/base/Sync.h"
#include "platform/ui/DocView.h"
#include "platform/ui/UiTask.h"
#include "platform/ui/controls/DragDrop.h"
#include "runtime/ViewEvents.h"
#include "shell/MediaPlayerHost.h"
#include "shell/QmDC.h"

class CDlgTSC;
class CDlgtmp1;
class CDueWordLoader;
class CMenuItem;
class CQm2000App;
class CQm2000Doc;

constexpr UINT_PTR kViewTimerButtons = 1;
constexpr UINT kViewTimerButtonsMs = 160;
// The word-browsing lesson's timer on the view.
constexpr UINT_PTR kViewTimerBrowse = 5;
// Keys closer together than this are not taken.
constexpr DWORD kKeyRepeatMs = 800;

// A "LINK_" action as the desktop gets it: the target, and the folder the
// opener starts in (empty: the program's own).
struct LinkRequest {
  CString target;
  CString folder;
};
// Web and mail links go as they are after "LINK_" ("http" and "mailto" in
// any letter case); anything else names a file of the work folder, whose
// own folder becomes the opener's working folder.
LinkRequest ParseLinkAction(const CString& action, const CString& workDir);

class CQm2000View : public CScrollView, public CDropTargetClient {
 public:
  CQm2000View();
  ~CQm2000View() override;

  CQm2000Doc* GetDocument() const;

  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  // UM_SHOWMENUPAGE: wParam 0 enters the current menu page, 1 repaints its
  // background only.
  afx_msg LRESULT OnDoAction(WPARAM wParam, LPARAM lParam);

  // Stops whatever plays, then plays the compressed sound file `path`
  // through the hosted media player; an empty path only stops.
  void PlayMediaFile(const CString& path) { m_mediaHost.PlayMediaFile(path); }
  // UM_PLAYMEDIA: plays m_strMediaFile; 0.
  afx_msg LRESULT OnPlayMedia(WPARAM wParam, LPARAM lParam);
  // MM_MCINOTIFY: the background music goes on with another piece outside the
  // menu mode; -1 in the menu mode, else 0.
  afx_msg LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
  // UM_SELECTBOOK: runs the word-book selection dialog; 0.
  afx_msg LRESULT OnSelectBook(WPARAM wParam, LPARAM lParam);
  CMediaPlayerHost& MediaHost() { return m_mediaHost; }
  // UM_NOTEBOOK: runs the notebook screen; 0.
  afx_msg LRESULT OnNotebook(WPARAM wParam, LPARAM lParam);
  // UM_SOUNDOPTIONS, UM_GOTOPAGE (ViewPanels.cpp): the sound option screen;
  // the bookmark screen, which goes to the page chosen; 0.
  afx_msg LRESULT OnSoundOptions(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGotoPage(WPARAM wParam, LPARAM lParam);
  // UM_SHOWREMINDER (ViewReminder.cpp): runs the due-word reminder, or says
  // that the review records could not be read; 0.
  afx_msg LRESULT OnShowReminder(WPARAM wParam, LPARAM lParam);
  // The menu performer's messages (ViewMenuMessages.cpp): the scrollable
  // prompt screen closed with its answer; start the pending mode; run the
  // pending prompt screen.
  afx_msg LRESULT OnTemplateAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStartMode(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunPendingDialog(WPARAM wParam, LPARAM lParam);

  // ---- page messages (ViewMessages.cpp) ----
  afx_msg LRESULT OnRunDocument(WPARAM, LPARAM);        // UM_RUNDOCUMENT
  afx_msg LRESULT OnLoadPage(WPARAM, LPARAM);           // UM_LOADPAGE
  afx_msg LRESULT OnArmScriptWait(WPARAM, LPARAM);      // UM_ARMSCRIPTWAIT
  afx_msg LRESULT OnStepDone(WPARAM, LPARAM);           // UM_STEPDONE
  afx_msg LRESULT OnLoadQmd(WPARAM, LPARAM);            // UM_LOADQMD
  afx_msg LRESULT OnLoadPageList(WPARAM, LPARAM);       // UM_LOADPAGELIST
  afx_msg LRESULT OnPageDown(WPARAM, LPARAM);           // UM_PAGEDOWN
  afx_msg LRESULT OnPageUp(WPARAM, LPARAM);             // UM_PAGEUP
  afx_msg LRESULT OnColumnRight(WPARAM, LPARAM);        // UM_COLUMNRIGHT
  afx_msg LRESULT OnColumnLeft(WPARAM, LPARAM);         // UM_COLUMNLEFT
  afx_msg LRESULT OnReserved(WPARAM, LPARAM);           // UM_RESERVED1, UM_RESERVED2
  afx_msg LRESULT OnStopScript(WPARAM, LPARAM);         // UM_STOPSCRIPT
  afx_msg LRESULT OnCheckBlanks(WPARAM, LPARAM);        // UM_FILLERANSWER
  afx_msg LRESULT OnResumeScript(WPARAM, LPARAM);       // UM_RESUMESCRIPT
  afx_msg LRESULT OnCheckFormula(WPARAM, LPARAM);       // UM_MASKFILLERANSWER
  // ---- the timed sequence (ViewSequence.cpp) ----
  afx_msg LRESULT OnShowPlaybackPanel(WPARAM, LPARAM);  // UM_SHOWPLAYBACKPANEL
  afx_msg LRESULT OnTimelineSeek(WPARAM, LPARAM);       // UM_TIMELINESEEK
  // The playback panel, made by the first update.
  CDlgTSC* GetPlaybackPanel() const { return m_pPanel; }
  // The lessons', dialogs' and playback panel's messages, by number.
  template <UINT Message>
  afx_msg LRESULT OnLessonRequest(WPARAM wParam, LPARAM lParam) {
    return RouteLessonRequest(Message, wParam, lParam);
  }
  LRESULT RouteLessonRequest(UINT message, WPARAM wParam, LPARAM lParam);
  // The lesson messages (word selected, group and position boxes, answer
  // boxes), to the lesson that hears them (ViewLessons.cpp).
  LRESULT RouteToLesson(UINT message, WPARAM wParam, LPARAM lParam);
  // The page tasks, as the view holds them.
  CUiTask& ScriptTask() { return m_scriptTask; }
  CUiTask& AnimationTask() { return m_animTask; }

  // The file UM_PLAYMEDIA plays, written by its senders just before they send it.
  CString m_strMediaFile;

  // The action text of the last mouse release; kNoAction when nothing was hit.
  const CString& GetLastAction() const { return m_strLastAction; }
  // The back buffer (null before the first update).
  CQmDC* GetBackBuffer() const { return m_pBackDC; }
  // The scrollable prompt screen, made by the first update.
  CDlgtmp1* GetPromptScreen() const { return m_pPromptScreen; }

  // Set by the script task when it ends; created clear, reset by hand.
  CEvent m_eventScriptEnd{FALSE, TRUE};
  // 1 while the page-redraw message draws the page: a mouse release then
  // is not routed, and a key clears it.
  int m_bRedrawing = 0;

  // Drags over the view: a word dragged onto a notebook button of the
  // word-browsing lesson is copied there.
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

  // The tick of the last key taken, one for the whole program (0 at start).
  static DWORD& LastAcceptedKeyTick();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnTimer(UINT_PTR id) override;
  // After each message timer 1 is started or stopped by ButtonsNeedTimer, so
  // that an idle screen costs no wake-ups.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Private messages the view handles go to the run's log first.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  DECLARE_MESSAGE_MAP()

 private:
  // The performer in charge of the document's mode (the menu performer in a
  // lesson mode whose lesson does not exist yet); null in modes 1 to 4.
  CModeEvents* Performer() const;
  // The word-browsing lesson, which hears timer 5 and drags in every mode.
  CModeEvents* BrowseLesson() const;
  // Marks an event in the record of the waiting script: only while one
  // waits, unless `always`.
  template <typename Mark>
  void MarkScriptEvent(Mark&& mark, bool always = false);
  // Opens a "LINK_" action on the desktop.
  void OpenLink(const CString& action);
  // Timer 1's rule for an animated button (type 4) at rest: drawn again when
  // its state changed, unless disabled.
  bool StateChangedSinceDrawn(const void* key, int type, int state) const;
  // The page's buttons on timer 1: an animated one out of its rest state
  // steps a frame, as a menu button does; one at rest is drawn again when its
  // state changed.
  void RedrawPageButtons(CDC* dc);
  // Whether timer 1 has anything to do: the view is shown and an animated
  // menu or page button is not at rest and not hidden, or a page's animated
  // button changed state.
  bool ButtonsNeedTimer();
  // Whether one window of another kind than the main window covers the whole
  // box of a button's frame (a screen opened over the page): its animation
  // then waits, and goes on when the window goes and the view is painted again.
  bool IsHiddenUnderAWindow(const CRect& box);
  // Gives the menu performer the view and the scrollable prompt screen.
  void ConnectMenuPerformer();
  // Whether the view's message map takes the message.
  bool Handles(UINT message) const;

 protected:
  // Start-up after the page tasks' flags are set: the tasks, then the
  // sign-in (IDCANCEL: the learner gave up), then the due-word loader.
  // Tests replace them.
  virtual void StartPageTasks();
  virtual void StopPageTasks();
  virtual INT_PTR RunSignIn();
  virtual void StartDueWordLoader();

 private:
  // A button drawn through here remembers the state it shows.
  void DrawButton(CDC* dc, CMenuItem* button);
  void UpdateButtonTimer();
  // Ends the program: the buttons go, the main window closes.
  void ExitProgramFromMenu();

  CQm2000App* App() const;

  CBitmap m_bmpSnapshot;
  CDC m_snapshotDC;
  BOOL m_bSnapshotValid = 0;
  CBitmap m_bmpBack;
  CQmDC* m_pBackDC = nullptr;  // owned
  CGdiObject* m_pOldBackBitmap = nullptr;
  UINT_PTR m_nTimer1 = 0;
  CString m_strLastAction;
  // The state each animated button was last drawn in, by button.
  std::map<const void*, int> m_lastDrawnState;
  CMediaPlayerHost m_mediaHost;
  COleDropTarget m_dropTarget;
  CDlgtmp1* m_pPromptScreen = nullptr;  // owned
  CDlgTSC* m_pPanel = nullptr;           // owned
  // One position at a time reaches the sequence: a tick that arrives while
  // one is handled (inside a question's screen) waits, only the newest kept.
  bool m_bInTimeline = false;
  bool m_bTimelinePending = false;
  WPARAM m_nPendingPosition = 0;
  LPARAM m_nPendingTick = 0;
  void MoveSequenceTo(DWORD position, bool tick);
  void EndSequence(bool keepWindow);
  CUiTask m_scriptTask;
  CUiTask m_animTask;
  // The page row the bookmark screen keeps for this run; 0: none.
  int m_nBookmarkRow = 0;
  // The due-word loader of this sign-in; stopped and joined when the view goes.
  std::unique_ptr<CDueWordLoader> m_pLoader;
  void StopDueWordLoader();
};

// The view while it exists, else null.
CQm2000View* QmView();
