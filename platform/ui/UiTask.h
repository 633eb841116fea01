#pragma once
// A periodic task of the user-interface loop that the program uses as it
// would use a worker thread: it can be asked whether it is alive and for its
// exit code, and it sets an end event when it ends. A task ends when a pass
// returns an exit code, or at the first pass boundary after its run
// condition turned false; nothing ever waits for a pass to finish.

#include <functional>
#include <memory>

#include "platform/base/Sync.h"
#include "platform/ui/UiLoop.h"

class CUiTask {
 public:
  // What a pass returns to keep the task going.
  static constexpr DWORD kGoOn = STILL_ACTIVE;
  using Pass = std::function<DWORD()>;

  CUiTask() = default;
  // Ends the task without setting its end event.
  ~CUiTask();
  CUiTask(const CUiTask&) = delete;
  CUiTask& operator=(const CUiTask&) = delete;

  // Starts the passes, the first `periodMs` from now. `running` is asked
  // before each pass, after it, and by IsAlive; when it turns false the task
  // calls `stopped` (when given) and ends with exit code 0. `endEvent`, when
  // given, is set whenever the task ends. A task still alive is ended first.
  // `busy`, when given, says whether a pass would have work: while it answers
  // false (and the task still runs) no pass is made and the task costs no
  // wake-up (see AddUiTask).
  void Start(Pass pass, UINT periodMs, std::function<bool()> running, HANDLE endEvent = nullptr,
             std::function<void()> stopped = {}, std::function<bool()> busy = {});

  // Alive until it ended. A task whose run condition is false and that has
  // no pass in progress ends here and reports ended at once.
  bool IsAlive();
  // STILL_ACTIVE while alive, then the exit code.
  DWORD GetExitCode();
  // True while a pass is running (it may be inside a modal window).
  bool InPass() const;
  // The next pass runs `delayMs` from now, then the period again.
  void RunNextIn(UINT delayMs);

 private:
  struct State;
  static void End(State& state, DWORD code);
  static bool CheckStopped(State& state);
  static std::function<bool()> MakeBusyCheck(std::weak_ptr<State> weak, std::function<bool()> busy);
  std::shared_ptr<State> m_state;
};
