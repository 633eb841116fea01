#pragma once
// Private window messages the page objects post to the view.

#include "platform/base/WinTypes.h"

// Run the document named by the application's current page path (CALL:);
// the popup page window hands it to its parent.
constexpr UINT UM_RUNDOCUMENT = 0x66e;
// Load the document named by the application's current page path as the page (LOAD:).
constexpr UINT UM_LOADPAGE = 0x66f;

// A waiting object (an effect, a sound, a video) has finished: the page walk goes on.
constexpr UINT UM_STEPDONE = 0x672;

// Posts UM_STEPDONE to the view (the window a device context belongs to);
// nothing for a context of no window.
void PostStepDone(HWND view);
