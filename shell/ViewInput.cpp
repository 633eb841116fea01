// The view's input: mouse, keys, characters and drags go to the performer of
// the document's mode and then to the page performer; a waiting script has
// them marked in its event record; the release's "LINK_" and "EXIT" actions
// are the view's own.

#include <cctype>
#include <cstdio>

#include "media/PrivateMessages.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/os/Shell.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/Clipboard.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

namespace {

constexpr UINT kKeyEnter = 13;
constexpr UINT kKeyEsc = 27;
constexpr UINT kKeySpace = 32;

bool StartsWithNoCase(const CString& text, const char* prefix) {
  const char* t = text.GetString();
  for (; *prefix; ++t, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*t)) != std::tolower(static_cast<unsigned char>(*prefix))) return false;
  return true;
}

}  // namespace

LinkRequest ParseLinkAction(const CString& action, const CString& workDir) {
  LinkRequest request;
  const CString rest = action.Mid(5);
  // Web and mail addresses in any letter case: a "mailto:" link is never a
  // file of the work folder.
  if (StartsWithNoCase(rest, "http") || StartsWithNoCase(rest, "mailto")) {
    request.target = rest;
    return request;
  }
  request.target = workDir + "\\" + rest;
  const int slash = request.target.ReverseFind('\\');
  if (slash > 0) request.folder = request.target.Left(slash);
  return request;
}

DWORD& CQm2000View::LastAcceptedKeyTick() {
  static DWORD tick = 0;
  return tick;
}

CModeEvents* CQm2000View::Performer() const {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return nullptr;
  CModeEvents* performer = doc->ModeEvents(doc->m_nMode);
  // Until the lessons exist, their pages answer as menu pages do.
  if (!performer && doc->m_nMode >= 5 && doc->m_nMode <= 9) return doc->m_pMenuEvents;
  return performer;
}

CModeEvents* CQm2000View::BrowseLesson() const {
  CQm2000Doc* doc = GetDocument();
  return doc ? doc->ModeEvents(5) : nullptr;
}

template <typename Mark>
void CQm2000View::MarkScriptEvent(Mark&& mark, bool always) {
  CQm2000Doc* doc = GetDocument();
  if (!doc || (!always && !doc->m_bScriptWait)) return;
  CSingleLock lock(&doc->m_lockEvent, TRUE);
  if (doc->m_pEventRecord) mark(*doc->m_pEventRecord);
}

void CQm2000View::OnLButtonDown(UINT flags, CPoint point) {
  SetCapture();
  CQm2000Doc* doc = GetDocument();
  if (doc) {
    CClientDC dc(this);
    if (CModeEvents* performer = Performer()) performer->OnLButtonDown(&dc, point.x, point.y);
    if (doc->m_pPageEvents) doc->m_pPageEvents->OnLButtonDown(&dc, point.x, point.y);
  }
  CScrollView::OnLButtonDown(flags, point);
}

void CQm2000View::OnLButtonUp(UINT flags, CPoint point) {
  m_strLastAction = kNoAction;
  ReleaseCapture();
  CQm2000Doc* doc = GetDocument();
  // A release while the page is being drawn again is not routed.
  if (m_bRedrawing || !doc) {
    CScrollView::OnLButtonUp(flags, point);
    return;
  }
  {
    CClientDC dc(this);
    if (CModeEvents* performer = Performer()) {
      m_strLastAction = performer->OnButtonCommand(&dc, point.x, point.y);
      if (HCURSOR cursor = performer->GetCurrentCursor()) doc->m_hCurCursor = cursor;
    }
    if (doc->m_pPageEvents) doc->m_pPageEvents->DoAction(&dc, point.x, point.y);
  }
  // Only an action of the menu or the lesson counts as a click for a
  // waiting script: a page button alone does not.
  if (m_strLastAction != kNoAction) MarkScriptEvent([](CQMIFELSE& record) { record.m_bLeftUp = 1; });
  CScrollView::OnLButtonUp(flags, point);
  if (m_strLastAction.Left(5) == "LINK_") OpenLink(m_strLastAction);
  if (m_strLastAction == "EXIT") ExitProgramFromMenu();
}

