#pragma once
// Starting the window layer, its loop, the periodic tasks that carry the
// page threads, and running work on the user-interface thread.

#include <functional>

#include "platform/ui/UiTypes.h"

enum class UiBackendKind { Headless, Sdl };

// Starts the layer on the calling thread, which becomes the user-interface
// thread. Sdl falls back to nothing and returns false when no display opens.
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
UiTaskId AddUiTask(std::function<void()> pass, UINT periodMs);
void RemoveUiTask(UiTaskId id);
// Runs the task's next pass `delayMs` from now (once; then the period again).
void RescheduleUiTask(UiTaskId id, UINT delayMs);

// Runs `work` on the user-interface thread and waits for it; on that thread
// it runs at once.
void RunOnUiThread(const std::function<void()>& work);
bool IsUiThread();

// Shows at once what was drawn (used inside Sleep on the user-interface
// thread; a worker's drawing wakes the loop instead).
void PresentPendingDrawing();
