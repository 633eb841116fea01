/*
 * Carries a program from its command line to its exit code. Constructing the application object
 * publishes it for AfxGetApp; the stored arguments are then parsed into a CCommandLineInfo, from
 * which ProcessShellCommand opens a document through the first registered template. Run pumps
 * messages until quit and hands the code to ExitInstance.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"

namespace {
CWinApp* g_app = nullptr;
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL /*last*/) {
  // Only the first non-empty argument that is not a flag is taken; later ones leave the file name
  // alone.
  if (flag || !param || !*param || !m_strFileName.IsEmpty()) return;
  m_strFileName = param;
  m_nShellCommand = FileOpen;
}

CWinApp::CWinApp(LPCSTR appName) : m_strAppName(appName ? appName : "") { g_app = this; }

CWinApp::~CWinApp() {
  for (CDocTemplate* t : m_templates) delete t;
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

int CWinApp::Run() {
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->GetSafeHwnd())) PostQuitMessage(0);
  while (PumpMessage()) {
  }
  // The last pass leaves the quit queued for loops outside; take its code.
  MSG msg;
  // The filter admits only WM_QUIT, so other messages still waiting stay in the queue.
  if (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) m_nExitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

BOOL CWinApp::PumpMessage() { return ::PumpMessage(); }

int CWinApp::ExitInstance() { return m_nExitCode; }

void CWinApp::SetRegistryKey(LPCSTR key) { m_strRegistryKey = key ? key : ""; }

void CWinApp::LoadStdProfileSettings(UINT maxFiles) { m_nMaxMRU = maxFiles; }

void CWinApp::SetCommandLine(const std::vector<std::string>& args) { m_args = args; }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (size_t i = 0; i < m_args.size(); ++i) {
    const char* arg = m_args[i].c_str();
    // An empty argument has '\0' at index 0, so it counts as no flag and ParseParam drops it.
    const bool flag = arg[0] == '/' || arg[0] == '-';
    info.ParseParam(flag ? arg + 1 : arg, flag, i + 1 == m_args.size());
  }
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  if (docTemplate) m_templates.push_back(docTemplate);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  if (info.m_nShellCommand == CCommandLineInfo::FileNothing) return TRUE;
  if (m_templates.empty()) return FALSE;
  const bool open = info.m_nShellCommand == CCommandLineInfo::FileOpen;
  return m_templates.front()->OpenDocumentFile(open ? info.m_strFileName.GetString() : nullptr);
}

void AfxEnableControlContainer() {}
BOOL AfxOleInit() { return TRUE; }
HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
