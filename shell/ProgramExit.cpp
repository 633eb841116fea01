#include "shell/ProgramExit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/EventLog.h"
#include "platform/ui/EventScript.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WinApp.h"

void ExitProgram(int code) {
  if (CWinApp* app = AfxGetApp()) app->ExitInstance();
  const int exitCode = EventScript::ProgramExit(code);
  EventLog::Close();
  UiShutdown();
  std::fflush(nullptr);
  // The frames below belong to a run that is over: nothing unwinds into them.
  std::_Exit(exitCode);
}
