#include "runtime/panels/ProgressDlg.h"

#include "engine/EngineApp.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/controls/DataExchange.h"

void RegisterProgressDialogTemplate() {
  // Unlike a plain modal frame the window stays enabled: it is the only way
  // to reach its Cancel button while the owner is disabled.
  RegisterDialogTemplate(IDD_PROGRESS,
                         DialogTemplateBuilder(0, 0, 187, 95, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE)
                             .Caption("请稍候")
                             .Font(10, "宋体")
                             .PushButton("取消", IDCANCEL, 69, 74, 50, 14)
                             .Control("msctls_progress32", "", IDC_PROGDLG_PROGRESS, 7, 60, 173, 9, WS_BORDER)
                             // Wide and tall enough for "100%" in the dialog's font.
                             .Label("0%", IDC_PROGDLG_PERCENT, 76, 49, 35, 10, SS_CENTER | WS_GROUP)
                             .Control("SysAnimate32", "", IDC_PROGDLG_ANIMATE, 7, 25, 173, 23,
                                      WS_TABSTOP | ACS_TRANSPARENT | ACS_AUTOPLAY)
                             .Label("", IDC_PROGDLG_STATUS, 19, 7, 148, 13, SS_LEFT | WS_GROUP)
                             .Build());
}

CProgressDlg::CProgressDlg() = default;

CProgressDlg::~CProgressDlg() {
  if (m_hWnd) CProgressDlg::DestroyWindow();
}

BOOL CProgressDlg::Create(CWnd* parent) {
  if (!FindDialogTemplate(IDD_PROGRESS)) RegisterProgressDialogTemplate();
  CWnd* owner = parent ? parent->GetTopLevelParent() : nullptr;
  if (!owner) owner = parent;
  if (!owner && AfxGetApp()) owner = AfxGetApp()->m_pMainWnd;
  m_pParentWnd = owner;
  if (owner && owner->GetSafeHwnd() && owner->IsWindowEnabled()) {
    owner->EnableWindow(FALSE);
    m_bParentDisabled = 1;
  }
  if (!CDialog::Create(IDD_PROGRESS, owner)) {
    if (m_bParentDisabled && owner) owner->EnableWindow(TRUE);
    m_bParentDisabled = 0;
    return FALSE;
  }
  PaintNow();
  return TRUE;
}

void CProgressDlg::PaintNow() {
  // The caller's work may hold the loop before the first step: the window
  // shows its face and texts at once rather than an empty frame.
  if (!m_hWnd) return;
  UpdateWindow();
  for (int id : {IDCANCEL, static_cast<int>(IDC_PROGDLG_PROGRESS), static_cast<int>(IDC_PROGDLG_PERCENT),
                 static_cast<int>(IDC_PROGDLG_ANIMATE), static_cast<int>(IDC_PROGDLG_STATUS)})
    if (CWnd* control = GetDlgItem(id)) control->UpdateWindow();
}

BOOL CProgressDlg::DestroyWindow() {
  if (m_bParentDisabled && m_pParentWnd && m_pParentWnd->GetSafeHwnd()) m_pParentWnd->EnableWindow(TRUE);
  m_bParentDisabled = 0;
  return CDialog::DestroyWindow();
}

void CProgressDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGDLG_ANIMATE, m_animate);
  DDX_Control(dx, IDC_PROGDLG_PROGRESS, m_progress);
}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // 32-bit ends: an export sets ten steps a word, past 32,767 for a whole book.
  m_progress.SetRange32(m_nLower, m_nUpper);
  m_progress.SetStep(m_nStep);
  m_progress.SetPos(m_nLower);
  SetWindowText("请稍候");
  auto* app = dynamic_cast<CEngineApp*>(AfxGetApp());
  const CString clip = (app ? app->m_strWorkDir : CString()) + "\\zaz\\filecopy.avi";
  m_animate.Open(clip);  // a missing clip leaves the animation empty
  m_animate.Play(0, 0xFFFF, static_cast<UINT>(-1));
  return TRUE;
}

void CProgressDlg::OnCancel() { m_bCancel = 1; }

void CProgressDlg::SetStatus(LPCTSTR text) {
  SetDlgItemText(IDC_PROGDLG_STATUS, text);
  PaintNow();
}

CString CProgressDlg::PercentText(int pos, int lower, int upper) {
  // An empty range has no proportion to show.
  int percent = upper == lower ? 0 : static_cast<int>((static_cast<long long>(pos) - lower) * 100 / (upper - lower));
  if (percent != 100) percent %= 100;
  CString text;
  text.Format("%d%c", percent, '%');
  return text;
}

void CProgressDlg::UpdatePercent(int pos) {
  if (!m_hWnd) return;
  const CString text = PercentText(pos, m_nLower, m_nUpper);
  CString shown;
  GetDlgItemText(IDC_PROGDLG_PERCENT, shown);
  if (shown != text) SetDlgItemText(IDC_PROGDLG_PERCENT, text);
}

void CProgressDlg::PumpMessages() {
  if (m_quitSeen) return;
  MSG msg;
  while (m_hWnd && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit belongs to the program's loop: leave it for that loop, and
      // let the caller's work stop as if Cancel had been pressed.
      m_quitSeen = true;
      m_bCancel = 1;
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

int CProgressDlg::StepIt() {
  PumpMessages();
  if (!m_hWnd) return 0;
  const int old = m_progress.StepIt();
  UpdatePercent(old + m_nStep);
  return old;
}

BOOL CProgressDlg::CheckCancel() {
  PumpMessages();
  const BOOL pressed = m_bCancel;
  m_bCancel = 0;
  return pressed;
}

void CProgressDlg::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  if (m_hWnd) m_progress.SetRange32(lower, upper);
}

int CProgressDlg::SetPos(int pos) {
  PumpMessages();
  if (!m_hWnd) return 0;
  const int old = m_progress.SetPos(pos);
  UpdatePercent(pos);
  return old;
}

int CProgressDlg::OffsetPos(int delta) {
  PumpMessages();
  if (!m_hWnd) return 0;
  const int old = m_progress.OffsetPos(delta);
  UpdatePercent(old + delta);
  return old;
}

int CProgressDlg::SetStep(int step) {
  m_nStep = step;
  return m_hWnd ? m_progress.SetStep(step) : 0;
}
