#pragma once
// The framework's application object: one per process, reached through
// AfxGetApp. The program's entry point gives it the command line, then calls
// InitApplication, InitInstance and, when that succeeded, Run, whose result
// (ExitInstance's) is the exit code.
//
// A document template (CDocTemplate) opens the program's document: it makes
// the document, the frame and the view, and the frame becomes the main window.

#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/ComTypes.h"
#include "platform/base/WinTypes.h"

class CWnd;

// What the framework's command line asks for: a new document, or the file
// named by the first argument that is not a flag ("/x" or "-x").
class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing };
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  int m_nShellCommand = FileNew;
  CString m_strFileName;
};

class CDocTemplate {
 public:
  virtual ~CDocTemplate() = default;
  // Makes the document (a null path: a new one) with its frame and view; the
  // frame becomes the application's main window. FALSE when that failed.
  virtual BOOL OpenDocumentFile(LPCSTR path) = 0;
};

class CWinApp {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitApplication() { return TRUE; }
  virtual BOOL InitInstance() { return TRUE; }
  // The message loop until quit, then ExitInstance. With no main window there
  // is nothing to run: the loop ends at once with 0.
  virtual int Run();
  // One pass of the loop: waits for a message and dispatches it; FALSE on quit.
  virtual BOOL PumpMessage();
  // The exit code: the quit code Run received.
  virtual int ExitInstance();

  // The framework's profile key. The recent-file list of `maxFiles` is kept
  // only as a number: nothing of the program shows it.
  void SetRegistryKey(LPCSTR key);
  void LoadStdProfileSettings(UINT maxFiles = 4);

  // The arguments the framework sees (the program's own options taken out).
  void SetCommandLine(const std::vector<std::string>& args);
  void ParseCommandLine(CCommandLineInfo& info);
  void AddDocTemplate(CDocTemplate* docTemplate);  // owned from now on
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;      // the caption of the program's message boxes
  CString m_strRegistryKey;  // set by SetRegistryKey
  UINT m_nMaxMRU = 0;

 protected:
  int m_nExitCode = 0;

 private:
  std::vector<std::string> m_args;
  std::vector<CDocTemplate*> m_templates;
};

// The application object; null before it is built and after it is gone.
CWinApp* AfxGetApp();

// Control hosting: the controls are the layer's own, so there is nothing to enable.
void AfxEnableControlContainer();
// The layer needs no OLE libraries: TRUE.
BOOL AfxOleInit();
// Apartments are not modelled: S_OK, and nothing to undo.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
