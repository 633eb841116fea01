// Shows a prompt screen of a program folder headless and writes a PNG of it
// with the pointer resting on its first button:
//   prompt_shot PROGRAM_FOLDER RELATIVE_PROMPT_FILE OUT.png
// (the prompt file in the program's form, e.g. "zaz\dlgyn.txt").

#include <cstdio>
#include <string>

#include "engine/EngineApp.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/ui/EventScript.h"
#include "platform/ui/UiLoop.h"
#include "runtime/Dlgtmp.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: prompt_shot PROGRAM_FOLDER PROMPT_FILE OUT.png\n");
    return 2;
  }
  if (!UiStartup(UiBackendKind::Headless)) return 1;
  CEngineApp app;
  app.m_strProgramDir = ToProgramPath(argv[1]);
  app.m_strWorkDir = app.m_strProgramDir;
  CDlgtmp dlg(&app);
  dlg.m_strPromptFile = app.m_strProgramDir + "\\" + CString(Utf8ToGbk(argv[2]).c_str());
  dlg.m_nOffsetX = 200;
  dlg.m_nOffsetY = 200;
  std::string error;
  EventScript script;
  std::string text = "wait 300\nmove 260 312\nwait 300\nshot-window " + std::string(argv[3]) + "\n";
  if (!script.Parse(text, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  script.Start();
  dlg.DoModal();
  UiShutdown();
  return 0;
}
