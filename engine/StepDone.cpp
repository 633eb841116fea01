/*
 * Posts the step-done message to a window; null posts nothing.
 */
#include "engine/EngineMessages.h"
#include "platform/ui/WindowApi.h"

void PostStepDone(HWND view) {
  if (view) PostMessage(view, UM_STEPDONE, 0, 0);
}
