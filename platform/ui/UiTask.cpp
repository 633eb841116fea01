/*
 * Runs a callback periodically on the user-interface loop and tracks its life like a thread's. The
 * owner holds the state strongly while the loop's callbacks hold it weakly, so a task can be
 * destroyed or restarted from inside its own pass. Passes and liveness queries both go through
 * CheckStopped, which ends the task once its run condition fails.
 */
#include "platform/ui/UiTask.h"

struct CUiTask::State {
  UiTaskId id = 0;
  Pass pass;
  std::function<bool()> running;
  std::function<void()> stopped;
  HANDLE endEvent = nullptr;
  bool alive = false;
  bool inPass = false;
  DWORD exitCode = STILL_ACTIVE;
};

CUiTask::~CUiTask() {
  if (m_state && m_state->alive) {
    RemoveUiTask(m_state->id);
    m_state->alive = false;
  }
}

void CUiTask::End(State& state, DWORD code) {
  // Makes ending happen once: a task destroyed or restarted during its pass is already dead here,
  // so its event stays unset.
  if (!state.alive) return;
  state.alive = false;
  state.exitCode = code;
  RemoveUiTask(state.id);
  if (state.endEvent) SetEvent(state.endEvent);
}

bool CUiTask::CheckStopped(State& state) {
  // During a pass the run condition is not asked, so a query from a nested loop cannot end the
  // task under it.
  if (!state.alive || state.inPass) return !state.alive;
  if (state.running && !state.running()) {
    if (state.stopped) state.stopped();
    End(state, 0);
  }
  return !state.alive;
}

void CUiTask::Start(Pass pass, UINT periodMs, std::function<bool()> running, HANDLE endEvent,
                    std::function<void()> stopped, std::function<bool()> busy) {
  if (m_state && m_state->alive) {
    RemoveUiTask(m_state->id);
    m_state->alive = false;
  }
  auto state = std::make_shared<State>();
  state->pass = std::move(pass);
  state->running = std::move(running);
  state->stopped = std::move(stopped);
  state->endEvent = endEvent;
  state->alive = true;
  std::weak_ptr<State> weak = state;
  state->id = AddUiTask(
      [weak] {
        // This strong reference keeps the state, and the pass function in it, alive until the pass
        // returns.
        std::shared_ptr<State> s = weak.lock();
        if (!s || CheckStopped(*s)) return;
        s->inPass = true;
        const DWORD code = s->pass();
        s->inPass = false;
        if (code != kGoOn) {
          End(*s, code);
          return;
        }
        CheckStopped(*s);
      },
      periodMs, MakeBusyCheck(weak, std::move(busy)));
  m_state = std::move(state);
}

// A task whose run condition turned false has a pass to make: the one that ends it.
std::function<bool()> CUiTask::MakeBusyCheck(std::weak_ptr<State> weak, std::function<bool()> busy) {
  if (!busy) return {};
  return [weak, busy = std::move(busy)] {
    std::shared_ptr<State> s = weak.lock();
    if (!s || !s->alive) return true;
    if (s->running && !s->running()) return true;
    return busy();
  };
}

bool CUiTask::IsAlive() { return m_state && !CheckStopped(*m_state); }

DWORD CUiTask::GetExitCode() {
  if (!m_state) return 0;
  CheckStopped(*m_state);
  return m_state->alive ? STILL_ACTIVE : m_state->exitCode;
}

bool CUiTask::InPass() const { return m_state && m_state->inPass; }

void CUiTask::RunNextIn(UINT delayMs) {
  if (m_state && m_state->alive) RescheduleUiTask(m_state->id, delayMs);
}
