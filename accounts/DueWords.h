#pragma once
// The due-word reminder's loader: once the learner has signed in, a thread of
// its own asks the learner's review records ("LED") which words are due now.
// With none it ends quietly. Otherwise it posts UM_SHOWREMINDER to the view,
// waits until the reminder dialog exists, and hands it one line per due word
// ("%-18s  %s": the word and its due time) with the word's book, until the
// records end, the dialog closes or the program ends.
//
// The dialog's side of the hand-over lives on the user-interface thread: the
// dialog releases the loader once its lists exist, drains the lines waiting
// when told (kDueWordsWaiting), and closes the hand-over when it goes. No
// window is ever touched by the loader, and a release that comes before the
// loader waits is kept.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/DateTime.h"
#include "platform/base/WinTypes.h"

class CWinThread;

// To the reminder dialog: lines are waiting in the hand-over.
constexpr UINT kDueWordsWaiting = 0x8000 + 0x98;  // in the range of the application's own messages
// UM_SHOWREMINDER's wParam: due words found; the due query failed.
constexpr WPARAM kReminderDueWords = 0;
constexpr WPARAM kReminderQueryFailed = 1;

// The due query at `now`: records with a due time that has come, rated
// neither 5 nor 6. The word lines are the smart review's (ReviewListLine).
CString DueQueryText(const COleDateTime& now);

struct DueWordEntry {
  CString line;
  CString book;
};

class CDueWordHandOver {
 public:
  // ---- the loader's side ----
  // Waits for the dialog; false when the program ends first.
  bool WaitForRelease();
  // Hands one line over; false once the dialog has closed or the program ends.
  bool Add(const CString& line, const CString& book);

  // ---- the user-interface side ----
  // The dialog `dialog` exists: it is told of waiting lines from now on.
  void Release(HWND dialog);
  // The lines waiting, in the order they came.
  std::vector<DueWordEntry> Take();
  // The dialog is gone: lines not yet taken are dropped, later ones refused.
  void Close();
  // The program ends: a waiting loader stops at once.
  void Stop();

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_bReleased = false;
  bool m_bClosed = false;
  bool m_bStopped = false;
  bool m_bNotified = false;
  HWND m_hDialog = nullptr;
  std::vector<DueWordEntry> m_lines;
};

// What the loader thread is given; it lives until the thread is joined.
struct DueWordLoaderParams {
  CString workDir;
  CString userName;
  HWND hView = nullptr;
  std::shared_ptr<CDueWordHandOver> handOver = std::make_shared<CDueWordHandOver>();
  // The clock of the due query (tests fix it).
  std::function<COleDateTime()> now = [] { return COleDateTime::GetCurrentTime(); };
};

// The thread procedure; `param` is a DueWordLoaderParams. Returns 0.
UINT DueWordLoaderThreadProc(LPVOID param);

// The loader as the view keeps it: started once after the sign-in, stopped
// and joined when the view goes, whatever the loader is doing then.
class CDueWordLoader {
 public:
  explicit CDueWordLoader(DueWordLoaderParams params);
  ~CDueWordLoader();
  CDueWordLoader(const CDueWordLoader&) = delete;
  CDueWordLoader& operator=(const CDueWordLoader&) = delete;

  bool Started() const { return m_pThread != nullptr; }
  // The loader's thread has returned (or never ran).
  bool Ended() const;
  const std::shared_ptr<CDueWordHandOver>& HandOver() const { return m_params.handOver; }
  // Stops the loader and waits for its end.
  void Join();

 private:
  DueWordLoaderParams m_params;
  CWinThread* m_pThread = nullptr;
};
