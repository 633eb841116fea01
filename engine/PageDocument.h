#pragma once
// The courseware half of the document: the page store on screen and the
// action store, the document's own idle script "tempifelse" and the event
// record that points at the script whose events are awaited, the three
// locks, and the flags the page tasks and the view share. Its operations walk
// a page by kind: PlayPage runs the objects from the run position until one
// asks to wait, RedrawPage repaints what was reached without starting
// anything, OpenPopupWindow opens a popup object's window, and
// RedrawAnimatedObjects steps the running effects and animations.

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/PageObjectOps.h"
#include "engine/SequencePerformer.h"
#include "engine/Site.h"
#include "platform/base/Sync.h"
#include "platform/ui/UiLoop.h"

class CDC;
class CQMvar;
class CQMWav;

// The view's page messages: while a page task's pass (or a page object's
// modal screen) is up they stay queued, so that nothing frees the objects
// the pass is working on.
inline const std::vector<UINT> kPageMessages = {UM_RUNDOCUMENT, UM_LOADPAGE,    UM_STEPDONE,
                                                UM_LOADQMD,     UM_LOADPAGELIST, UM_PAGEDOWN,
                                                UM_PAGEUP,      UM_COLUMNRIGHT,  UM_COLUMNLEFT};

// Holds the page messages (kPageMessages) of a page's window and of every
// window it lies in while a pass over the page may run a modal screen:
// leaving an outer page frees the popup pages inside it, so a page change
// posted to the view waits as well as one posted to the popup.
class CPageMessageHold {
 public:
  explicit CPageMessageHold(HWND page);
  CPageMessageHold(const CPageMessageHold&) = delete;
  CPageMessageHold& operator=(const CPageMessageHold&) = delete;

 private:
  std::vector<std::unique_ptr<CPostedMessageHold>> m_holds;
};

// The name of the document's own script object, the event record's rest.
inline constexpr char kIdleScriptName[] = "tempifelse";

// Clears the key and mouse events a script object has seen.
void ClearScriptEvents(CQMIFELSE& script);

class CPageDocument {
 public:
  explicit CPageDocument(CEngineApp* app);
  virtual ~CPageDocument();
  CPageDocument(const CPageDocument&) = delete;
  CPageDocument& operator=(const CPageDocument&) = delete;

  // Runs the page store from its run position until an object asks to wait,
  // then gives the focus to the first fill-in with an edit box. 0, or -1 when
  // no page is present. The view is m_hView.
  int PlayPage(CDC* dc);
  // Repaints the action store, then the page store up to the run position,
  // starting nothing. 0, or -1 when no page is present.
  int RedrawPage(CDC* dc);
  // Opens the popup object's window as a child of the view (through
  // m_makePopup), its page read while m_bAnimObjects is 0. 0, or -1 when no
  // window was made.
  int OpenPopupWindow(CQMPopwnd* popup, CDC* dc);
  // The window styles of a popup by its border style (0 to 4) and scroll
  // style (0 to 3).
  static void PopupWindowStyles(int border, int scroll, DWORD& style, DWORD& exStyle);

  // Replaces a store's content with the document at `path`, under the page
  // lock: the event record goes back to the idle script (and the wait flag is
  // cleared) when it pointed into that store, the animation's current object
  // is forgotten, then the store is cleared and read. 0, or -1 when the file
  // could not be read. m_bReadCutShort tells whether the document read was
  // cut short (what it held up to the cut is loaded).
  int ReplaceStore(CSite& store, const CString& path);
  bool m_bReadCutShort = false;
  // Empties both stores under the page lock, as ReplaceStore does.
  void ClearStores();

  // One animation step on the view's client area: the running effects and
  // animations of the page store, then of the action store. Nothing while
  // m_bAnimObjects is 0 or once the view is gone. `origin` is the page's
  // point at the client's top-left (a scrolled popup's position).
  void RedrawAnimatedObjects(CPoint origin = CPoint(0, 0));
  // Whether RedrawAnimatedObjects would step anything now.
  bool HasAnimationToStep();

  // Reads the current page path into the action store (under the page lock)
  // and runs its objects at once by kind: 1 when a script stopped the run to
  // wait (UM_ARMSCRIPTWAIT posted), 0 when the run ended, -1 when the file
  // could not be read.
  int RunActionStore(CDC* dc);
  // The page's script waits for events: its event flags are cleared and the
  // wait flag set. Nothing while no page is present.
  void ArmScriptWait();
  // Runs the page's script again with the view: when it has finished the walk
  // goes on (UM_STEPDONE), unless the statement posted that itself; while it
  // still runs, the wait is armed so that the script task runs it on. The
  // script's answer.
  int ResumeScript();
  // The waiting script stops waiting: the event record goes back to the idle
  // script and the wait flag is cleared.
  void StopScript();

  // The event record goes back to the idle script (under the event lock).
  void ResetEventRecord();
  // Clears the wait flag (under the wait lock).
  void ClearScriptWait();
  // Sets the wait flag (under the wait lock).
  void SetScriptWait();

  CEngineApp* m_pPageApp = nullptr;  // not owned
  CQMIFELSE* m_pEventRecord = nullptr;
  CQMIFELSE m_script;
  // The popup window last opened from the page.
  CPopupWindow* m_pPopup = nullptr;

  // The object and kind last looked at by the animation step.
  CPageObject* m_pCurObject = nullptr;
  int m_nCurKind = 0;
  // 1 while the page store holds a built page.
  SHORT m_bPagePresent = 0;
  std::atomic<int> m_bScriptRun{0};
  std::atomic<int> m_bScriptWait{0};
  std::atomic<int> m_bScriptBusy{0};
  std::atomic<int> m_bAnimRun{0};
  CMutex m_lockWait;
  CMutex m_lockEvent;
  CMutex m_lockPage;
  CSite m_site;
  CSite m_siteAction;
  // The action store's repaint stops at a script object at this index.
  int m_nActionLimit = INT_MAX;
  // The autoplay permits copied into sounds and animations, and into videos
  // and choices: 0 runs and plays now (a first draw), 1 repaints without
  // playing again.
  BYTE m_bAutoSound = 1;
  BYTE m_bAutoVideo = 1;

  // The view: the window the walk's messages go to and whose client area
  // the animation step draws on.
  HWND m_hView = nullptr;
  // The per-kind operations (the object classes' own unless a test stands in).
  CPageObjectOps* m_pOps = &CPageObjectOps::Standard();
  // A variable object's declaration (the document's variable table).
  std::function<void(CQMvar&)> m_defineVariable;
  // Makes the popup page window for an object with these styles, a child of
  // the view; null when none can be made. Unset, no popup opens.
  std::function<CPopupWindow*(CQMPopwnd&, DWORD style, DWORD exStyle, CDC* dc)> m_makePopup;
  // The timed-sequence performer (not owned); unset, a sequence's objects
  // are neither reset nor repainted.
  CSequencePerformer* m_pSequence = nullptr;
  // A host that plays the page's sounds without button itself (a popup that
  // scrolls with its narration): true when it took the sound.
  std::function<bool(CQMWav&)> m_playSound;

 private:
  // One object of the walk; true when the walk stops at it.
  bool PlayObject(CDC* dc, CPageObject& object, BYTE kind, int layer, int& index, bool& noFocus);
  bool RedrawActionStore(CDC* dc);
  void LinkFillers(class CQMFServer& server, int layer, int index);
  int Apply(PageOp op, CPageObject& object, BYTE kind, CDC* dc) { return m_pOps->Apply(op, object, kind, dc, m_hView); }
};
