#pragma once
// Private window messages the page objects and scripts post to the view.

#include "platform/base/WinTypes.h"

// Load the document named by the current page path into the action store and run it.
constexpr UINT UM_RUNDOCUMENT = 0x66e;
// Load the current page path as the page and show it.
constexpr UINT UM_LOADPAGE = 0x66f;
// A waiting object (an effect, a sound, a video) has finished: the page walk goes on.
constexpr UINT UM_STEPDONE = 0x672;
// Page-list navigation: next and previous row, next and previous column.
constexpr UINT UM_PAGEDOWN = 0x676;
constexpr UINT UM_PAGEUP = 0x677;
constexpr UINT UM_COLUMNRIGHT = 0x678;
constexpr UINT UM_COLUMNLEFT = 0x679;

// Posts UM_STEPDONE to the view (the window a device context belongs to);
// nothing for a context of no window.
void PostStepDone(HWND view);
