#pragma once
// The program's only view. It owns the screen: every mouse, timer and paint
// event of the main window arrives here and goes, by the document's mode, to
// whoever is in charge. In the menu mode that is the menu performer
// (COprMenu): the view draws the page and routes the mouse to it, opens the
// links it answers and ends the program on "EXIT".
//
// Each paint composes the whole stage off screen (the snapshot of the menu
// background into the back buffer, then one copy to the screen) and draws
// the menu buttons on top; the window never erases itself. Timer 1 steps the
// animated buttons that are not at rest.

#include <map>
#include <memory>

#include "platform/base/CString.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/ui/DocView.h"
#include "shell/MediaPlayerHost.h"
#include "shell/QmDC.h"

class CDlgtmp1;
class CMenuItem;
class COprMenu;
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
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

  // The menu performer's messages (ViewMenuMessages.cpp).
  afx_msg LRESULT OnTemplateAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStartMode(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunPendingDialog(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnScreenNotBuilt(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // Who receives the mouse in the current mode; null when nobody does.
  COprMenu* MenuPerformer() const;
  // Gives the performer the view and the scrollable prompt screen.
  void ConnectMenuPerformer(COprMenu& performer);
  // A "LINK_" action: a web or mail address, or a file of the work folder.
  void OpenMenuLink(const CString& action);
  // A button drawn through here remembers the state it shows.
  void DrawButton(CDC* dc, CMenuItem* button);
  // Ends the program: the buttons go, the main window closes.
  void ExitProgramFromMenu();

  CQm2000App* App() const;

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
  std::unique_ptr<CDlgtmp1> m_pScrollPrompt;
  CMediaPlayerHost m_mediaHost;
};

// The view while it exists, else null.
CQm2000View* QmView();
