#pragma once
// The menu performer: it makes the menu page on screen behave. The view hands
// it the mouse events of the menu mode; it turns them into button states and
// cue sounds, performs the action of the button clicked (another menu of the
// file, "RETURN", "EXIT", a loaded menu file, a prompt screen, a lesson, a
// view command) and keeps the history that "RETURN", "EXIT" and "QMTLEXIT"
// go back along. The lessons derive from it.

#include <functional>
#include <memory>
#include <vector>

#include "media/menu/ButtonController.h"
#include "media/menu/MMenu.h"
#include "platform/base/CString.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/UiTypes.h"
#include "runtime/CueSound.h"
#include "runtime/Dlgtmp.h"
#include "runtime/ViewEvents.h"

class CDlgtmp1;
class CEngineApp;
class CWnd;

// One step of the navigation history.
class CMenuHistoryEntry {
 public:
  CString m_strMenuName;
  // Empty; "LOADBY:" + the previous menu file for a step made by "LOAD:";
  // the menu file a lesson was started from for the step below a lesson.
  CString m_strLoader;
  BYTE m_nLevel = 0;
};

// The application's members the performer reads and writes beyond those of
// the engine's part; the shell links them, tests give their own.
struct MenuPerformerLinks {
  CString* pHuanpan = nullptr;     // "$Huanpan=": the file on another disc
  CString* pChapter = nullptr;     // "复习0" asks the smart-review dialog first
  CString* pQmdFile = nullptr;     // "QMD:"
  CString* pQmdtFile = nullptr;    // "QMDT:"
  CString* pInstallDir = nullptr;  // lesson files; follows "LOAD:" into sub-folders
  const short* pCueLevel = nullptr;
  // The smart-review dialog, run modally: 1 when it ended with OK. Unset: OK.
  std::function<int()> runReviewDialog;
  // A message for the learner (a modal box); unset: AfxMessageBox.
  std::function<void(const CString&)> message;
};

class COprMenu : public CModeEvents, public ButtonHost {
 public:
  COprMenu();
  ~COprMenu() override;

  // The document's part: the page, the application, the view that receives
  // the messages, the start-up folder and menu file; makes the bottom entry
  // of the history from the page's menu.
  void Start(CMMenu* menu, CEngineApp* app, HWND view, const CString& folder, const CString& menuFile);

  void OnLButtonDown(CDC* dc, int x, int y) override;
  // The action string of the button performed, or kNoAction.
  CString OnClick(CDC* dc, int x, int y);
  CString OnButtonCommand(CDC* dc, int x, int y) override { return OnClick(dc, x, y); }
  void OnMouseMove(CDC* dc, int x, int y) override;
  HCURSOR GetCurrentCursor() const override { return m_hCurrentCursor; }
  void RefreshHover(CDC* dc, int x, int y);

  // Hover and page-entry sounds; press sounds in play mode 0 to 3.
  void PlayItemSound(const CString& name);
  void PlayPressSound(const CString& name, int mode);
  // The text after "//" of a button's note goes to SetHuanpan.
  void RunItemNote(const CString& note);
  void SetHuanpan(const CString& text);
  void DoViewCommand(CDC* dc, const CString& keyword);
  void LoadBy(const CString& action, int group, int item);
  void ReturnToLoader(const CString& path);
  bool CheckReviewLabel();
  // The answer of the scrollable prompt screen, performed in the menu mode
  // as a button's action would be; -1 when a lesson file is missing.
  int PerformTemplateAction(CDC* dc, const CString& answer);

  // "DLGTMP_": kind 0 makes the pending modal prompt (placed at left, top of
  // `box`), kinds 1 and 2 open the scrollable one.
  void OpenPrompt(const CString& action, const std::array<int, 4>& box, int kind, const std::array<int, 6>& more);
  // The pending modal prompt, taken by the view when it runs it.
  std::unique_ptr<CDlgtmp> TakePendingPrompt() { return std::move(m_pPrompt); }

  CMMenu* m_pMenu = nullptr;
  std::unique_ptr<CDlgtmp> m_pPrompt;
  CDlgtmp1* m_pScrollPrompt = nullptr;  // the view's
  CWnd* m_pPanel = nullptr;             // the playback panel, the view's
  HCURSOR m_hCurrentCursor = nullptr;
  HCURSOR m_hArrowCursor = nullptr;
  HCURSOR m_hHandCursor = nullptr;
  // Bottom first; the bottom entry is never removed.
  std::vector<CMenuHistoryEntry> m_history;
  CString m_strFolder;
  CString m_strMenuFile;
  CString m_strDefaultSound;
  CString m_strEmptySound;
  BYTE m_nNextMode = 0;
  CEngineApp* m_pApp = nullptr;
  MenuPerformerLinks m_links;
  HWND m_hView = nullptr;

 protected:
  // Shows another menu of the page's menu file, as a button naming it does;
  // false, with the page as it was, when the file has no such menu.
  bool OpenMenuPage(CDC* dc, const CString& name);
  // The button parts of the page (ButtonHost).
  void RedrawButton(CMenuItem& button) override;
  void PressSound(CMenuItem& button) override;
  void HoverSound(CMenuItem& button) override;
  void Entered(CMenuItem& button) override;
  void Left(CMenuItem& button) override;
  void ShowHand(bool hand, bool now) override;

 protected:
  // Back from a lesson's pages to the page it was started from, and to the
  // menu's mode; "QMTLEXIT", or "-1" when that page cannot be read.
  CString LeaveLesson(CDC* dc);

 private:
  // What the click performs once the button's parts are copied.
  CString Perform(CDC* dc, CString action, int group, int item, const std::array<int, 4>& box, int dialogKind,
                  const std::array<int, 6>& more);
  void ChangeMenuPage(CDC* dc);
  CString Exit(CDC* dc);
  // `folder`: where the lesson's menu file lies (the installation folder for
  // a button, the program folder for a prompt screen's answer).
  CString StartLesson(CDC* dc, const CString& action, const CString& folder);
  void ClosePrompts();
  // Clears the page and reads `menu` of `path`.
  void ReadMenu(const CString& path, const CString& menu);
  void Push(const CString& name, const CString& loader, BYTE level);
  void ShowPage();
  void Message(const CString& text);
  void RefreshHoverAtCursor(CDC* dc);
  CString Resolve(const CString& base, const CString& name) const;
  // Moves the folders to `folder` (a sub-folder of the performer's, or back from one).
  void MoveFolders(const CString& folder);

  CDC* m_pDC = nullptr;  // the context of the event being handled
};
