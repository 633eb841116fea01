#include "shell/ProgramMain.h"

#include <cstdio>
#include <string>
#include <vector>

#include "media/video/WindowMediaHost.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/EventScript.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/Wnd.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramOptions.h"
#include "shell/Qm2000App.h"
#include "shell/RandomSeed.h"

namespace {

constexpr int kStartupFailedExitCode = 1;
constexpr char kProgramFolderGoneMessage[] = "当前文件夹已被删除或不能读取,程序不能启动。请在程序文件夹中重新启动。";

void Complain(const std::string& text) { std::fprintf(stderr, "qm2000: %s\n", text.c_str()); }

// The framework's title of the program: its file name without folder or extension.
CString ProgramTitle(const char* argv0) {
  std::string name = argv0 ? argv0 : "";
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return CString(name.empty() ? "qm2000" : name);
}

}  // namespace

int RunProgram(CQm2000App& app, int argc, char** argv) {
  ProgramOptions options;
  std::string error;
  if (!ParseProgramOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), &options, &error)) {
    Complain(error);
    Complain("usage: qm2000 [--headless] [--script FILE] [--log FILE] [--seed N]");
    return kBadOptionsExitCode;
  }
  EventScript script;
  if (!options.scriptPath.empty() && !script.Load(options.scriptPath, &error)) {
    Complain(error);
    return kBadOptionsExitCode;
  }
  if (!options.logPath.empty() && !EventLog::Open(options.logPath)) {
    Complain("cannot write the log " + options.logPath);
    return kBadOptionsExitCode;
  }

  if (options.headless || !UiStartup(UiBackendKind::Display)) {
    if (!options.headless) Complain("no display: running headless");
    UiStartup(UiBackendKind::Headless);
  }
  // A headless run hears nothing: sound goes to the null output, in real time.
  // Nobody can answer its message boxes either: they take their default
  // button after a while, as in a scripted run, instead of waiting for ever.
  if (UiIsHeadless()) {
    AudioMixer::Instance().Start(AudioOutputKind::Null);
    SetMessageBoxScriptMode(true);
    SetMessageBoxEcho(true);
  }
  InstallWindowMediaHost();
  if (app.m_strAppName.IsEmpty()) app.m_strAppName = ProgramTitle(argc > 0 ? argv[0] : nullptr);
  SetMessageBoxTitle(app.m_strAppName);
  SetRandomSeed(options.seed);
  app.SetCommandLine(options.frameworkArgs);
  // Boxes shown during start-up are answered by the script too.
  if (!options.scriptPath.empty()) script.Start();

  // A deleted current folder would make every program file a path under "/".
  if (!IsProgramFolderKnown()) {
    AfxMessageBox(kProgramFolderGoneMessage);
    return FinishRun(kStartupFailedExitCode);
  }
  int code;
  if (app.InitApplication() && app.InitInstance()) {
    if (!app.m_pMainWnd) Complain("start-up is complete; there is no main window yet");
    code = app.Run();
  } else {
    app.ExitInstance();
    code = kStartupFailedExitCode;
  }
  return FinishRun(code);
}
