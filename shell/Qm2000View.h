#pragma once
// The program's only view. It owns the screen: every mouse, timer and paint
// event of the main window arrives here and goes, by the document's mode, to
// whoever is in charge. In the menu mode that is the current menu page: the
// view draws it, tracks the buttons' pointer-over and pressed states, plays
// their cue sounds and takes the action of the button clicked.
//
// Each paint composes the whole stage off screen (the snapshot of the menu
// background into the back buffer, then one copy to the screen) and draws
// the menu buttons on top; the window never erases itself. Timer 1 redraws
// the animated buttons whose state changed.

#include <map>
#include <vector>

#include "platform/base/CString.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/DocView.h"
#include "shell/MediaPlayerHost.h"
#include "shell/QmDC.h"

class CMenuItem;
class CQm2000App;
class CQm2000Doc;

// What a mouse release returns when it hit no button.
extern const char kNoAction[];

constexpr UINT_PTR kViewTimerButtons = 1;
constexpr UINT kViewTimerButtonsMs = 160;

class CQm2000View : public CScrollView {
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
  CMediaPlayerHost& MediaHost() { return m_mediaHost; }

  // The file UM_PLAYMEDIA plays, written by its senders just before they send it.
  CString m_strMediaFile;

  // The action text of the last mouse release; kNoAction when nothing was hit.
  const CString& GetLastAction() const { return m_strLastAction; }
  // The back buffer (null before the first update).
  CQmDC* GetBackBuffer() const { return m_pBackDC; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;

  DECLARE_MESSAGE_MAP()

 private:
  // The menu page's buttons under the pointer and the mouse buttons.
  void MenuButtonDown(CDC* dc, int x, int y);
  void MenuMouseMove(CDC* dc, int x, int y);
  // The action of the pressed button released at (x, y), performed as far
  // as the view performs actions; kNoAction when there is none.
  CString MenuClick(CDC* dc, int x, int y);
  CString PerformMenuAction(CDC* dc, CString action);
  // After the page changed: the button under the pointer shows pointer-over.
  void RefreshHover(CDC* dc, int x, int y);
  // A button drawn through here remembers the state it shows.
  void DrawButton(CDC* dc, CMenuItem* button);
  // Ends the program: the buttons go, the main window closes.
  void ExitProgramFromMenu();

  CQm2000App* App() const;
  // The sign-in that opens the program; leaving it closes the main window,
  // which ends the program with 0 (the view is gone then).
  void SignIn();

  // One step of the menu history: the menu shown and its level.
  struct MenuStep {
    CString name;
    BYTE level = 0;
  };

  CBitmap m_bmpSnapshot;
  CDC m_snapshotDC;
  BOOL m_bSnapshotValid = 0;
  CBitmap m_bmpBack;
  CQmDC* m_pBackDC = nullptr;  // owned
  CGdiObject* m_pOldBackBitmap = nullptr;
  int m_bRedrawing = 0;
  UINT_PTR m_nTimer1 = 0;
  CString m_strLastAction;
  std::map<const CMenuItem*, BYTE> m_lastDrawnState;
  std::vector<MenuStep> m_history;
  CMediaPlayerHost m_mediaHost;
};

// The view while it exists, else null.
CQm2000View* QmView();
