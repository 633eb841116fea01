#pragma once
// The page tasks of the user-interface loop. The script task runs the
// script object whose events the page awaits, every 50 ms, and continues the
// page walk (UM_STEPDONE, 100 ms later) when it finishes; the animation task
// steps the running effects and animations at least 95 ms apart. Each pass
// does what one turn of the page threads did, with the same flags, locks and
// messages; the view holds them through task handles. Neither passes while
// it has nothing to do: no script waits, nothing animates.

#include "engine/PageDocument.h"
#include "platform/ui/UiTask.h"

constexpr UINT kScriptTaskPeriodMs = 50;
constexpr UINT kStepDonePauseMs = 100;
constexpr UINT kAnimationStepMs = 95;

// One pass of the script task (its run flag is the task's condition).
// CUiTask::kGoOn, or the exit code when the script answered outside 0 to 2.
DWORD ScriptTaskPass(CPageDocument& doc);
// Starts the script task while m_bScriptRun is set. When the flag is cleared
// the event record goes back to the idle script and `endEvent` is set.
void StartScriptTask(CUiTask& task, CPageDocument& doc, HANDLE endEvent);

// One pass of the animation task: a step under the page lock when 95 ms have
// passed on the steady clock since the last; otherwise the next pass is put
// off to when they have.
DWORD AnimationTaskPass(CPageDocument& doc, CUiTask& task, std::uint64_t& lastStepNs);
// Starts the animation task while m_bAnimRun is set.
void StartAnimationTask(CUiTask& task, CPageDocument& doc);
