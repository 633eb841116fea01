#pragma once
// Private window messages the page objects and scripts post to the view; the
// numbers and names are the program's one table of them.

#include "media/PrivateMessages.h"
#include "platform/base/WinTypes.h"

// Posts UM_STEPDONE to the view (the window a device context belongs to);
// nothing for a context of no window.
void PostStepDone(HWND view);
