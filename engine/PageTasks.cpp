#include "engine/PageTasks.h"

#include <memory>

#include "platform/base/Clock.h"
#include "platform/ui/WindowApi.h"

namespace {

// A script the page awaits; the caller holds the event lock.
bool ScriptAwaited(const CPageDocument& doc, const CQMIFELSE* record) {
  return doc.m_bScriptWait && record && record->m_strName != kIdleScriptName;
}

bool ScriptTaskHasWork(CPageDocument& doc) {
  if (!doc.m_bScriptWait) return false;
  CSingleLock event(&doc.m_lockEvent, TRUE);
  return ScriptAwaited(doc, doc.m_pEventRecord);
}

}  // namespace

DWORD ScriptTaskPass(CPageDocument& doc) {
  CSingleLock event(&doc.m_lockEvent, TRUE);
  CQMIFELSE* record = doc.m_pEventRecord;
  if (!ScriptAwaited(doc, record)) return CUiTask::kGoOn;
  const HWND view = doc.m_script.m_hWnd ? doc.m_script.m_hWnd : doc.m_hView;
  int result = 0;
  BOOL posted = 0;
  {
    // A correct or wrong screen runs a nested loop inside the run: the page
    // messages posted meanwhile wait until the run has returned.
    CPageMessageHold hold(view);
    doc.m_bScriptBusy = 1;
    record->m_bPosted = 0;
    result = record->Run(view);
    posted = record->m_bPosted;
    doc.m_bScriptBusy = 0;
  }
  event.Unlock();
  switch (result) {
    case SCRIPT_DONE:
    case SCRIPT_CHANGED:
      if (!doc.m_bScriptWait) break;
      doc.ResetEventRecord();
      doc.ClearScriptWait();
      // One continuation per finished statement: none when it posted its own.
      if (result == SCRIPT_DONE && !posted) PostMessageDelayed(view, UM_STEPDONE, 0, 0, kStepDonePauseMs);
      break;
    case SCRIPT_RUNNING:
      break;
    default:
      // An answer no statement gives: the task ends as a finished one would.
      doc.ResetEventRecord();
      return 0;
  }
  return CUiTask::kGoOn;
}

void StartScriptTask(CUiTask& task, CPageDocument& doc, HANDLE endEvent) {
  task.Start([&doc] { return ScriptTaskPass(doc); }, kScriptTaskPeriodMs, [&doc] { return doc.m_bScriptRun != 0; },
             endEvent, [&doc] { doc.ResetEventRecord(); }, [&doc] { return ScriptTaskHasWork(doc); });
}

DWORD AnimationTaskPass(CPageDocument& doc, CUiTask& task, std::uint64_t& lastStepNs) {
  const std::uint64_t now = SteadyNanoseconds();
  const std::uint64_t due = lastStepNs + std::uint64_t{kAnimationStepMs} * 1000000;
  if (now < due) {
    task.RunNextIn(static_cast<UINT>((due - now + 999999) / 1000000));
    return CUiTask::kGoOn;
  }
  lastStepNs = now;
  CSingleLock page(&doc.m_lockPage, TRUE);
  doc.RedrawAnimatedObjects();
  return CUiTask::kGoOn;
}

void StartAnimationTask(CUiTask& task, CPageDocument& doc) {
  auto last = std::make_shared<std::uint64_t>(SteadyNanoseconds());
  task.Start([&doc, &task, last] { return AnimationTaskPass(doc, task, *last); }, kAnimationStepMs,
             [&doc] { return doc.m_bAnimRun != 0; }, nullptr, {}, [&doc] { return doc.HasAnimationToStep(); });
}
