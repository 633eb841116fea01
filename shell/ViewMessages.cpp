// The view's handlers of the page messages: menu pages' command words, page
// loads and runs, the page list and its navigation, the step-finished
// redraw, the waiting script, fill-in judging, the page tasks, and the
// routing points of the lessons' and dialogs' requests.

#include <new>

#include "engine/EngineMessages.h"
#include "engine/FillerCheck.h"
#include "engine/PageList.h"
#include "engine/PageTarget.h"
#include "engine/PageTasks.h"
#include "media/menu/MenuItem.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "runtime/DlgTSC.h"
#include "runtime/Popwnd.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

namespace {

// Reads a whole text file; false when it cannot be opened.
bool ReadTextFile(const CString& path, CString& text) {
  CStdioFile file;
  if (!file.Open(path.GetString(), CFile::modeRead | CFile::typeText)) return false;
  CString line;
  while (file.ReadString(line)) text += line + "\n";
  return true;
}

}  // namespace

// ---- the page tasks ------------------------------------------------------------

void CQm2000View::StartPageTasks() {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return;
  doc->m_hView = m_hWnd;
  doc->m_pPageApp->m_hMainView = m_hWnd;
  m_eventScriptEnd.ResetEvent();
  StartScriptTask(m_scriptTask, *doc, m_eventScriptEnd);
  StartAnimationTask(m_animTask, *doc);
}

void CQm2000View::StopPageTasks() {
  // The flags are cleared: both tasks end at once unless a pass is running,
  // then when it returns. Nothing here waits for a pass.
  if (CQm2000Doc* doc = GetDocument()) doc->m_hView = nullptr;
  m_scriptTask.IsAlive();
  m_animTask.IsAlive();
}

// ---- loading and running pages ---------------------------------------------------------

LRESULT CQm2000View::OnRunDocument(WPARAM, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return 0;
  CClientDC dc(this);
  return doc->RunActionStore(&dc);
}

LRESULT CQm2000View::OnLoadPage(WPARAM, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  CQm2000App* app = App();
  if (!doc || !app) return 0;
  bool cutShort = false;
  {
    CSingleLock page(&doc->m_lockPage, TRUE);
    app->m_bAnimObjects = 0;
    SendMessage(UM_STOPSCRIPT, 0, 0);
    app->m_sound.StopVoice();
    // The playback panel goes with the page it plays, a paused one too: a
    // running panel would notice at its next tick, a paused one never.
    if (m_pPanel && m_pPanel->GetSafeHwnd()) EndSequence(false);
    doc->ReplaceStore(doc->m_siteAction, CString());
    // The page's own variables go with it.
    doc->m_variables.DeleteVariablesOf(0);
    if (doc->ReplaceStore(doc->m_site, app->m_strCurrentDocument) != 0) return -1;
    cutShort = doc->m_bReadCutShort;
    doc->m_site.m_nCurLayer = 0;
    doc->m_site.m_nCurObject = 0;
    doc->m_nActionLimit = INT_MAX;
    doc->m_bPagePresent = 0;
  }
  EventLog::Write("page", {app->m_strCurrentDocument.view()});
  OnDoAction(1, 0);
  CClientDC dc(this);
  // The menu page's buttons stay over the page.
  CMMenu& menu = doc->m_menu;
  for (int g = 0; g < menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* b : menu.m_groups[g])
      if (b) DrawButton(&dc, b);
  doc->m_bPagePresent = 1;
  app->m_bAnimObjects = 1;
  doc->m_bAutoSound = doc->m_bAutoVideo = 0;
  doc->PlayPage(&dc);
  doc->m_bAutoSound = doc->m_bAutoVideo = 1;
  // What the page held up to the cut is shown; the learner is told the rest is missing.
  if (cutShort) {
    CString message;
    message.Format("文件%s不完整.", app->m_strCurrentDocument.GetString());
    AfxMessageBox(message.GetString());
  }
  return 0;
}

LRESULT CQm2000View::OnArmScriptWait(WPARAM, LPARAM) {
  if (CQm2000Doc* doc = GetDocument()) doc->ArmScriptWait();
  return 0;
}

LRESULT CQm2000View::OnStepDone(WPARAM, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return 0;
  CClientDC dc(this);
  doc->m_bAutoSound = doc->m_bAutoVideo = 0;
  m_bRedrawing = 1;
  try {
    doc->PlayPage(&dc);
  } catch (const std::bad_alloc& e) {
    AfxMessageBox((CString(e.what()) + "***monst coming!***").GetString());
  }
  m_bRedrawing = 0;
  doc->m_bAutoSound = doc->m_bAutoVideo = 1;
  return 0;
}

LRESULT CQm2000View::OnStopScript(WPARAM, LPARAM) {
  // The script task's pass never runs while this handler does, unless this
  // runs inside the pass's own modal window: then the pass sees the cleared
  // flag when it returns. Nothing waits here.
  if (CQm2000Doc* doc = GetDocument()) doc->StopScript();
  return 0;
}

