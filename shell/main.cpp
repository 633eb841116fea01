// The program's entry point and its one application object.

#include "platform/ado/SqlitePreload.h"
#include "platform/base/LargePageHeap.h"
#include "shell/ProgramMain.h"
#include "shell/Qm2000App.h"

CQm2000App theApp;

int main(int argc, char** argv) {
  UseLargePagesForTheHeap();
  // The database library loads while the display, the settings and the menu
  // are made; the sign-in dialog's user list is its first use.
  ado::PreloadSqlite();
  return RunProgram(theApp, argc, argv);
}
