#pragma once
// Starting the window layer, its loop, the periodic tasks that carry the
// page threads, and running work on the user-interface thread.

#include <functional>
#include <vector>

#include "platform/ui/UiTypes.h"

enum class UiBackendKind { Headless, Display };

// Starts the layer on the calling thread, which becomes the user-interface
// thread. Display falls back to nothing and returns false when no display opens.
bool UiStartup(UiBackendKind kind);
// Destroys every window left and stops the backend.
void UiShutdown();
bool UiIsHeadless();
bool UiIsStarted();

// One pass of the message loop: waits for a message and dispatches it.
// False when the quit message arrived.
BOOL PumpMessage();
// Runs the loop until quit; returns the quit code.
int RunMessageLoop();
// Dispatches what is due now without waiting. Returns false on quit (the quit
// stays queued for the loop outside).
bool PumpPendingMessages();
// Runs the loop for `ms` milliseconds of real time (tests and scripts).
// Returns false when a quit arrived (it stays queued).
bool PumpFor(int ms);

// Periodic tasks of the user-interface loop. Each pass runs on the
// user-interface thread; a pass never starts while an earlier pass of the
// same task has not returned (it may be inside a modal loop).
using UiTaskId = int;
// `busy`, when given, tells whether the task has work: while it answers false
// the task's passes are put off and its period costs the loop no wake-up. It
// is asked whenever the loop wakes for something else (a message, a timer,
// another task), so whatever gives the task work on this thread makes it
// busy again, and its next pass follows within one period.
UiTaskId AddUiTask(std::function<void()> pass, UINT periodMs, std::function<bool()> busy = {});
void RemoveUiTask(UiTaskId id);
// Runs the task's next pass `delayMs` from now (once; then the period again).
void RescheduleUiTask(UiTaskId id, UINT delayMs);

// Posts the message `delayMs` from now, from a task of the loop: the thread
// that asks never waits.
void PostMessageDelayed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT delayMs);

// While one exists, the window's posted messages of the given numbers stay
// queued in order; everything else (paints, timers, input, other messages)
// is still dispatched. Holds nest: each is a counted scope of its own. Raised
// around a pass that may run a modal window, so that what the window's nested
// loop would dispatch cannot free the objects the pass is working on.
class CPostedMessageHold {
 public:
  CPostedMessageHold(HWND hwnd, std::vector<UINT> messages);
  ~CPostedMessageHold();
  CPostedMessageHold(const CPostedMessageHold&) = delete;
  CPostedMessageHold& operator=(const CPostedMessageHold&) = delete;

 private:
  HWND m_hWnd;
};

// Runs `work` on the user-interface thread and waits for it; on that thread
// it runs at once.
void RunOnUiThread(const std::function<void()>& work);
bool IsUiThread();

// Shows at once what was drawn (used inside Sleep on the user-interface
// thread; a worker's drawing wakes the loop instead).
void PresentPendingDrawing();
