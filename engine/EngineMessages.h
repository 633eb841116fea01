#pragma once
// How page objects tell the view that a waiting step has finished.

#include "platform/base/WinTypes.h"
#include "shell/PrivateMessages.h"

// Posts UM_STEPDONE to the view (the window a device context belongs to);
// nothing for a context of no window.
void PostStepDone(HWND view);