LRESULT CQm2000View::OnResumeScript(WPARAM, LPARAM) {
  if (CQm2000Doc* doc = GetDocument()) doc->ResumeScript();
  return 0;
}

LRESULT CQm2000View::OnReserved(WPARAM, LPARAM) { return 0; }

// ---- page lists ------------------------------------------------------------------

LRESULT CQm2000View::OnLoadQmd(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  app->m_strCurrentDocument = PageTargetPath(app->m_strWorkDir, app->m_strQmdFile);
  return OnLoadPage(0, 0);
}

LRESULT CQm2000View::OnLoadPageList(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  const CString list = PageTargetPath(app->m_strWorkDir, app->m_strQmdtFile);
  CString text;
  if (!ReadTextFile(list, text)) {
    CString message;
    message.Format("文件%s不能打开.", app->m_strQmdtFile.GetString());
    AfxMessageBox(message.GetString());
    return -1;
  }
  const PageListPick pick = ReadPageList(text, atoi(app->m_strRow), atoi(app->m_strColumn));
  if (pick.result != kPageListFound || pick.page.IsEmpty()) return pick.result;
  app->m_strCurrentDocument = PageListPagePath(app->m_strWorkDir, pick);
  OnLoadPage(0, 0);
  return kPageListFound;
}

namespace {

CString Number(int n) {
  CString text;
  text.Format("%d", n);
  return text;
}

}  // namespace

LRESULT CQm2000View::OnPageDown(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  app->m_strRow = Number(atoi(app->m_strRow) + 1);
  if (OnLoadPageList(0, 0) == kPageListRowPastSum) {
    app->m_strRow = Number(atoi(app->m_strRow) - 1);
    OnLoadPageList(0, 0);
  }
  return 0;
}

LRESULT CQm2000View::OnPageUp(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  if (atoi(app->m_strRow) > 1) app->m_strRow = Number(atoi(app->m_strRow) - 1);
  OnLoadPageList(0, 0);
  return 0;
}

LRESULT CQm2000View::OnColumnRight(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  app->m_strColumn = Number(atoi(app->m_strColumn) + 1);
  if (OnLoadPageList(0, 0) == kPageListNoSuchColumn) {
    app->m_strColumn = Number(atoi(app->m_strColumn) - 1);
    OnLoadPageList(0, 0);
  }
  return 0;
}

LRESULT CQm2000View::OnColumnLeft(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  const int column = atoi(app->m_strColumn);
  app->m_strColumn = Number(column > 1 ? column - 1 : 1);
  OnLoadPageList(0, 0);
  return 0;
}

// ---- fill-in judging ---------------------------------------------------------------

namespace {

FillerHost ViewFillerHost(CQm2000Doc& doc) {
  return FillerHost{[&doc](const CString& name, const CString& value) { doc.m_variables.SetVariable(name, value); },
                    [](const CString& text) { AfxMessageBox(text.GetString()); }};
}

}  // namespace

LRESULT CQm2000View::OnCheckBlanks(WPARAM wParam, LPARAM lParam) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return 0;
  // A right or wrong screen may come up: page messages wait for it.
  CPostedMessageHold hold(m_hWnd, kPageMessages);
  CheckFillerAnswer(doc->m_site, ViewFillerHost(*doc), static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

LRESULT CQm2000View::OnCheckFormula(WPARAM wParam, LPARAM lParam) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return 0;
  CPostedMessageHold hold(m_hWnd, kPageMessages);
  CheckFormulaAnswer(doc->m_site, ViewFillerHost(*doc), static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

// ---- the lessons', dialogs' and panel's requests -------------------------------------------

LRESULT CQm2000View::RouteLessonRequest(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_PLAYRECORDING) {
    if (CQm2000App* app = App()) app->PlayRecordingWait();
    return 0;
  }
  if (message == UM_WORDSELECTED || message == UM_GOTOGROUP || message == UM_GOTOWORD ||
      message == UM_ANSWERENTERED)
    return RouteToLesson(message, wParam, lParam);
  if (message == UM_VIDEOPLAY || message == UM_VIDEOCLOSE || message == UM_VIDEOPAUSE) {
    // The clip of the popup the page opened last, while it lives.
    if (CQm2000Doc* doc = GetDocument()) PopupMediaRequest(doc->m_pPopup, message);
    return 0;
  }
  // The prompt screens' actions, the lessons, the notebooks, the book choice,
  // the reminder and the playback panel take these over as they are built.
  CString note;
  note.Format("message 0x%x (%d, %d) not handled yet\n", message, static_cast<int>(wParam), static_cast<int>(lParam));
  OutputDebugStringA(note.GetString());
  return 0;
}
