#pragma once
// Whether keys, typed text or mouse input a test step injected still wait in
// the queue: the next step acts only once they were delivered, since the
// loop may run its tasks before the queue on a slow run.

#include "platform/ui/WindowApi.h"

inline bool InputStillQueued() {
  MSG m;
  return PeekMessage(&m, nullptr, WM_KEYDOWN, WM_CHAR, PM_NOREMOVE) ||
         PeekMessage(&m, nullptr, WM_MOUSEMOVE, WM_RBUTTONDBLCLK, PM_NOREMOVE);
}
