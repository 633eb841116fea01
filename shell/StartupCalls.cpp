/*
 * Fills the start-up table with the real platform and application calls. Each entry is a small
 * lambda that captures nothing and works only on its arguments, so building the table runs none of
 * the steps; they happen when the start-up code calls the entries.
 */
#include "shell/StartupCalls.h"

#include "media/sound/DDSound.h"
#include "platform/os/Fonts.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "shell/DocumentTemplate.h"
#include "shell/GifComponent.h"
#include "shell/Qm2000App.h"
#include "shell/SignIn.h"

StartupCalls StartupCalls::Platform() {
  StartupCalls c;
  c.makeGifComponentAvailable = [] { MakeGifComponentAvailable(); };
  c.enableControlContainer = [] { AfxEnableControlContainer(); };
  c.setRegistryKey = [](CWinApp& app, LPCSTR key) { app.SetRegistryKey(key); };
  c.loadStdProfileSettings = [](CWinApp& app, UINT maxFiles) { app.LoadStdProfileSettings(maxFiles); };
  c.oleInit = [] { return AfxOleInit(); };
  c.coInitialize = [] { return CoInitialize(nullptr); };
  c.addFontResource = [](LPCSTR file) { return AddFontResourceA(file); };
  c.addDocTemplate = [](CWinApp& app) {
    // The cast is unchecked: the application passed in must be a CQm2000App.
    auto& qm = static_cast<CQm2000App&>(app);
    app.AddDocTemplate(new CQmDocTemplate(app, BuiltDocumentParts(qm)));
  };
  c.processShellCommand = [](CWinApp& app) {
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    return app.ProcessShellCommand(info);
  };
  c.setSoundMainWindow = [](CDDSound& sound, HWND window) { sound.SetMainWindow(window); };
  c.initSound = [](CDDSound& sound) { return sound.Init(); };
  c.startSoundFeeder = [](CDDSound& sound) { return sound.StartFeeder(); };
  c.showMainWindow = [](CWnd* window) {
    if (!window) return;
    window->ShowWindow(SW_SHOW);
    // Paints at once instead of waiting for the message loop to reach the paint message.
    window->UpdateWindow();
  };
  c.signIn = [](CQm2000App& app) { return RunSignInDialog(app); };
  return c;
}
