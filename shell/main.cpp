// The program's entry point and its one application object.

#include "platform/base/LargePageHeap.h"
#include "shell/ProgramMain.h"
#include "shell/Qm2000App.h"

CQm2000App theApp;

int main(int argc, char** argv) {
  UseLargePagesForTheHeap();
  return RunProgram(theApp, argc, argv);
}
