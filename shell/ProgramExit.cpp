#include "shell/ProgramExit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/EventLog.h"
#include "platform/ui/EventScript.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WinApp.h"

int FinishRun(int code) {
  int exitCode = EventScript::ProgramExit(code);
  // A run judged by its log must not pass with a log that lost lines.
  if (!EventLog::Close()) {
    std::fprintf(stderr, "qm2000: the log could not be written whole\n");
    exitCode = EventScript::kScriptFailedExitCode;
  }
  UiShutdown();
  return exitCode;
}

void ExitProgram(int code) {
  if (CWinApp* app = AfxGetApp()) app->ExitInstance();
  const int exitCode = FinishRun(code);
  std::fflush(nullptr);
  // The frames below belong to a run that is over: nothing unwinds into them.
  std::_Exit(exitCode);
}
