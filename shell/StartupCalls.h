#pragma once
// What the application's start-up calls outside itself, step by step, in one
// table: the program uses the platform's calls, and a test puts recorders in
// their place to see the order and to make a step fail.

#include <functional>

#include "platform/base/ComTypes.h"
#include "platform/base/WinTypes.h"

class CDDSound;
class CQm2000App;
class CWinApp;
class CWnd;

struct StartupCalls {
  // InitApplication
  std::function<void()> makeGifComponentAvailable;
  // InitInstance, in its order
  std::function<void()> enableControlContainer;
  std::function<void(CWinApp& app, LPCSTR key)> setRegistryKey;
  std::function<void(CWinApp& app, UINT maxFiles)> loadStdProfileSettings;
  std::function<BOOL()> oleInit;
  std::function<HRESULT()> coInitialize;
  std::function<int(LPCSTR file)> addFontResource;
  std::function<void(CWinApp& app)> addDocTemplate;
  std::function<BOOL(CWinApp& app)> processShellCommand;  // parses the command line first
  std::function<void(CDDSound& sound, HWND mainWindow)> setSoundMainWindow;
  std::function<BOOL(CDDSound& sound)> initSound;
  std::function<BOOL(CDDSound& sound)> startSoundFeeder;
  std::function<void(CWnd* mainWindow)> showMainWindow;  // shown, then updated
  // The view's first update ends with the sign-in: IDOK, or IDCANCEL when
  // the learner leaves.
  std::function<INT_PTR(CQm2000App& app)> signIn;

  static StartupCalls Platform();
};
