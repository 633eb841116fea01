/*
 * Finds the words due for review on a background thread and passes them to a dialog on the
 * user-interface thread. The thread runs the query, posts UM_SHOWREMINDER and blocks until
 * Release, Close or Stop wakes it; after a release it adds lines, which the dialog collects with
 * Take. m_lock guards the state both threads share in the hand-over. CDueWordLoader owns the
 * thread and its parameters, so Join must finish before they go.
 */
#include "accounts/DueWords.h"

#include "accounts/LearnerDatabases.h"
#include "accounts/SmartReviewQuery.h"
#include "media/PrivateMessages.h"
#include "platform/ado/Ado.h"
#include "platform/base/Thread.h"
#include "platform/ui/WindowApi.h"

CString DueQueryText(const COleDateTime& now) {
  CReviewFilter due;
  due.nMode = 1;
  due.bNoDegree5 = 1;
  due.bNoDegree6 = 1;
  return SmartReviewQuery(due, now);
}

// ---- the hand-over -------------------------------------------------------------

bool CDueWordHandOver::WaitForRelease() {
  // Close also sets m_bReleased to end the wait, so the result has to test m_bClosed as well.
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait(guard, [this] { return m_bReleased || m_bStopped; });
  return !m_bStopped && !m_bClosed;
}

bool CDueWordHandOver::Add(const CString& line, const CString& book) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bClosed || m_bStopped) return false;
  m_lines.push_back({line, book});
  // One notice until the dialog has taken what waits.
  if (!m_bNotified && m_hDialog) m_bNotified = PostMessage(m_hDialog, kDueWordsWaiting, 0, 0) != FALSE;
  return true;
}

void CDueWordHandOver::Release(HWND dialog) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bReleased = true;
    m_hDialog = dialog;
    if (!m_lines.empty() && !m_bNotified && m_hDialog)
      m_bNotified = PostMessage(m_hDialog, kDueWordsWaiting, 0, 0) != FALSE;
  }
  m_changed.notify_all();
}

std::vector<DueWordEntry> CDueWordHandOver::Take() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Flag and lines change under one lock, so a line added after this swap posts a new notice.
  m_bNotified = false;
  std::vector<DueWordEntry> lines;
  lines.swap(m_lines);
  return lines;
}

void CDueWordHandOver::Close() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bClosed = true;
    m_bReleased = true;  // a loader still waiting gives up
    m_hDialog = nullptr;
    m_lines.clear();
  }
  m_changed.notify_all();
}

void CDueWordHandOver::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopped = true;
    m_hDialog = nullptr;
    m_lines.clear();
  }
  m_changed.notify_all();
}

// ---- the loader thread ---------------------------------------------------------

namespace {

// The loader's own connection and record set, closed whatever happens.
struct DueRecords {
  _ConnectionPtr conn;
  _RecordsetPtr rs;
  // Set only after a successful Open: closing an unopened record set would throw and skip the
  // connection's Close, which shares the try block.
  bool rsOpen = false;
  ~DueRecords() {
    try {
      if (rsOpen) rs->Close();
      if (conn) conn->Close();
    } catch (const _com_error&) {
    }
  }
};

}  // namespace

UINT DueWordLoaderThreadProc(LPVOID param) {
  auto& p = *static_cast<DueWordLoaderParams*>(param);
  DueRecords db;
  if (FAILED(db.conn.CreateInstance("ADODB.Connection"))) return 0;
  try {
    db.conn->Open(_bstr_t(PlainConnectString(LearnerDatabasePath(p.workDir, p.userName))), "", "", adModeUnknown);
  } catch (const _com_error&) {
    // Cleared so that the destructor does not close a connection that never opened.
    db.conn = nullptr;  // no database of this learner: nothing to remind of
    return 0;
  }
  if (FAILED(db.rs.CreateInstance("ADODB.Recordset"))) return 0;
  try {
    db.rs->Open(_variant_t(DueQueryText(p.now())), db.conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic,
                adCmdText);
    db.rsOpen = true;
  } catch (const _com_error&) {
    // The box belongs to the user-interface thread: the view shows it.
    if (p.hView) PostMessage(p.hView, UM_SHOWREMINDER, kReminderQueryFailed, 0);
    return 0;
  }
  try {
    if (db.rs->adoEOF && db.rs->BOF) return 0;
    // If the post fails, no dialog will come to release the loader, so it must not wait.
    if (!p.hView || !PostMessage(p.hView, UM_SHOWREMINDER, kReminderDueWords, 0)) return 0;
    if (!p.handOver->WaitForRelease()) return 0;
    for (db.rs->MoveFirst(); !db.rs->adoEOF; db.rs->MoveNext()) {
      const CString line = ReviewListLine(VariantToCString(db.rs->GetCollect("word")),
                                          VariantToCString(db.rs->GetCollect("nexttime")));
      if (!p.handOver->Add(line, VariantToCString(db.rs->GetCollect("bookname")))) break;
    }
  } catch (const _com_error&) {
    // A record that cannot be read ends the list; the lines handed over stay.
  }
  return 0;
}

// ---- the loader as the view keeps it ---------------------------------------------

CDueWordLoader::CDueWordLoader(DueWordLoaderParams params) : m_params(std::move(params)) {
  m_pThread = AfxBeginThread(DueWordLoaderThreadProc, &m_params);
  if (m_pThread) m_pThread->m_bAutoDelete = FALSE;
}

CDueWordLoader::~CDueWordLoader() { Join(); }

// The thread procedure returns 0 on every path, so its exit code cannot be mistaken for
// STILL_ACTIVE.
bool CDueWordLoader::Ended() const {
  DWORD code = 0;
  return !m_pThread || !GetExitCodeThread(m_pThread->m_hThread, &code) || code != STILL_ACTIVE;
}

// Stop comes first, or a loader waiting for its dialog would keep this wait from ending. The null
// pointer makes a second call, such as the destructor's, do nothing.
void CDueWordLoader::Join() {
  if (!m_pThread) return;
  m_params.handOver->Stop();
  WaitForSingleObject(m_pThread->m_hThread, INFINITE);
  delete m_pThread;
  m_pThread = nullptr;
}
