#pragma once
// Private window messages the page objects post to the view.

#include "platform/base/WinTypes.h"

// A waiting object (an effect, a sound, a video) has finished: the page walk goes on.
constexpr UINT UM_STEPDONE = 0x672;

// Posts UM_STEPDONE to the view (the window a device context belongs to);
// nothing for a context of no window.
void PostStepDone(HWND view);
