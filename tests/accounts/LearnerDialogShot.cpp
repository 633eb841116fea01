// Shows a learner dialog of a program folder headless, as the demo account
// "演示" sees it, and writes a PNG of it:
//   learner_dialog_shot PROGRAM_FOLDER selbook|znfx|setebhs OUT.png [SCRIPT]
// The dialog is cancelled afterwards: nothing is written. With an event
// script file, that script is replayed instead (OUT.png is then unused).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "accounts/DlgSelBook.h"
#include "accounts/DlgSetEBHS.h"
#include "accounts/DlgZNFX.h"
#include "platform/base/Paths.h"
#include "platform/ui/EventScript.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/controls/BitmapResources.h"
#include "tests/accounts/TestLearnerApp.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: learner_dialog_shot PROGRAM_FOLDER selbook|znfx|setebhs OUT.png [SCRIPT]\n");
    return 2;
  }
  if (!UiStartup(UiBackendKind::Headless)) return 1;
  SetBitmapResourceFolder(std::string(argv[1]) + "/res");
  TestLearnerApp app;
  app.workDir = ToProgramPath(argv[1]);
  app.userName = "演示";
  app.iniPath = app.workDir + "\\mavlen.ini";
  const std::string which = argv[2];
  std::unique_ptr<CDialog> dialog;
  if (which == "selbook") dialog = std::make_unique<CDlgSelBook>();
  if (which == "znfx") dialog = std::make_unique<CDlgZNFX>();
  if (which == "setebhs") dialog = std::make_unique<CDlgSetEBHS>();
  if (!dialog) return 2;
  std::string error;
  EventScript script;
  std::string text = "wait 400\nshot " + std::string(argv[3]) + "\nkey ESCAPE\n";
  if (argc == 5) {
    std::ifstream in(argv[4]);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (!script.Parse(text, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  script.Start();
  dialog->DoModal();
  dialog.reset();
  UiShutdown();
  return 0;
}
