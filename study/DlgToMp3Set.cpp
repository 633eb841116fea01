/*
 * Lets the user choose how clips are exported and hands the choices over as one settings value.
 * OnOK fills the members from the controls through UpdateData, so Settings gives the user's
 * choices once the dialog has closed with OK. The constructor registers the template, before the
 * dialog can be opened.
 */
#include "study/DlgToMp3Set.h"

#include "platform/ui/controls/DataExchange.h"
#include "study/WordSound.h"

namespace {

constexpr UINT kRepeat = 1054;
constexpr UINT kSpin = 1055;
constexpr UINT kShowMeaning = 1056;
constexpr UINT kShowSpelling = 1057;
constexpr UINT kMeaningLater = 1058;
constexpr UINT kSpellingLater = 1059;
constexpr UINT kClearFolder = 1060;

}  // namespace

void RegisterToMp3SetTemplate() {
  if (FindDialogTemplate(IDD_TOMP3SET)) return;
  // Control order matters: the spin button takes the control before it as its buddy, here the
  // repeat field, and the radio group starts at 词义缓出, which makes that button 0 and 拼写缓出 1 in
  // m_nDelayed.
  RegisterDialogTemplate(
      IDD_TOMP3SET,
      DialogTemplateBuilder(0, 0, 187, 81, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)
          .Caption("生成MP3功能设置")
          .Font(10, "宋体")
          .DefPushButton("开始生成", IDOK, 130, 36, 50, 14)
          .PushButton("取消", IDCANCEL, 130, 60, 50, 14)
          .Edit(kRepeat, 7, 7, 25, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
          .Control("msctls_updown32", "", kSpin, 32, 7, 13, 13,
                   UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS)
          .Label("单词重读次数", static_cast<UINT>(-1), 46, 9, 96, 10)
          .CheckBox("显示词义", kShowMeaning, 7, 29, 42, 11)
          .CheckBox("显示拼写", kShowSpelling, 7, 41, 45, 11)
          .RadioButton("词义缓出", kMeaningLater, 66, 30, 53, 9, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
          .RadioButton("拼写缓出", kSpellingLater, 66, 41, 53, 10)
          .CheckBox("清空目标文件夹", kClearFolder, 7, 60, 100, 14)
          .Build());
}

CDlgTOMP3SET::CDlgTOMP3SET(CWnd* parent) : CDialog(IDD_TOMP3SET, parent) { RegisterToMp3SetTemplate(); }

void CDlgTOMP3SET::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSpin, m_spin);
  DDX_Check(dx, kClearFolder, m_bClearFolder);
  DDX_Check(dx, kShowMeaning, m_bShowMeaning);
  DDX_Check(dx, kShowSpelling, m_bShowSpelling);
  DDX_Text(dx, kRepeat, m_nRepeat);
  DDV_MinMaxInt(dx, m_nRepeat, 1, 10);
  DDX_Radio(dx, kMeaningLater, m_nDelayed);
}

BOOL CDlgTOMP3SET::OnInitDialog() {
  CDialog::OnInitDialog();
  // The arrows keep to the same 1 to 10 that DoDataExchange checks; change both together.
  m_spin.SetRange(1, 10);
  return TRUE;
}

void CDlgTOMP3SET::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The line that comes later is always shown.
  if (m_nDelayed == 0 && !m_bShowMeaning) m_bShowMeaning = 1;
  if (m_nDelayed == 1 && !m_bShowSpelling) m_bShowSpelling = 1;
  UpdateData(FALSE);
  EndDialog(IDOK);
}

Mp3ExportSettings CDlgTOMP3SET::Settings() const {
  return {m_bClearFolder, m_bShowMeaning, m_bShowSpelling, m_nRepeat, m_nDelayed};
}

// The leading :: calls the global function; without it this method would call itself without end.
void CDlgTOMP3SET::EmptyFolder(const CString& folder) { ::EmptyFolder(folder); }