void CQm2000View::OpenLink(const CString& action) {
  CQm2000App* app = App();
  const LinkRequest link = ParseLinkAction(action, app ? app->m_strWorkDir : CString());
  // The program's own folder never changes. A link that cannot be opened (its
  // file is missing, or the desktop has no opener) is said, not passed over.
  const HINSTANCE opened = ShellExecute(m_hWnd, "open", link.target, nullptr,
                                        link.folder.IsEmpty() ? nullptr : link.folder.GetString(), SW_SHOW);
  if (reinterpret_cast<UINT_PTR>(opened) <= 32) {
    CString message;
    message.Format("文件%s不能打开.", link.target.GetString());
    AfxMessageBox(message.GetString());
  }
}

void CQm2000View::OnMouseMove(UINT flags, CPoint point) {
  CQm2000Doc* doc = GetDocument();
  if (doc) {
    CClientDC dc(this);
    HCURSOR cursor = doc->m_hCurCursor;
    if (CModeEvents* performer = Performer()) {
      performer->OnMouseMove(&dc, point.x, point.y);
      if (HCURSOR own = performer->GetCurrentCursor()) cursor = own;
    }
    if (doc->m_pPageEvents) {
      doc->m_pPageEvents->SetCurrentCursor(cursor);
      doc->m_pPageEvents->OnMouseMove(&dc, point.x, point.y);
      cursor = doc->m_pPageEvents->GetCurrentCursor();
    }
    doc->m_hCurCursor = cursor;
    MarkScriptEvent([](CQMIFELSE& record) { record.m_bMoved = 1; });
  }
  CScrollView::OnMouseMove(flags, point);
}

BOOL CQm2000View::OnSetCursor(CWnd*, UINT, UINT) {
  CQm2000Doc* doc = GetDocument();
  ::SetCursor(doc && doc->m_hCurCursor ? doc->m_hCurCursor : LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

void CQm2000View::OnRButtonDown(UINT flags, CPoint point) {
  MarkScriptEvent([](CQMIFELSE& record) { record.m_bRightDown = 1; }, true);
  CScrollView::OnRButtonDown(flags, point);
}

void CQm2000View::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  m_bRedrawing = 0;
  // Keys closer than 800 ms to the last one taken get default processing
  // only; the difference is unsigned, so the tick count may wrap.
  const DWORD now = GetTickCount();
  DWORD& last = LastAcceptedKeyTick();
  if (now - last < kKeyRepeatMs) {
    CScrollView::OnKeyDown(key, repeat, flags);
    return;
  }
  last = now;
  MarkScriptEvent([key](CQMIFELSE& record) {
    record.m_bAnyKey = 1;
    if (key == kKeyEnter) record.m_bEnter = 1;
    if (key == kKeyEsc) record.m_bEsc = 1;
    if (key == kKeySpace) record.m_bSpace = 1;
  });
  if (CQm2000Doc* doc = GetDocument())
    if (doc->m_pPageEvents) doc->m_pPageEvents->OnKeyDown(key, repeat, flags);
  CScrollView::OnKeyDown(key, repeat, flags);
}

void CQm2000View::OnChar(UINT ch, UINT repeat, UINT flags) {
  CQm2000Doc* doc = GetDocument();
  if (doc && doc->m_nMode == 8) {
    if (CModeEvents* lesson = doc->ModeEvents(8)) {
      CClientDC dc(this);
      lesson->OnChar(ch, repeat, flags, &dc);
    }
  }
  CScrollView::OnChar(ch, repeat, flags);
}

DROPEFFECT CQm2000View::OnDragOver(COleDataObject* data, DWORD, CPoint point) {
  CModeEvents* lesson = BrowseLesson();
  if (!data || !lesson || !data->IsDataAvailable(CF_TEXT)) return DROPEFFECT_NONE;
  const int notebook = lesson->HitNotebookButton(point.x, point.y);
  return notebook >= 1 && notebook <= 8 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CQm2000View::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (CModeEvents* lesson = BrowseLesson()) lesson->AddWordToNotebook(data, effect, point);
  return CDropTargetClient::OnDrop(data, effect, point);
}

bool CQm2000View::Handles(UINT message) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->onMessage || e->onCommand; ++e)
      if (e->message == message && e->onMessage) return true;
  return false;
}

BOOL CQm2000View::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message >= UM_SHOWMENUPAGE && message <= UM_SHOWREMINDER && EventLog::IsOpen() && Handles(message)) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%x", message);
    EventLog::Write("message", {number, EventLog::Number(static_cast<long long>(wParam)),
                                EventLog::Number(static_cast<long long>(lParam))});
  }
  return CScrollView::OnWndMsg(message, wParam, lParam, result);
}
